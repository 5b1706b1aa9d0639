/*
 * Animates nodes from the frame hook: one component swaps sprites through a main and a closing
 * frame list, the two others turn their node. The play methods only set flags and counters;
 * onUpdate does the stepping, and each sprite change goes through show. Main frames take
 * precedence, so the closing list advances only while IsPlaying is off or the main list is empty.
 */
#include "ui/SpriteEffects.h"

#include <cmath>

#include "engine/Template.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/SpriteRenderer.h"

namespace qy {

void MySpriteEffect::onCreate() {
  renderer = node()->getComponent<SpriteRenderer>();
  if (!renderer) image = node()->getComponent<Image>();
}

void MySpriteEffect::load(const TemplateProps& props) {
  SpriteFrames = props.getStrings("frames");
  DeathSpriteFrames = props.getStrings("deathFrames");
  FPS = props.getFloat("fps", FPS);
  Loop = props.getBool("loop", Loop);
  IsPlaying = props.getBool("playing", IsPlaying);
}

void MySpriteEffect::show(const std::string& sprite) {
  shown_ = sprite;
  if (renderer) renderer->setSprite(sprite);
  else if (image) image->setSprite(sprite);
}

void MySpriteEffect::onUpdate(float delta) {
  // A frame rate of zero or less would step every frame; treat it as paused.
  if (!(FPS > 0.f)) return;
  const float step = 1.f / FPS;
  const int count = FrameCount();
  if (IsPlaying && count > 0) {
    // At 5 FPS a step is 0.2 s: updates of 0.15 s gather 0.15, then 0.30, which advances one frame
    // and starts again from 0. A long update still advances a single frame.
    mDelta += delta;
    if (mDelta <= step) return;
    mDelta = 0.f;
    mCurFrame += Foward ? 1 : -1;
    // With 3 frames, going forward reaches 3 and either wraps to 0 or stops at 2; going backward
    // reaches -1 and either wraps to 2 or stops at 0.
    if (mCurFrame >= 0 && mCurFrame < count) {
      show(SpriteFrames[mCurFrame]);
    } else if (mCurFrame >= count) {
      if (Loop) {
        mCurFrame = 0;
        show(SpriteFrames[0]);
      } else {
        mCurFrame = count - 1;
        IsPlaying = false;
      }
    } else {
      if (Loop) {
        mCurFrame = count - 1;
        show(SpriteFrames[mCurFrame]);
      } else {
        mCurFrame = 0;
        IsPlaying = false;
      }
    }
    return;
  }
  const int deathCount = DeathFrameCount();
  if (IsDeathPlaying && deathCount > 0) {
    mDeathDelta += delta;
    if (mDeathDelta <= step) return;
    mDeathDelta = 0.f;
    if (mDeathCurFrame + 1 < deathCount) {
      ++mDeathCurFrame;
      show(DeathSpriteFrames[mDeathCurFrame]);
    } else {
      IsDeathPlaying = false;  // the display stays on the last closing frame
    }
  }
}

void MySpriteEffect::Play() {
  IsDeathPlaying = false;
  IsPlaying = true;
  Foward = true;
  mCurFrame = 0;
  mDelta = 0.f;
}

// Runs back from the current frame, which is left as it is; from frame 0 without Loop the first
// step ends it.
void MySpriteEffect::PlayReverse() {
  IsPlaying = true;
  Foward = false;
}

void MySpriteEffect::Stop() {
  mCurFrame = 0;
  SetSprite(0);
  IsPlaying = false;
}

// Unlike Play, this shows frame 0 at once, and it leaves the time already gathered in mDelta.
void MySpriteEffect::Rewind() {
  mCurFrame = 0;
  SetSprite(0);
  IsPlaying = true;
  Foward = true;
  IsDeathPlaying = false;
}

void MySpriteEffect::PlayDeath() {
  IsPlaying = false;
  IsDeathPlaying = true;
  mDeathCurFrame = 0;
  mDeathDelta = 0.f;
}

void MySpriteEffect::SetSprite(int idx) {
  if (idx >= 0 && idx < FrameCount()) show(SpriteFrames[idx]);
}

void MySpriteEffect::SetDeathSprite(int idx) {
  if (idx >= 0 && idx < DeathFrameCount()) show(DeathSpriteFrames[idx]);
}

void BallRotate::onUpdate(float delta) { node()->rect().rotation += kDegreesPerSecond * delta; }

void Rotate::onStart() {
  angleX = 0.f;
  angleY = 0.f;
  angleZ = node()->rect().rotation;
  // Taken once, because onUpdate overwrites scale.x and multiplying the live value would compound.
  baseScaleX_ = node()->rect().scale.x;
}

void Rotate::onUpdate(float delta) {
  angleY = std::fmod(angleY + kDegreesPerSecond * delta, 360.f);
  node()->rect().rotation = angleZ;
  // The factor is 0 after 0.9 s, -1 (mirrored) after 1.8 s and 1 again after 3.6 s.
  node()->rect().scale.x = baseScaleX_ * std::cos(angleY * 3.14159265358979f / 180.f);
}

}  // namespace qy
