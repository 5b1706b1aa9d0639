/*
 * Draws a graphic in its colour multiplied by a state tint, and marks the node as touched only
 * when that product starts or stops being fully transparent.
 */
#include "engine/widgets/Graphic.h"

#include "engine/Log.h"
#include "engine/Template.h"

namespace qy {

Color Graphic::drawColor() const {
  // Adding 127 before the division rounds to the nearest step: 255 leaves the other channel as it
  // is, and 128 with 128 gives 16511 / 255 = 64.
  auto mul = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
  return {mul(color_.r, stateTint_.r), mul(color_.g, stateTint_.g), mul(color_.b, stateTint_.b),
          mul(color_.a, stateTint_.a)};
}

void Graphic::setColors(Color color, Color tint) {
  if (color == color_ && tint == stateTint_) return;
  // Taken before the fields change, since drawColor() reads them.
  const bool wasShown = drawColor().a != 0;
  color_ = color;
  stateTint_ = tint;
  ++colorVersion_;
  // What a subtree draws, as the renderer keeps it, changes when a graphic appears or goes.
  if (wasShown != (drawColor().a != 0) && node()) node()->touch();
}

void Graphic::load(const TemplateProps& props) {
  setColor(readColor(props, "color", color_));
  raycastTarget_ = props.getBool("raycastTarget", raycastTarget_);
}

Color readColor(const TemplateProps& props, std::string_view key, Color fallback) {
  if (!props.has(key)) return fallback;
  std::string text = props.getString(key);
  if (auto c = Color::parseHtml(text)) return *c;
  log::error("template: " + std::string(key) + " is not a colour: \"" + text + "\"");
  return fallback;
}

}  // namespace qy
