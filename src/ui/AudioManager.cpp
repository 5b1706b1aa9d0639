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
  if (Node* launcher = Engine::instance().findPath("Boot/GameLaunch")) bgmAudioSource = launcher->getComponent<AudioSource>();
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
