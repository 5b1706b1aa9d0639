#pragma once
// Small components placed on template nodes: a frame-by-frame sprite animation with an
// optional closing sequence, and two rotating decorations.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace qy {

class Image;
class SpriteRenderer;

// Steps through SpriteFrames at FPS frames a second on the sprite of its node (a world
// SpriteRenderer, else a UI Image). A step happens on the frame on which the time since the
// last step exceeds 1 / FPS; the remainder is dropped. Forward play starts from frame 0 and
// shows frame 1 first; a non-looping animation stops on its last frame. The closing sequence
// (PlayDeath) runs once at the same pace and stays on its last frame.
class MySpriteEffect : public Component {
 public:
  void Init(bool isLoop) { Loop = isLoop; }
  void Play();
  void PlayReverse();
  void Pause() { IsPlaying = false; }
  void Resume() { IsPlaying = true; }
  void Stop();
  void Rewind();
  void PlayDeath();
  void SetSprite(int idx);
  void SetDeathSprite(int idx);
  int FrameCount() const { return static_cast<int>(SpriteFrames.size()); }
  int DeathFrameCount() const { return static_cast<int>(DeathSpriteFrames.size()); }
  // The sprite shown now (empty before anything was shown).
  const std::string& shownSprite() const { return shown_; }

  void onCreate() override;
  void onUpdate(float delta) override;
  // Template keys: "frames" (sprite paths), "deathFrames", "fps" (default 5), "loop",
  // "playing".
  void load(const TemplateProps& props) override;

  SpriteRenderer* renderer = nullptr;
  Image* image = nullptr;
  int mCurFrame = 0;
  float mDelta = 0.f;
  float FPS = 5.f;
  std::vector<std::string> SpriteFrames;
  bool IsPlaying = false;
  bool Foward = true;
  bool Loop = false;
  std::vector<std::string> DeathSpriteFrames;
  bool IsDeathPlaying = false;
  int mDeathCurFrame = 0;
  float mDeathDelta = 0.f;

 private:
  void show(const std::string& sprite);
  std::string shown_;
};

// Turns its node about the axis out of the screen by -30 degrees a second.
class BallRotate : public Component {
 public:
  static constexpr float kDegreesPerSecond = -30.f;
  void onUpdate(float delta) override;
};

// Spins its node about the vertical axis at 100 degrees a second. The UI is flat, so the turn
// shows as the node's width following the cosine of the angle (a coin seen turning).
class Rotate : public Component {
 public:
  static constexpr float kDegreesPerSecond = 100.f;
  void onStart() override;
  void onUpdate(float delta) override;
  // Euler angles: x and y about the screen's axes, z in the screen's plane.
  float angleX = 0.f, angleY = 0.f, angleZ = 0.f;

 private:
  float baseScaleX_ = 1.f;
};

}  // namespace qy
