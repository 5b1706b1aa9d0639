/*
 * Plays the button click and switches the background music, each through its own audio source.
 * Init finds or creates the sources but starts no sound; music begins when OpenBGM runs, directly
 * or through ApplyMusicSetting. The click switch is a process-wide flag backed by the settings
 * store, while the music switch lives in the player record.
 */
#include "ui/AudioManager.h"

#include <atomic>
#include <string>

#include "core/Logger.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/widgets/AudioSource.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {
constexpr const char* kClickKey = "click_sound";
// Checked at every click: a flag set at start-up and by the settings screen.
std::atomic<bool> g_clickOn{true};
}  // namespace

void AudioManager::Init() {
  Logger::Log("AudioManager init");
  audioSource = node()->getComponent<AudioSource>();
  if (!audioSource) audioSource = node()->addComponent<AudioSource>();
  audioSource->setClip("Audio/click");
  audioSource->setLoop(false);
  audioSource->setVolume(kClickVolume);
  Engine& e = Engine::instance();
  // The launcher is looked for as a root node first, then under Boot. If neither exists,
  // bgmAudioSource stays as it was, and while it is null OpenBGM and CloseBGM do nothing.
  Node* launcher = e.findRoot("GameLaunch");
  if (!launcher) launcher = e.findPath("Boot/GameLaunch");
  if (launcher) {
    bgmAudioSource = launcher->getComponent<AudioSource>();
    // A launcher set up without its music player gets one with the game's theme.
    if (!bgmAudioSource) {
      bgmAudioSource = launcher->addComponent<AudioSource>();
      bgmAudioSource->setClip(kMusicClip);
      bgmAudioSource->setLoop(true);
    }
    // The theme is streamed: decoded whole it would hold about 20 MB for the whole run.
    bgmAudioSource->setStream(true);
  }
}

void AudioManager::PlayClick() {
  if (audioSource && ClickSoundOn()) audioSource->play();
}

// Relaxed order is enough because the flag stands alone: no other data is published through it.
bool AudioManager::ClickSoundOn() { return g_clickOn.load(std::memory_order_relaxed); }

void AudioManager::SetClickSoundOn(bool on) {
  g_clickOn.store(on, std::memory_order_relaxed);
  Settings::instance().set(kClickKey, on ? "1" : "0");
}

void AudioManager::LoadClickSound() {
  const std::string value = Settings::instance().get(kClickKey, "1");
  if (value != "0" && value != "1")
    Logger::LogError("setting click_sound \"{0}\" is neither 1 nor 0; the click stays on", value);
  // Only "0" turns the click off, so an unexpected value such as "yes" leaves it on. The setting
  // is not written back here.
  g_clickOn.store(value != "0", std::memory_order_relaxed);
}

bool AudioManager::MusicOpen(const PlyPlayer& player) { return player.music_open_state == 0; }

void AudioManager::ApplyMusicSetting(const PlyPlayer& player) {
  if (MusicOpen(player)) {
    OpenBGM();
  } else {
    CloseBGM();
  }
}

// The stored value is inverted: 0 means open. It is set before ApplyMusicSetting, which reads it
// back from the record.
void AudioManager::SetMusicOpen(PlyPlayer& player, bool open) {
  player.music_open_state = open ? 0 : 1;
  RequestSave();
  ApplyMusicSetting(player);
}

void AudioManager::OpenBGM() {
  if (!bgmAudioSource) return;
  bgmAudioSource->setVolume(kMusicVolume);
  bgmAudioSource->setLoop(true);
  // Music that was only silenced is still playing, so raising the volume brings it back where it
  // has got to; play is called only when nothing runs.
  if (!bgmAudioSource->isPlaying()) bgmAudioSource->play();
}

// Silences by volume and does not stop the source, which is why OpenBGM has to set the volume
// again.
void AudioManager::CloseBGM() {
  if (bgmAudioSource) bgmAudioSource->setVolume(0.f);
}

}  // namespace qy
