#include "game/GameManager.h"

#include "core/GameClock.h"
#include "core/Logger.h"
#include "engine/Engine.h"
#include "engine/Messenger.h"
#include "game/CloudAccount.h"
#include "game/LobbyScene.h"
#include "game/MailBox.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::Init() {
  Logger::Log("GameManager init");
  Messenger::AddListener("OnSavePlayerData", [this] { onSavePlayerData(); }, this);
  isInit = true;
}

void GameManager::Dispose() { Messenger::RemoveListener("OnSavePlayerData", static_cast<const void*>(this)); }

void GameManager::onUpdate(float delta) {
  if (!isInit) return;
  DataManager::Instance().addSystemDeltaTime(delta);
  if (lobbyScene) lobbyScene->onUpdate(delta);
  secondTimer += delta;
  if (GameClock::reachesSecond(secondTimer)) {
    // One tick however long the frame was; the excess is dropped.
    secondTimer = 0.0;
    onUpdateSecond();
  }
}

void GameManager::onUpdateSecond() {
  if (saveFlag) {
    saveFlag = false;
    DataManager::Instance().save();
  }
  // The day's backup came from a write that landed: a bound account's cloud save follows it.
  if (DataManager::Instance().takeDailyBackupMade()) CloudAccount::onDailyBackup();
  if (lobbyScene) {
    lobbyScene->onUpdateSecond();
    CloudAccount::onUpdateSecond();
    MailBox::onUpdateSecond();
  }
}

void GameManager::switchScene(int scene) { Engine::instance().startRoutine(startEnterScene(scene), node()); }

Routine GameManager::startEnterScene(int scene) {
  NoticeManager::Instance().clearAll();
  UIManager::Instance().CloseUI("UIStart");
  auto load = Engine::instance().loadSceneAsync(scene, false);
  while (!load->isDone) {
    co_await WaitSeconds{0.5f};
    if (load->progress >= 0.9f) load->allowSceneActivation = true;
  }
  co_await NextFrame{};
  lobbyScene = std::make_unique<LobbyScene>();
  lobbyScene->onEnter();
  lobbyScene->onComplete();
}

void GameManager::onSavePlayerData() { saveFlag = true; }

void GameManager::OnApplicationFocus(bool isFocus) {
  Logger::Log(std::string("OnApplicationFocus ") + (isFocus ? "True" : "False"));
  Messenger::Broadcast("OnSavePlayerData");
}

void GameManager::OnApplicationPause(bool isPause) {
  Logger::Log(std::string("OnApplicationPause ") + (isPause ? "True" : "False"));
}

void GameManager::OnApplicationSuspend(bool suspended) {
  Logger::Log(std::string("OnApplicationSuspend ") + (suspended ? "True" : "False"));
  DataManager& dm = DataManager::Instance();
  PlyPlayer* player = dm.player.get();
  if (suspended) {
    suspendedAt = std::chrono::steady_clock::now();
    if (player) player->onSuspend();
    // Written now: a tab closed while hidden keeps everything up to here.
    saveFlag = false;
    dm.save();
    return;
  }
  if (!suspendedAt) return;
  // The game clock runs on frame time, and there were no frames: it moves on by the time the
  // frames stood still (the steady clock: a device clock set meanwhile changes nothing).
  const double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - *suspendedAt).count();
  suspendedAt.reset();
  dm.addSystemDeltaTime(away);
  if (player && player->onResume() && lobbyScene) player->getOfflineReward();
}

void GameManager::OnApplicationQuit() {
  Logger::Log("OnApplicationQuit ");
  if (saveFlag) {
    saveFlag = false;
    DataManager::Instance().save();
  }
  // Saves are written on their own thread: the last one must be on the disk before the end.
  DataManager::Instance().finishSaves();
  // The save on the disk now is the one a bound account's cloud save gets.
  CloudAccount::atQuit();
}

}  // namespace qy
