/*
 * Ties component names to C++ types: one call hands ComponentRegistry seven pairs, each string
 * spelled like its class, so renaming a class must leave its string alone while templates still
 * use it.
 */
#include "ui/UiComponents.h"

#include "engine/Component.h"
#include "ui/DragWidgets.h"
#include "ui/SpriteEffects.h"
#include "ui/UIBaseView.h"
#include "ui/UIScaleButton.h"

namespace qy {

void registerUiComponents() {
  ComponentRegistry::add<UIScaleButton>("UIScaleButton");
  ComponentRegistry::add<UIPanel>("UIPanel");
  ComponentRegistry::add<MySpriteEffect>("MySpriteEffect");
  ComponentRegistry::add<BallRotate>("BallRotate");
  ComponentRegistry::add<Rotate>("Rotate");
  ComponentRegistry::add<UIDrag>("UIDrag");
  ComponentRegistry::add<MyJoystickCtrl>("MyJoystickCtrl");
}

}  // namespace qy
