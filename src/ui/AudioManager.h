#pragma once
// The game's sounds: the click of every button, and the background music played by the
// launcher's audio source (on the node "GameLaunch"; one playing "Audio/bgm" is added when the
// launcher has none; another source can be given with setMusicSource). Music plays at its
// normal volume when opened and is silent when closed.
#include "core/Singleton.h"

namespace qy {

class AudioSource;

class AudioManager : public MonoSingleton<AudioManager> {
 public:
  static constexpr float kClickVolume = 0.3f;
  static constexpr float kMusicVolume = 1.f;
  static constexpr const char* kMusicClip = "Audio/bgm";

  // Logs "AudioManager init"; the click player is the audio source on the manager's node (one
  // is added when missing) with the clip "Audio/click", no looping, volume 0.3.
  void Init() override;

  void PlayClick();
  void OpenBGM();
  void CloseBGM();
  void setMusicSource(AudioSource* source) { bgmAudioSource = source; }

  AudioSource* audioSource = nullptr;
  AudioSource* bgmAudioSource = nullptr;
};

}  // namespace qy
