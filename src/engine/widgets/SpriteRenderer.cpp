/*
 * Reads a sprite's drawing settings from its template, offering each current value as the default.
 */
#include "engine/widgets/SpriteRenderer.h"

#include "engine/Template.h"
#include "engine/widgets/Graphic.h"

namespace qy {

void SpriteRenderer::load(const TemplateProps& props) {
  sprite_ = props.getString("sprite", sprite_);
  color_ = readColor(props, "color", color_);
  sortingOrder_ = props.getInt("sortingOrder", sortingOrder_);
  flipX_ = props.getBool("flipX", flipX_);
  flipY_ = props.getBool("flipY", flipY_);
  size_ = props.getVec2("size", size_);
  // Goes through the setter, which turns zero or a negative number into 100.
  setPixelsPerUnit(props.getFloat("pixelsPerUnit", ppu_));
}

}  // namespace qy
