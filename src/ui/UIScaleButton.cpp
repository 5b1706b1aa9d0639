/*
 * Turns pointer presses into a scaled, sounding button that repeats while held. onPointerDown
 * starts the hold, onUpdate measures it in downTime, and onPointerUp ends it; isDown ties the
 * three together, so a second press or a stray release is ignored.
 */
#include "ui/UIScaleButton.h"

#include "engine/Template.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "ui/AudioManager.h"

namespace qy {

void UIScaleButton::onCreate() {
  Button::onCreate();
  if (Node* label = node()->find("Text")) btnLabel = label->getComponent<Text>();
  btnImage = node()->getComponent<Image>();
}

void UIScaleButton::load(const TemplateProps& props) {
  Button::load(props);
  scaleable = props.getBool("scaleable", scaleable);
}

void UIScaleButton::setString(const std::string& name) {
  if (btnLabel) btnLabel->setText(name);
}

void UIScaleButton::setStringColor(Color color) {
  if (btnLabel) btnLabel->setColor(color);
}

void UIScaleButton::setImageColor(Color color) {
  if (btnImage) btnImage->setColor(color);
}

void UIScaleButton::setImage(const std::string& sprite) {
  if (btnImage) btnImage->setSprite(sprite);
}

void UIScaleButton::onPointerDown(const PointerEvent& e) {
  if (isDown) return;
  downTime = 0.f;
  isDown = true;
  AudioManager::Instance().PlayClick();
  if (scaleable && interactable()) {
    Vec2 s = node()->rect().scale;
    // Captured only once, so repeated presses do not compound the growth. The z of 1 marks it as
    // captured even if the node's scale is zero.
    if (baseScale.isZero()) baseScale = {s.x, s.y, 1.f};
    node()->rect().scale = {baseScale.x * 1.1f, baseScale.y * 1.1f};
  }
  Button::onPointerDown(e);
}

void UIScaleButton::onUpdate(float delta) {
  Button::onUpdate(delta);
  if (!isDown) return;
  downTime += delta;
  if (!isLongClick) {
    // downTime keeps running, so the next update fires at once: with updates of 0.15 s the hold
    // turns long at 1.05 s and fires at 1.20 s, then at 1.50 s.
    if (downTime > durationStartTime) isLongClick = true;
    return;
  }
  if (downTime > durationTime) {
    downTime = 0.f;
    if (interactable()) onPressed.invoke();
  }
}

void UIScaleButton::onPointerUp(const PointerEvent& e) {
  if (!isDown) return;
  // Cleared before the handlers below run, so they see a button no longer held.
  isDown = false;
  isLongClick = false;
  downTime = 0.f;
  Button::onPointerUp(e);
  if (scaleable && interactable() && !baseScale.isZero()) node()->rect().scale = {baseScale.x, baseScale.y};
  onRelease.invoke();
}

}  // namespace qy
