/*
 * Reads an image's settings from a template on top of the base colour and pointer settings, and
 * keeps the fill amount in range. Each key falls back to the value already held, so a template may
 * give only what differs. An unknown type or fill method, or a border of the wrong length, is
 * logged and the old setting stays.
 */
#include "engine/widgets/Image.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Template.h"

namespace qy {

void Image::setFillAmount(float f) { fillAmount_ = std::clamp(f, 0.f, 1.f); }

void Image::load(const TemplateProps& props) {
  Graphic::load(props);
  sprite_ = props.getString("sprite", sprite_);
  // "type" names the component in a template entry, so the image's own type has its own key.
  if (props.has("imageType")) {
    std::string t = props.getString("imageType");
    if (t == "Simple") type_ = ImageType::Simple;
    else if (t == "Sliced") type_ = ImageType::Sliced;
    else if (t == "Filled") type_ = ImageType::Filled;
    else log::error("template: Image: unknown type \"" + t + "\"");
  }
  if (props.has("fillMethod")) {
    std::string m = props.getString("fillMethod");
    if (m == "Horizontal") fillMethod_ = FillMethod::Horizontal;
    else if (m == "Vertical") fillMethod_ = FillMethod::Vertical;
    else if (m == "Radial360") fillMethod_ = FillMethod::Radial360;
    else log::error("template: Image: unknown fill method \"" + m + "\"");
  }
  // Goes through the setter so a template value is clamped as well: 1.5 is stored as 1.
  setFillAmount(props.getFloat("fillAmount", fillAmount_));
  fillOrigin_ = props.getInt("fillOrigin", fillOrigin_);
  fillClockwise_ = props.getBool("fillClockwise", fillClockwise_);
  preserveAspect_ = props.getBool("preserveAspect", preserveAspect_);
  std::vector<float> b = props.getFloats("border");
  // Negative widths become 0 side by side, so one bad number leaves the other three as given.
  if (b.size() == 4) border_ = {std::max(0.f, b[0]), std::max(0.f, b[1]), std::max(0.f, b[2]), std::max(0.f, b[3])};
  else if (!b.empty()) log::error("template: Image: border needs four numbers [left, bottom, right, top]");
  borderScale_ = std::max(0.f, props.getFloat("borderScale", borderScale_));
}

}  // namespace qy
