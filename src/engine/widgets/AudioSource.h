#pragma once
// Plays one clip (a sound by resource path, "Audio/click": an .ogg, .wav or .mp3 under the
// assets folder) through the audio backend. The volume can change while it plays. Without an
// audio device the source keeps its state and plays silent.
#include <string>

#include "engine/Component.h"

namespace qy {

class AudioSource : public Component {
 public:
  const std::string& clip() const { return clip_; }
  void setClip(std::string path) { clip_ = std::move(path); }
  bool loop() const { return loop_; }
  void setLoop(bool on) { loop_ = on; }
  float volume() const { return volume_; }
  void setVolume(float v);  // 0..1, applied at once to a playing clip
  bool mute() const { return mute_; }
  void setMute(bool on);
  bool playOnAwake() const { return playOnAwake_; }
  // A streamed source plays its clip as the one music track, read from the file as it plays
  // instead of decoded whole into memory (a long theme would take tens of megabytes).
  bool stream() const { return stream_; }
  void setStream(bool on) { stream_ = on; }

  void play();
  void stop();
  // Playing: a looping clip until stopped; a one-shot clip while the backend plays it (with no
  // device, until the next frame).
  bool isPlaying() const;
  // Plays another clip once at volume × scale, beside the source's own clip.
  void playOneShot(const std::string& clip, float volumeScale = 1.f);

  void onStart() override;
  void onUpdate(float delta) override;
  void onDisable() override;
  void onDestroy() override;
  // Template keys: "clip", "loop", "volume" (default 1), "mute", "playOnAwake" (default false),
  // "stream" (default false).
  void load(const TemplateProps& props) override;

 private:
  std::string clip_;
  bool loop_ = false;
  float volume_ = 1.f;
  bool mute_ = false;
  bool playOnAwake_ = false;
  bool stream_ = false;
  bool playing_ = false;
  int handle_ = -1;
};

}  // namespace qy
