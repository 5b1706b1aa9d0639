#pragma once
// The game's sounds: the click of every button, and the background music played by the
// launcher's audio source (on the node "GameLaunch"; one playing "Audio/bgm" is added when the
// launcher has none; another source can be given with setMusicSource). Music plays at its
// normal volume when opened and is silent when closed.
//
// The player's switches: the click sound (setting "click_sound", read once at start-up) and
// the music (the record's music_open_state, non-zero = off, applied by the lobby at start and
// by SetMusicOpen).
#include "core/Singleton.h"

namespace qy {

class AudioSource;
class PlyPlayer;

class AudioManager : public MonoSingleton<AudioManager> {
 public:
  static constexpr float kClickVolume = 0.3f;
  static constexpr float kMusicVolume = 1.f;
  static constexpr const char* kMusicClip = "Audio/bgm";

  // Logs "AudioManager init"; the click player is the audio source on the manager's node (one
  // is added when missing) with the clip "Audio/click", no looping, volume 0.3.
  void Init() override;

  // The button click; nothing while the click sound is off.
  void PlayClick();
  void OpenBGM();
  void CloseBGM();

  // Whether buttons click (setting "click_sound": "1" on, the default, "0" off).
  static bool ClickSoundOn();
  // Turns the click sound on or off from now on and writes it to settings.json.
  static void SetClickSoundOn(bool on);
  // Takes the click switch from the loaded settings store; a value other than "0" and "1" is
  // logged and the click stays on (the file keeps what it says).
  static void LoadClickSound();

  // Whether the record wants music (music_open_state 0).
  static bool MusicOpen(const PlyPlayer& player);
  // Plays or silences the music as the record says: OpenBGM or CloseBGM.
  void ApplyMusicSetting(const PlyPlayer& player);
  // The music switch: sets the record's music_open_state (0 open, 1 closed), requests a save
  // and plays or silences the music at once.
  void SetMusicOpen(PlyPlayer& player, bool open);
  void setMusicSource(AudioSource* source) { bgmAudioSource = source; }

  AudioSource* audioSource = nullptr;
  AudioSource* bgmAudioSource = nullptr;
};

}  // namespace qy
