#include "game/GameModule.h"

#include <rapidjson/document.h>

#include "core/Logger.h"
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
    getServerTimeTimer = 0.f;
    HttpModule::getServerTime([this](const std::string& r) { onGetServerTimeSuccess(r); },
                              [this](const std::string& e) { onGetServerTimeFail(e); });
  }
}

void GameModule::onUpdateSecond() { PlayerModule::Instance().onUpdateSecond(); }

void GameModule::onGetServerTimeSuccess(const std::string& responseJson) {
  Logger::Log("onGetServerTimeSuccess " + responseJson);
  rapidjson::Document doc;
  doc.Parse(responseJson.data(), responseJson.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    Logger::LogError("onGetServerTimeSuccess error" + responseJson);
    return;
  }
  auto it = doc.FindMember("time");
  if (it == doc.MemberEnd() || !it->value.IsInt()) {
    // A reply without a usable time keeps the clock as it is.
    Logger::LogError("onGetServerTimeSuccess error" + responseJson);
    return;
  }
  DataManager::Instance().setServerTime(it->value.GetInt());
}

void GameModule::onGetServerTimeFail(const std::string& errorMsg) { Logger::Log("onGetServerTimeFail " + errorMsg); }

}  // namespace qy
