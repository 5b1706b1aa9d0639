#include "ui/AudioManager.h"

#include "core/Logger.h"
#include "engine/Engine.h"
#include "engine/widgets/AudioSource.h"

namespace qy {

void AudioManager::Init() {
  Logger::Log("AudioManager init");
  audioSource = node()->getComponent<AudioSource>();
  if (!audioSource) audioSource = node()->addComponent<AudioSource>();
  audioSource->setClip("Audio/click");
  audioSource->setLoop(false);
  audioSource->setVolume(kClickVolume);
  Engine& e = Engine::instance();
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
  if (audioSource) audioSource->play();
}

void AudioManager::OpenBGM() {
  if (!bgmAudioSource) return;
  bgmAudioSource->setVolume(kMusicVolume);
  bgmAudioSource->setLoop(true);
  if (!bgmAudioSource->isPlaying()) bgmAudioSource->play();
}

void AudioManager::CloseBGM() {
  if (bgmAudioSource) bgmAudioSource->setVolume(0.f);
}

}  // namespace qy
