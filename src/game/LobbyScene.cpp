/*
 * Ties the lobby view, the battle and the game module to one scene. Construction opens the view
 * and sets up the battle; onComplete then initialises the game module and raises isInit, and until
 * that point frames and seconds are dropped.
 */
#include "game/LobbyScene.h"

#include "battle/BattleModule.h"
#include "core/Logger.h"
#include "engine/Engine.h"
#include "game/GameModule.h"
#include "persistence/DataManager.h"
#include "ui/UIBaseView.h"
#include "ui/UIManager.h"

namespace qy {

LobbyScene::LobbyScene() {
  isInit = false;
  onCreate();
}

void LobbyScene::onCreate() {
  Logger::Log(" LobbyScene onCreate");
  UIManager::Instance().OpenUI("UILobby");
  // Has to follow OpenUI, because it looks for the damage panel inside the UILobby view.
  hostBattle();
}

void LobbyScene::hostBattle() {
  PlyPlayer* player = DataManager::Instance().player.get();
  if (!player) return;
  // The battlefield belongs to the lobby scene and goes with it.
  Node* map = Engine::instance().createRoot("LobbyScene")->createChild("Map");
  Node* panel = nullptr;
  if (UIBaseView* lobby = UIManager::Instance().getUIView("UILobby")) panel = lobby->node()->find("ContentRoot/DamagePanel");
  BattleModule::Instance().Init([] { return DataManager::Instance().player.get(); }, map, panel);
}

void LobbyScene::onEnter() { Logger::Log(" LobbyScene onEnter"); }

void LobbyScene::onComplete() {
  Logger::Log(" LobbyScene onComplete");
  GameModule::Instance().Init();
  isInit = true;
}

void LobbyScene::onLeave() { Logger::Log(" LobbyScene onLeave"); }

void LobbyScene::onUpdate(float delta) {
  if (!isInit) return;
  GameModule::Instance().onUpdate(delta);
  // With no player, hostBattle returns before it touches the battle module, so the frame asks
  // whether an instance exists first.
  if (BattleModule::HasInstance()) BattleModule::Instance().onUpdate(delta);
}

void LobbyScene::onUpdateSecond() {
  if (isInit) GameModule::Instance().onUpdateSecond();
}

}  // namespace qy
