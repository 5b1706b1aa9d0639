#pragma once
// The press-and-hold button of every screen. It keeps the ordinary click of the engine's
// button, grows by 10 % while pressed, plays the click sound on each press, and while held
// past one second fires onPressed about every 0.2 seconds (upgrade buttons that repeat).
//
// Timing while held, at frame granularity: the frame on which the hold exceeds
// durationStartTime turns the press into a long press and fires nothing; from the next frame
// on, each frame on which the time since the last firing exceeds durationTime fires onPressed
// once. A non-interactable button does not repeat. Every release fires onRelease and returns
// the button to the scale captured at its first press.
#include "engine/widgets/Button.h"

namespace qy {

class Text;

class UIScaleButton : public Button {
 public:
  struct Vec3 {
    float x = 0.f, y = 0.f, z = 0.f;
    bool isZero() const { return x == 0.f && y == 0.f && z == 0.f; }
  };

  Event<> onPressed;
  Event<> onRelease;

  // The label text, if the button has a child "Text".
  void setString(const std::string& name);
  void setStringColor(Color color);
  void setImageColor(Color color);
  void setImage(const std::string& sprite);

  void onCreate() override;
  void onUpdate(float delta) override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  // Template keys: those of Button, and "scaleable" (default true).
  void load(const TemplateProps& props) override;

  Text* btnLabel = nullptr;
  Image* btnImage = nullptr;
  bool scaleable = true;
  Vec3 baseScale;
  float downTime = 0.f;
  bool isDown = false;
  float durationTime = 0.2f;
  float durationStartTime = 1.f;
  bool isLongClick = false;
};

}  // namespace qy
