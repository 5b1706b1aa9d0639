#pragma once
// A value between minValue and maxValue, shown by the child node "Fill" (or the path in
// "fillRect"): its right (or top) anchor follows the value, so an Image there fills the
// slider's width. A press or a drag on an interactable slider sets the value from the pointer.
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/input/PointerEvents.h"
#include "engine/widgets/Event.h"

namespace qy {

enum class SliderDirection { LeftToRight, BottomToTop };

class Slider : public Component, public PointerDownHandler, public DragHandler {
 public:
  Event<float> onValueChanged;

  float value() const { return value_; }
  void setValue(float v);  // clamped (and rounded with wholeNumbers); onValueChanged when changed
  void setValueWithoutNotify(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setRange(float minValue, float maxValue);
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool on);
  // 0..1 between min and max (0 when the range is empty).
  float normalizedValue() const;
  void setNormalizedValue(float n);
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  SliderDirection direction() const { return direction_; }
  Node* fillNode() const { return fill_; }

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onCreate() override;
  // Template keys: "value", "minValue", "maxValue", "wholeNumbers", "interactable",
  // "direction" ("LeftToRight", "BottomToTop"), "fillRect" (path, default "Fill Area/Fill",
  // then "Fill").
  void load(const TemplateProps& props) override;

 private:
  float clampValue(float v) const;
  void applyFill();
  void setFromPointer(Vec2 canvas);
  float value_ = 0.f, min_ = 0.f, max_ = 1.f;
  bool whole_ = false;
  bool interactable_ = true;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  std::string fillPath_;
  Node* fill_ = nullptr;
};

}  // namespace qy
