/*
 * Plays a clip either as the backend's music track or as a sound with a handle, as stream_ says.
 * playing_ records that play was called, and handle_ is -1 while there is no sound to control.
 */
#include "engine/widgets/AudioSource.h"

#include <algorithm>

#include "engine/Template.h"
#include "engine/audio/Audio.h"

namespace qy {

void AudioSource::setVolume(float v) {
  volume_ = std::clamp(v, 0.f, 1.f);
  if (stream_ && playing_) Audio::setMusicVolume(mute_ ? 0.f : volume_);
  if (handle_ >= 0) Audio::setVolume(handle_, mute_ ? 0.f : volume_);
}

void AudioSource::setMute(bool on) {
  // volume_ is left alone, so muting at 0.6 sends 0 and unmuting sends 0.6 again.
  mute_ = on;
  setVolume(volume_);
}

void AudioSource::play() {
  // Ends the earlier playback first, so a restart does not overlap it and its handle is not lost.
  stop();
  if (clip_.empty()) return;
  playing_ = true;
  if (stream_) {
    Audio::playMusic(clip_, mute_ ? 0.f : volume_, loop_);
    return;
  }
  handle_ = Audio::playSound(clip_, mute_ ? 0.f : volume_, loop_);
}

void AudioSource::stop() {
  if (stream_ && playing_) Audio::stopMusic();
  if (handle_ >= 0) Audio::stop(handle_);
  handle_ = -1;
  playing_ = false;
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (loop_) return true;
  // With no device open, a streamed clip counts as playing until it is stopped.
  if (stream_) return !Audio::isOpen() || Audio::musicPlaying();
  if (handle_ < 0) return true;
  return Audio::isPlaying(handle_);
}

void AudioSource::playOneShot(const std::string& clip, float volumeScale) {
  if (!mute_) Audio::playSound(clip, volume_ * volumeScale, false);
}

void AudioSource::onStart() {
  if (playOnAwake_) play();
}

void AudioSource::onUpdate(float) {
  // A one-shot clip is over once the backend no longer plays it (at once with no device).
  if (playing_ && !loop_ && !stream_ && (handle_ < 0 || !Audio::isPlaying(handle_))) {
    playing_ = false;
    handle_ = -1;
  }
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

void AudioSource::load(const TemplateProps& props) {
  clip_ = props.getString("clip", clip_);
  loop_ = props.getBool("loop", loop_);
  // Clamped here as well, because loading bypasses setVolume.
  volume_ = std::clamp(props.getFloat("volume", volume_), 0.f, 1.f);
  mute_ = props.getBool("mute", mute_);
  playOnAwake_ = props.getBool("playOnAwake", playOnAwake_);
  stream_ = props.getBool("stream", stream_);
}

}  // namespace qy
