/*
 * Keeps one number inside a range and mirrors it in the fill node's anchors. Presses, drags and
 * the setters lead through setValue or setValueWithoutNotify to clampValue and then applyFill.
 * load stores the path that onCreate resolves to the fill node, so it has to run first.
 */
#include "engine/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Template.h"

namespace qy {

float Slider::clampValue(float v) const {
  if (!std::isfinite(v)) v = min_;
  // std::clamp needs its lower bound first, so the limits are sorted here and a reversed range
  // still works.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  return whole_ ? std::round(v) : v;
}

void Slider::setValue(float v) {
  float old = value_;
  setValueWithoutNotify(v);
  // Compares the stored numbers after clamping, so pushing past an end already reached raises no
  // event.
  if (value_ != old) onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
  value_ = clampValue(v);
  applyFill();
}

void Slider::setRange(float minValue, float maxValue) {
  min_ = minValue;
  max_ = maxValue;
  // Setting the same value again fits it to the new limits and moves the fill: 5 in 0..10 becomes
  // 4 in 0..4, and listeners hear of it.
  setValue(value_);
}

void Slider::setWholeNumbers(bool on) {
  whole_ = on;
  setValue(value_);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0.f;
  // Both differences change sign in a reversed range: 8 in 10..0 gives -2 / -10 = 0.2.
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::setNormalizedValue(float n) { setValue(min_ + (max_ - min_) * std::clamp(n, 0.f, 1.f)); }

void Slider::applyFill() {
  if (!fill_) return;
  float n = normalizedValue();
  RectTransform& r = fill_->rect();
  if (direction_ == SliderDirection::LeftToRight) {
    r.anchorMin.x = 0.f;
    r.anchorMax.x = n;
  } else {
    r.anchorMin.y = 0.f;
    r.anchorMax.y = n;
  }
}

void Slider::setFromPointer(Vec2 canvas) {
  if (!interactable_) return;
  Vec2 local = canvasToLocal(node(), canvas);
  Rect r = node()->localRect();
  // With r.x = -100 and r.w = 200, local.x = 50 gives 0.75. A rectangle without extent gives 0
  // instead of dividing by zero.
  float n = direction_ == SliderDirection::LeftToRight ? (r.w > 0 ? (local.x - r.x) / r.w : 0.f)
                                                       : (r.h > 0 ? (local.y - r.y) / r.h : 0.f);
  setNormalizedValue(n);
}

void Slider::onPointerDown(const PointerEvent& e) { setFromPointer(e.position); }
void Slider::onDrag(const PointerEvent& e) { setFromPointer(e.position); }

void Slider::onCreate() {
  if (!fillPath_.empty()) {
    fill_ = node()->require(fillPath_);
  } else {
    fill_ = node()->find("Fill Area/Fill");
    if (!fill_) fill_ = node()->find("Fill");
  }
  value_ = clampValue(value_);
  applyFill();
}

void Slider::load(const TemplateProps& props) {
  min_ = props.getFloat("minValue", min_);
  max_ = props.getFloat("maxValue", max_);
  whole_ = props.getBool("wholeNumbers", whole_);
  // Read after the limits and the rounding flag, which clampValue uses.
  value_ = clampValue(props.getFloat("value", value_));
  interactable_ = props.getBool("interactable", interactable_);
  if (props.has("direction")) {
    std::string d = props.getString("direction");
    if (d == "LeftToRight") direction_ = SliderDirection::LeftToRight;
    else if (d == "BottomToTop") direction_ = SliderDirection::BottomToTop;
    else log::error("template: Slider: unknown direction \"" + d + "\"");
  }
  fillPath_ = props.getString("fillRect", fillPath_);
}

}  // namespace qy
