#include "game/GameLaunch.h"

#include <cstdlib>

#include "battle/ObjectPoolManager.h"
#include "channel/ChannelManager.h"
#include "core/GameConst.h"
#include "core/Logger.h"
#include "engine/Device.h"
#include "engine/Json.h"
#include "engine/Messenger.h"
#include "masterdata/MasterManager.h"
#include "net/HttpModule.h"
#include "persistence/DataManager.h"
#include "ui/AudioManager.h"
#include "ui/NoticeManager.h"
#include "ui/PlayerWatch.h"
#include "ui/UIManager.h"
#include "game/CloudAccount.h"
#include "game/GameManager.h"

namespace qy {
namespace {
bool g_startupFailed = false;

// A whole number from a version text; a text that is not one counts as 0.
long long versionNumber(const std::string& text) {
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : v;
}
}  // namespace

bool GameLaunch::startupFailed() { return g_startupFailed; }

void GameLaunch::Init() { Logger::Log("GameLaunch init"); }

void GameLaunch::onStart() {
  if (started_) return;
  started_ = true;
  g_startupFailed = false;
  // The pool of battle objects comes first: it lives under Boot for the whole run.
  ObjectPoolManager::Instance();
  MasterManager::Instance().Init();
  if (!MasterManager::Instance().loaded()) {
    // A broken master table: the line naming it is logged; nothing may run or be saved.
    g_startupFailed = true;
    Device::quit();
    return;
  }
  // The game's constants are in place; the save request must outlive the scene switch.
  Logger::Log("GameConst init");
  Messenger::MarkAsPermanent("OnSavePlayerData");
  UIManager::Instance().Startup();
  DataManager::Instance().Init();
  NoticeManager::Instance().Startup();
  // Badges and the lines that open, worked out from the record as it changes.
  PlayerWatch::Instance().Startup();
  // The start background with "连接中…" while the server has not answered the version check.
  UIManager::Instance().OpenUI("UIConnect");
  auto answered = [] { UIManager::Instance().CloseUI("UIConnect"); };
  HttpModule::checkGameVersion([this, answered](const std::string& r) { answered(); onCheckGameVersionSuccess(r); },
                               [this, answered](const std::string& e) { answered(); onCheckGameVersionFail(e); });
}

void GameLaunch::onCheckGameVersionSuccess(const std::string& responseJson) {
  Logger::Log("onCheckGameVersionSuccess " + responseJson);
  JsonDocument doc = JsonDocument::parse(responseJson);
  JsonValue reply = doc.root();
  if (!reply.isObject() || !reply["code"].isInt()) {
    // A reply that cannot be read says nothing about the version: go on as when the server
    // cannot be reached, rather than stop on an empty screen.
    Logger::LogError("onCheckGameVersionSuccess error" + responseJson);
    onCheckGameVersionFail("the version reply cannot be read");
    return;
  }
  const int codeValue = reply["code"].asInt();
  if (codeValue != 0) {
    Logger::LogError("onCheckGameVersionSuccess error code:" + std::to_string(codeValue));
    return;
  }
  auto text = [&](const char* key) { return std::string(reply[key].asString()); };
  long long serverVersion = versionNumber(text("app_version"));
  long long ownVersion = versionNumber(Device::appVersion());
  GameInfo& info = DataManager::Instance().gameInfo;
  info.tap_game_id = text("tap_game_id");
  info.tap_game_url = text("tap_game_url");
  if (ownVersion < serverVersion) {
    UIManager::Instance().OpenUI("UIVersion");
    return;
  }
  StartNormalLogin();
}

void GameLaunch::onCheckGameVersionFail(const std::string& errorMsg) {
  Logger::Log("onCheckGameVersionFail " + errorMsg);
  GameInfo& info = DataManager::Instance().gameInfo;
  info.tap_game_id = GameConst::tap_game_id();
  info.tap_game_url = GameConst::tap_game_url();
  StartNormalLogin();
}

void GameLaunch::StartLogin() { StartNormalLogin(); }

void GameLaunch::StartNormalLogin() {
  Logger::Log("StartNormalLogin ");
  // The reply is not awaited: calls for the account wait for its session token. A data folder
  // bound to a player's account logs into it, else the device logs in.
  CloudAccount::startLogin();
  StartGame();
}

void GameLaunch::StartTapLogin() {
  // The platform-account login has no service on the desktop; the device login stands in.
  Logger::Log("StartTapLogin ");
  StartNormalLogin();
}

void GameLaunch::StartGame() {
  DataManager& dm = DataManager::Instance();
  // The token of an account login is a credential: the log only tells whether there is one.
  Logger::Log("StartGame token:" + std::string(dm.token.empty() ? "" : "hidden") + " platform:" + std::to_string(dm.platform));
  AudioManager::Instance().Startup();
  ChannelManager::Instance().Init();
  GameManager::Instance().Startup();
  UIManager::Instance().OpenUI("UIStart");
}

}  // namespace qy
