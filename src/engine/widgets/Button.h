#pragma once
// A button: a press and a release over it raise onClick while it is interactable. It shows
// its state on the Image of its own node (found when created): a colour tint for pressed and
// disabled, or a swap to `pressedSprite` while pressed.
//
// Press-and-hold buttons build on the pointer events: onDown when the pointer goes down on the
// button, onUp when that press ends (released anywhere, or taken over by a scroll drag), and
// isPressed() / heldSeconds() in between. A derived button may override onPointerDown /
// onPointerUp / onPointerClick; it calls the base to keep these.
#include <string>

#include "engine/input/PointerEvents.h"
#include "engine/widgets/Event.h"
#include "engine/widgets/Image.h"

namespace qy {

enum class ButtonTransition { None, ColorTint, SpriteSwap };

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  Event<> onClick;
  Event<> onDown;
  Event<> onUp;

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  bool isPressed() const { return pressed_; }
  float heldSeconds() const { return held_; }
  Image* targetGraphic() const { return target_; }
  void setTargetGraphic(Image* image);

  ButtonTransition transition() const { return transition_; }
  Color normalColor = {255, 255, 255, 255};
  Color pressedColor = {200, 200, 200, 255};
  Color disabledColor = {200, 200, 200, 128};
  std::string pressedSprite;

  // Raises onClick as a click would (the script driver's click and tests call it through the
  // input routing; this is for code that clicks on the player's behalf). False when not
  // interactable.
  bool click();

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;

  void onCreate() override;
  void onUpdate(float delta) override;
  void onDisable() override;
  // Template keys: "interactable", "transition" ("None", "ColorTint", "SpriteSwap"),
  // "normalColor", "pressedColor", "disabledColor", "pressedSprite".
  void load(const TemplateProps& props) override;

 private:
  void applyLook();
  Image* target_ = nullptr;
  std::string normalSprite_;
  ButtonTransition transition_ = ButtonTransition::ColorTint;
  bool interactable_ = true;
  bool pressed_ = false;
  float held_ = 0.f;
};

}  // namespace qy
