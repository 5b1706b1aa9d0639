#include "game/LobbyScene.h"

#include "core/Logger.h"
#include "game/GameModule.h"
#include "ui/UIManager.h"

namespace qy {

LobbyScene::LobbyScene() {
  isInit = false;
  onCreate();
}

void LobbyScene::onCreate() {
  Logger::Log(" LobbyScene onCreate");
  UIManager::Instance().OpenUI("UILobby");
}

void LobbyScene::onEnter() { Logger::Log(" LobbyScene onEnter"); }

void LobbyScene::onComplete() {
  Logger::Log(" LobbyScene onComplete");
  GameModule::Instance().Init();
  isInit = true;
}

void LobbyScene::onLeave() { Logger::Log(" LobbyScene onLeave"); }

void LobbyScene::onUpdate(float delta) {
  if (isInit) GameModule::Instance().onUpdate(delta);
}

void LobbyScene::onUpdateSecond() {
  if (isInit) GameModule::Instance().onUpdateSecond();
}

}  // namespace qy
