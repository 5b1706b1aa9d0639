/*
 * Turns pointer events into down, up and click events and shows the state on a target image by
 * tint or by sprite. pressed_ pairs each down with one up, and applyLook derives the tint from the
 * current flags, so it is called after they change.
 */
#include "engine/widgets/Button.h"

#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/widgets/Graphic.h"

namespace qy {

void Button::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  applyLook();
}

void Button::setTargetGraphic(Image* image) {
  // Resets the old image's tint, since the button no longer updates it once it is let go.
  if (target_) target_->setStateTint({});
  target_ = image;
  applyLook();
}

bool Button::click() {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  onClick.invoke();
  return true;
}

void Button::onPointerDown(const PointerEvent&) {
  // A second press during a hold is ignored; it would otherwise save the pressed sprite as the
  // normal one.
  if (pressed_ || !interactable_) return;
  if (!target_) target_ = node()->getComponent<Image>();  // an image added after the button
  pressed_ = true;
  held_ = 0.f;
  if (target_ && transition_ == ButtonTransition::SpriteSwap && !pressedSprite.empty()) {
    normalSprite_ = target_->sprite();
    target_->setSprite(pressedSprite);
  }
  applyLook();
  onDown.invoke();
}

void Button::onPointerUp(const PointerEvent&) {
  // Interactability is not checked, so a button disabled while held still releases.
  if (!pressed_) return;
  pressed_ = false;
  held_ = 0.f;
  // The sprite is put back only if the pressed one is still showing, so one set by other code
  // during the hold survives.
  if (target_ && transition_ == ButtonTransition::SpriteSwap && !pressedSprite.empty() &&
      target_->sprite() == pressedSprite)
    target_->setSprite(normalSprite_);
  applyLook();
  onUp.invoke();
}

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::onCreate() {
  if (!target_) target_ = node()->getComponent<Image>();
  applyLook();
}

void Button::onUpdate(float delta) {
  if (pressed_) held_ += delta;
}

void Button::onDisable() {
  // A button hidden while held lets go, so a hold cannot outlive its button.
  if (pressed_) onPointerUp(PointerEvent{});
}

void Button::applyLook() {
  if (!target_ || transition_ != ButtonTransition::ColorTint) return;
  // Disabled wins over pressed.
  target_->setStateTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::load(const TemplateProps& props) {
  interactable_ = props.getBool("interactable", interactable_);
  if (props.has("transition")) {
    std::string t = props.getString("transition");
    if (t == "None") transition_ = ButtonTransition::None;
    else if (t == "ColorTint") transition_ = ButtonTransition::ColorTint;
    else if (t == "SpriteSwap") transition_ = ButtonTransition::SpriteSwap;
    else log::error("template: Button: unknown transition \"" + t + "\"");
  }
  normalColor = readColor(props, "normalColor", normalColor);
  pressedColor = readColor(props, "pressedColor", pressedColor);
  disabledColor = readColor(props, "disabledColor", disabledColor);
  pressedSprite = props.getString("pressedSprite", pressedSprite);
  // Naming a pressed sprite is enough to choose swapping, but an explicit "transition" key takes
  // precedence.
  if (!pressedSprite.empty() && !props.has("transition")) transition_ = ButtonTransition::SpriteSwap;
}

}  // namespace qy
