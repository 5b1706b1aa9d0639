/*
 * Turns each game-server operation into an address, an ordered list of fields and an HTTP method,
 * and hands these on with the caller's callbacks. Requests leave by three routes: the version
 * check goes straight out through HttpClient, the logins go to HttpSession::login, and the calls
 * that act for the account go to HttpSession::send, which may hold them back until a login has
 * ended. No state is kept here; the token and the login to repeat belong to the session. Replies
 * are not parsed on the way.
 */
#include "net/HttpModule.h"

#include "core/GameConst.h"
#include "engine/Crypto.h"
#include "engine/Device.h"
#include "engine/Settings.h"
#include "net/HttpSession.h"
#include "player/LiveAccount.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

// DeclareSettings() and DeviceLoginPassword() share this key and default, so the declared default
// and the fallback of the lookup stay the same.
constexpr const char* kDeviceLoginPasswordKey = "device_login_password";
constexpr const char* kDeviceLoginPasswordDefault = "470258";

// Joins without adding a separator: the paths below start without a slash, so the base has to end
// with one.
std::string address(const char* path) { return GameConst::CenterAppPath() + path; }

// Sends at once with the default time-out. Such a call neither waits for a login on its way nor is
// repeated after a 401, so it suits only requests that carry no token.
void get(const char* path, FormData fields, HttpClient::SuccessFn onSuccess, HttpClient::FailedFn onFailed) {
  HttpClient(address(path), std::move(fields), std::move(onSuccess), std::move(onFailed)).Get();
}

// A call that acts for the account: the session fills in its token when it goes out.
void authed(int type, const char* path, FormData fields, HttpClient::SuccessFn onSuccess,
            HttpClient::FailedFn onFailed) {
  // The callbacks may run later than one round trip: the session can queue the call behind a
  // login, or send it a second time after a 401.
  HttpSession::Instance().send(type, address(path), std::move(fields), std::move(onSuccess), std::move(onFailed));
}

// The account name is also part of the key the password is encrypted with, so both fields must be
// built from the same account. The device login passes the device id in that place.
FormData loginFields(const std::string& account, const std::string& password) {
  return {{"account", account}, {"passwd", HttpModule::encryptPassword(account, password)}};
}

}  // namespace

// Copies the values at the moment of the call, so a report stays as it was taken while the player
// record goes on changing.
RankReport RankReport::of(const std::string& token, const PlyPlayer& player, bool isGm) {
  RankReport r;
  r.token = token;
  r.level = player.level;
  r.battle_point = player.battle_point;
  r.exp = player.exp;
  r.history_kill_monster = player.history_kill_monster;
  r.history_online_time = player.history_online_time;
  r.history_offline_time = player.history_offline_time;
  r.map_index = player.getMapIndex();
  r.pass_max_map_level = player.pass_max_map_level;
  r.coin = player.coin;
  r.diamond = player.diamond;
  r.is_gm = isGm ? 1 : 0;
  return r;
}

// Several keys differ from the members they carry: battle_point goes out as "average_damage", exp
// as "max_damage", map_index as "total_equip", pass_max_map_level as "artifact_count" and is_gm as
// "job". Match a member to its key by this list, not by name.
FormData RankReport::fields() const {
  FormData f = {
      {"token", token},
      {"level", std::to_string(level)},
      {"average_damage", battle_point.toString()},
      {"max_damage", exp.toString()},
      {"kill_monster", std::to_string(history_kill_monster)},
      {"online_time", std::to_string(history_online_time)},
      {"offline_time", std::to_string(history_offline_time)},
      {"total_equip", std::to_string(map_index)},
      {"artifact_count", std::to_string(pass_max_map_level)},
      {"coin", coin.toString()},
      {"diamond", diamond.toString()},
      {"job", std::to_string(is_gm)},
      {"max_auto_map_level", "1"},
  };
  // These 14 fixed fields follow the 13 above, which makes the 27 of the report. FormData is a
  // vector, so the order written here is the order sent.
  for (const char* key : {"kill_boss", "devil_tower_level", "advertise_count", "is_init_job", "vip_level",
                          "advertise_coin", "magic_coin", "lottery_item", "artifact_upgrade_item", "forver_item_1",
                          "forver_item_2", "forver_item_3", "forver_item_4", "device_id"}) {
    f.emplace_back(key, "0");
  }
  return f;
}

void HttpModule::DeclareSettings() {
  Settings::instance().declare(kDeviceLoginPasswordKey, kDeviceLoginPasswordDefault,
                               "six-digit password the device login sends to the game server");
}

// Looked up anew for each login. The retries of a login already under way resend the fields built
// at its start.
std::string HttpModule::DeviceLoginPassword() {
  return Settings::instance().get(kDeviceLoginPasswordKey, kDeviceLoginPasswordDefault);
}

// The order of game key and account is part of the protocol: the other way round, the same
// password would give a different field.
std::string HttpModule::encryptPassword(const std::string& account, const std::string& password) {
  return Crypto::encryptXXTEA(password, GameConst::GameEncryptoKey() + account);
}

void HttpModule::checkGameVersion(SuccessFn onSuccess, FailedFn onFailed) {
  // The version check needs no identity: the device id stays at home.
  get("api/app_version/checkgame/", {{"mac_id", ""}, {"is_test", "0"}}, std::move(onSuccess), std::move(onFailed));
}

void HttpModule::login(const std::string& account, const std::string& password, SuccessFn onSuccess,
                       FailedFn onFailed) {
  // The final false turns retrying off: a server failure or time-out goes to onFailed after the
  // first attempt.
  HttpSession::Instance().login(address("account/user/login/"), loginFields(account, password), std::move(onSuccess),
                                std::move(onFailed), false);
}

// Without callbacks the only result is the session token. A failure that is not tried again ends
// in HttpClient's error log, because there is no onFailed to take it.
void HttpModule::loginDevice() {
  HttpSession::Instance().login(address("account/user/login/"),
                                loginFields(Device::uniqueId(), DeviceLoginPassword()), nullptr, nullptr, true);
}

void HttpModule::loginAccount(const std::string& account, const std::string& password, bool retry,
                              SuccessFn onSuccess, FailedFn onFailed) {
  FormData fields = loginFields(account, password);
  fields.emplace_back("create", "0");
  // The empty address makes the session fill in this login's own address and fields. The true
  // holds them back until the login has succeeded, so a mistyped password does not replace the
  // credentials a 401 logs in with.
  HttpSession::Again again{{}, {}, true};
  HttpSession::Instance().login(address("account/user/login/"), std::move(fields), std::move(onSuccess),
                                std::move(onFailed), retry, HttpInfo::Get, std::move(again));
}

void HttpModule::registerAccount(const std::string& account, const std::string& password, SuccessFn onSuccess,
                                 FailedFn onFailed) {
  // Logging in again is a login of the account, never a second registration.
  FormData again = loginFields(account, password);
  // Only the stored login carries "create"; the registration below is sent without it.
  again.emplace_back("create", "0");
  HttpSession::Instance().login(address("account/user/register/"), loginFields(account, password),
                                std::move(onSuccess), std::move(onFailed), false, HttpInfo::Post,
                                HttpSession::Again{address("account/user/login/"), std::move(again), true});
}

void HttpModule::getServerTime(SuccessFn onSuccess, FailedFn onFailed) {
  // The empty token holds the field's place: the session overwrites it where it stands just before
  // sending, so the field order stays as listed. The other calls with an empty token work the same
  // way.
  authed(HttpInfo::Get, "api/statistic/gettime/", {{"token", ""}}, std::move(onSuccess), std::move(onFailed));
}

void HttpModule::getGameInfo(SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Post, "api/statistic/gameinfo/", {{"token", ""}, {"app_version", "5"}}, std::move(onSuccess),
         std::move(onFailed));
}

void HttpModule::getAdInfo(SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Get, "api/statistic/getAdInfo/", {{"token", ""}}, std::move(onSuccess), std::move(onFailed));
}

void HttpModule::watchAdvertise(int32_t adType, SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Get, "api/statistic/advertise_watch/", {{"token", ""}, {"ad_type", std::to_string(adType)}},
         std::move(onSuccess), std::move(onFailed));
}

void HttpModule::uploadCloudSave(const std::string& content, SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Post, "api/statistic/cloudsave/", {{"token", ""}, {"content", content}, {"type", "2"}},
         std::move(onSuccess), std::move(onFailed));
}

// Base 0 is still sent, as "0", which is not the same request as the overload above, where the
// field is absent.
void HttpModule::uploadCloudSave(const std::string& content, int64_t base, SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Post, "api/statistic/cloudsave/",
         {{"token", ""}, {"content", content}, {"type", "2"}, {"base", std::to_string(base)}}, std::move(onSuccess),
         std::move(onFailed));
}

void HttpModule::mailList(const std::string& device, SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Post, "api/mail/list/", {{"token", ""}, {"device", device}}, std::move(onSuccess),
         std::move(onFailed));
}

void HttpModule::mailClaim(int64_t mailId, const std::string& device, SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Post, "api/mail/claim/", {{"token", ""}, {"mail_id", std::to_string(mailId)}, {"device", device}},
         std::move(onSuccess), std::move(onFailed));
}

// Shares its path and method with the uploads; `type` alone sets the direction, "1" to fetch and
// "2" to store, and the content stays empty here.
void HttpModule::getCloudSave(SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Post, "api/statistic/cloudsave/", {{"token", ""}, {"content", ""}, {"type", "1"}},
         std::move(onSuccess), std::move(onFailed));
}

void HttpModule::rankReport(SuccessFn onSuccess, FailedFn onFailed) {
  const LiveAccount account = liveAccount();
  // This failure is reported before rankReport() returns, unlike a transport failure, which
  // arrives later from the frame loop. A caller must be ready for onFailed to run inside its own
  // call.
  if (!account.player) {
    // Nothing to report before the data manager has made its player.
    if (onFailed) onFailed("no player record");
    return;
  }
  // The token put in here is not final: the session writes the current one over it at sending,
  // which matters when the report has waited for a login.
  rankReport(RankReport::of(sessionToken(), *account.player, account.isGm), std::move(onSuccess),
             std::move(onFailed));
}

// The fields are built during the call, so `report` need not outlive it.
void HttpModule::rankReport(const RankReport& report, SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Get, "api/statistic/rankreport/", report.fields(), std::move(onSuccess), std::move(onFailed));
}

void HttpModule::rankGet(int32_t type, SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Get, "api/statistic/rankget/", {{"token", ""}, {"type", std::to_string(type)}},
         std::move(onSuccess), std::move(onFailed));
}

void HttpModule::activeCode(const std::string& code, int64_t createTime, SuccessFn onSuccess, FailedFn onFailed) {
  authed(HttpInfo::Get, "api/statistic/activecode/",
         {{"token", ""}, {"active_code", code}, {"create_time", std::to_string(createTime)}}, std::move(onSuccess),
         std::move(onFailed));
}

}  // namespace qy
