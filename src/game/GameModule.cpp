/*
 * Turns the lobby's frames into player-module work and a periodic server-time request. The reply
 * goes from the HTTP callback to applyServerTime, which sets the clock held by DataManager; a
 * failed request is only logged, so the clock stays as it was.
 */
#include "game/GameModule.h"

#include "core/Logger.h"
#include "engine/Json.h"
#include "game/PlayerModule.h"
#include "net/HttpModule.h"
#include "persistence/DataManager.h"

namespace qy {

void GameModule::Init() {
  Logger::Log("GameModule init");
  PlayerModule::Instance().Init();
}

void GameModule::onUpdate(float delta) {
  PlayerModule::Instance().onUpdate(delta);
  getServerTimeTimer += delta;
  if (getServerTimeTimer >= 30.f) {
    // Restarting from zero drops any overshoot, so polls are at least 30 seconds of frame time
    // apart. The first one also waits 30 seconds, because the timer starts at zero.
    getServerTimeTimer = 0.f;
    HttpModule::getServerTime([this](const std::string& r) { onGetServerTimeSuccess(r); },
                              [this](const std::string& e) { onGetServerTimeFail(e); });
  }
}

void GameModule::onUpdateSecond() { PlayerModule::Instance().onUpdateSecond(); }

void GameModule::onGetServerTimeSuccess(const std::string& responseJson) { applyServerTime(responseJson); }

bool GameModule::applyServerTime(const std::string& responseJson) {
  Logger::Log("onGetServerTimeSuccess " + responseJson);
  JsonDocument doc = JsonDocument::parse(responseJson);
  JsonValue time = doc.root()["time"];
  // A reply that is not an object, or has no usable time, keeps the clock as it is.
  if (!doc.root().isObject() || !time.isInt()) {
    Logger::LogError("onGetServerTimeSuccess error" + responseJson);
    return false;
  }
  DataManager::Instance().setServerTime(time.asInt());
  return true;
}

void GameModule::onGetServerTimeFail(const std::string& errorMsg) { Logger::Log("onGetServerTimeFail " + errorMsg); }

}  // namespace qy
