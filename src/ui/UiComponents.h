#pragma once
// Adds the UI framework's template components to the ComponentRegistry under their class
// names: UIScaleButton, UIPanel, MySpriteEffect, BallRotate, Rotate, UIDrag, MyJoystickCtrl.
// Safe to call more than once.
namespace qy {
void registerUiComponents();
}  // namespace qy
