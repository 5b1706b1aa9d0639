/*
 * Runs the first exchange with the server and gives the small framing views their button actions.
 * The start view sends the first request; each accepted reply is stored through DataManager and
 * sends the next request. A reply that is not a JSON object, or an advert reply whose code is not
 * 0, ends the chain, and what was stored before stays. The reply handlers use no view, only
 * singletons and the current player.
 */
#include "screens/StartViews.h"

#include <cstdlib>

#include "channel/ChannelManager.h"
#include "core/Logger.h"
#include "engine/Device.h"
#include "engine/Json.h"
#include "engine/Settings.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Text.h"
#include "game/GameLaunch.h"
#include "game/GameManager.h"
#include "game/GameModule.h"
#include "net/HttpModule.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "ui/UIManager.h"

namespace qy {
namespace {

// A server reply read as a JSON object; false when it is not one.
bool parseObject(JsonDocument& doc, const std::string& text) {
  // Valid JSON that is an array or a bare number is refused too, because the readers below look up
  // keys on the root.
  doc = JsonDocument::parse(text);
  return doc.ok() && doc.root().isObject();
}

// A whole number given as a number or as its text (the server sends some ids as text).
int readInt(const JsonDocument& doc, const char* key, int fallback) {
  JsonValue v = doc.root()[key];
  if (v.isInt()) return v.asInt();
  // Text is read up to its first non-digit: "12abc" gives 12, while "abc" and "" move the end
  // pointer nowhere and give the fallback. A value that is neither an integer nor text gives the
  // fallback as well.
  if (v.isString()) {
    std::string text(v.asString());
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() ? static_cast<int>(n) : fallback;
  }
  return fallback;
}

std::string readString(const JsonDocument& doc, const char* key, const std::string& fallback) {
  // Unlike readInt, this converts nothing: a number under the key gives the fallback.
  JsonValue v = doc.root()[key];
  return v.isString() ? std::string(v.asString()) : fallback;
}

void quitApplication() { Device::quit(); }

}  // namespace

// ---------------------------------------------------------------- UIStartView

void UIStartView::onCreate() {
  bindClick(node(), "ContentRoot/StartGameBtn", [this] { onStartGameBtnClick(); });
  bindClose(node(), "UIStart");
}

void UIStartView::onStart() {
  // A failed request is only logged, so none of the later steps run.
  HttpModule::getGameInfo([](const std::string& r) { onGetGameInfoSuccess(r); },
                          [](const std::string& e) { Logger::Log("onGetGameInfoFail " + e); });
}

void UIStartView::onStartGameBtnClick() { GameManager::Instance().switchScene(1); }

void UIStartView::onMaskBtnClick() { UIManager::Instance().CloseUI("UIStart"); }

void UIStartView::onGetGameInfoSuccess(const std::string& reply) {
  Logger::Log("onGetGameInfoSuccess " + reply);
  JsonDocument doc;
  if (!parseObject(doc, reply)) {
    Logger::LogError("onGetGameInfoSuccess error" + reply);
    return;
  }
  DataManager& dm = DataManager::Instance();
  GameInfo& g = dm.gameInfo;
  // Each field passes its present value as the fallback, so a key missing from the reply changes
  // nothing. A reply with only "is_gm":"1" sets is_gm to 1 and keeps the other fields. A new field
  // should follow the same pattern.
  g.open_ad = readInt(doc, "open_ad", g.open_ad);
  g.open_ad_ios = readInt(doc, "open_ad_ios", g.open_ad_ios);
  g.qq_state = readInt(doc, "qq_state", g.qq_state);
  g.qq_state_ios = readInt(doc, "qq_state_ios", g.qq_state_ios);
  g.is_gm = readInt(doc, "is_gm", g.is_gm);
  g.tapad_percent = readInt(doc, "tapad_percent", g.tapad_percent);
  g.tap_score_state = readInt(doc, "tap_score_state", g.tap_score_state);
  g.tap_score_map_id = readInt(doc, "tap_score_map_id", g.tap_score_map_id);
  g.ios_active_code = readInt(doc, "ios_active_code", g.ios_active_code);
  g.topon_app_id = readString(doc, "topon_app_id", g.topon_app_id);
  g.topon_app_key = readString(doc, "topon_app_key", g.topon_app_key);
  g.topon_app_placement = readString(doc, "topon_app_placement", g.topon_app_placement);
  g.qq_url = readString(doc, "qq_url", g.qq_url);
  // Times are 32-bit on the game clock: a wider one would wrap and count decades as time away.
  if (JsonValue st = doc.root()["server_time"]; st.isInt()) {
    dm.setServerTime(st.asInt());
  } else if (!st.isNull()) {
    Logger::LogError("onGetGameInfoSuccess server_time is no time within 32 bits; the clock is kept");
  }
  // Has to come after the fields above are stored, since the ids handed to InitAD are read from
  // them.
  if (dm.isOpenAd()) ChannelManager::Instance().InitAD(g.topon_app_id, g.topon_app_key, g.topon_app_placement);
  // The reply can arrive while there is no player, hence the check before the recalculation.
  if (dm.isGm() && player()) player()->recalculate(1);
  // Sent even when the time above was refused; the chain depends on the reply being an object, not
  // on its fields.
  HttpModule::getAdInfo([](const std::string& r) { onGetAdInfoSuccess(r); },
                        [](const std::string& e) { Logger::Log("onGetAdInfoFail " + e); });
}

void UIStartView::onGetAdInfoSuccess(const std::string& reply) {
  Logger::Log("onGetAdInfoSuccess " + reply);
  JsonDocument doc;
  if (!parseObject(doc, reply)) {
    Logger::LogError("onGetAdInfoSuccess error" + reply);
    return;
  }
  // A missing code reads as -1 and is refused like an error. The check stands before the first
  // store, so a refused reply leaves adInfo untouched.
  int code = readInt(doc, "code", -1);
  if (code != 0) {
    Logger::LogError("onGetAdInfoSuccess error code:" + std::to_string(code));
    return;
  }
  AdInfo& a = DataManager::Instance().adInfo;
  a.uid = readInt(doc, "uid", a.uid);
  a.advertise_count = readInt(doc, "advertise_count", a.advertise_count);
  a.watch_time = readInt(doc, "watch_time", a.watch_time);
  a.total_watch_count = readInt(doc, "total_watch_count", a.total_watch_count);
  a.energy_time = readInt(doc, "energy_time", a.energy_time);
  a.advertise_coin = readInt(doc, "advertise_coin", a.advertise_coin);
  a.coin = readInt(doc, "coin", a.coin);
  a.next_source_time_1 = readInt(doc, "next_source_time_1", a.next_source_time_1);
  a.next_source_time_2 = readInt(doc, "next_source_time_2", a.next_source_time_2);
  a.next_source_time_3 = readInt(doc, "next_source_time_3", a.next_source_time_3);
  a.next_source_time_4 = readInt(doc, "next_source_time_4", a.next_source_time_4);
  a.history_win_count = readInt(doc, "history_win_count", a.history_win_count);
  a.history_lose_count = readInt(doc, "history_lose_count", a.history_lose_count);
  a.buy_hero_count_1 = readInt(doc, "buy_hero_count_1", a.buy_hero_count_1);
  a.buy_hero_count_2 = readInt(doc, "buy_hero_count_2", a.buy_hero_count_2);
  a.buy_hero_count_3 = readInt(doc, "buy_hero_count_3", a.buy_hero_count_3);
  a.name = readString(doc, "name", a.name);
  // Asked only once the advert info is accepted, so an error code above also means that the
  // offline time is not worked out again here.
  HttpModule::getServerTime([](const std::string& r) { onGetServerTimeSuccess(r); },
                            [](const std::string& e) { Logger::Log("onGetServerTimeFail " + e); });
}

void UIStartView::onGetServerTimeSuccess(const std::string& reply) {
  // A time that cannot be used leaves the time away to the lobby, which measures it then.
  if (GameModule::applyServerTime(reply) && player()) player()->reculateOfflineTime();
}

// ---------------------------------------------------------------- version, tips, minimal

void UIVersionView::onCreate() { bindClick(node(), "ContentRoot/ExitBtn", quitApplication); }

// The init argument is also the name to close, which lets one class serve views of different
// names.
void UIMinimalView::onInit(const std::string& v) {
  UIBaseView::onInit(v);
  bindClose(node(), v);
}

void UIBattleEndView::onCreate() { requireButton(node(), "ContentRoot/ExitBtn"); }

}  // namespace qy
