#pragma once
// The game-server calls, one operation each. Every call goes to GameConst::CenterAppPath()
// followed by its path; the reply text goes unchanged to onSuccess and the transport's error
// text to onFailed (callers parse the replies). `token` is the session token of the last
// login (sessionToken() of player/LiveAccount.h, shown as DataManager::token); the calls that
// act for the account go through HttpSession, which fills it in when they go out and logs in
// again once when one answers 401.
//
//   call                 method  path                              fields, in order
//   checkGameVersion     GET     api/app_version/checkgame/        mac_id (empty), is_test
//   login                GET     account/user/login/               account, passwd
//   getServerTime        GET     api/statistic/gettime/            token                   (session)
//   getGameInfo          POST    api/statistic/gameinfo/           token, app_version      (session)
//   getAdInfo            GET     api/statistic/getAdInfo/          token                   (session)
//   watchAdvertise       GET     api/statistic/advertise_watch/    token, ad_type          (session)
//   uploadCloudSave      POST    api/statistic/cloudsave/          token, content, type=2  (session)
//   getCloudSave         POST    api/statistic/cloudsave/          token, content="", type=1 (session)
//   rankReport           GET     api/statistic/rankreport/         the 27 fields of RankReport (session)
//   rankGet              GET     api/statistic/rankget/            token, type             (session)
//   activeCode           GET     api/statistic/activecode/         token, active_code, create_time (session)
// and the calls of a served game, ours beside the description's:
//   loginAccount         GET     account/user/login/               account, passwd, create=0
//   registerAccount      POST    account/user/register/            account, passwd
//   uploadCloudSave      POST    api/statistic/cloudsave/          token, content, type=2, base (session)
//   mailList             POST    api/mail/list/                    token, device           (session)
//   mailClaim            POST    api/mail/claim/                   token, mail_id, device  (session)
#include <cstdint>
#include <string>

#include "engine/BigInteger.h"
#include "net/HttpClient.h"

namespace qy {

class PlyPlayer;

// The values of a rank report, taken from the player record and the game info.
struct RankReport {
  std::string token;
  int32_t level = 0;
  BigInteger battle_point;
  BigInteger exp;
  int32_t history_kill_monster = 0;
  int32_t history_online_time = 0;
  int32_t history_offline_time = 0;
  int32_t map_index = 0;
  int32_t pass_max_map_level = 0;
  BigInteger coin;
  BigInteger diamond;
  int32_t is_gm = 0;

  static RankReport of(const std::string& token, const PlyPlayer& player, bool isGm);
  // The request fields in the order the server reads them, `token` first; the fixed "0"
  // fields come last.
  FormData fields() const;
};

class HttpModule {
 public:
  using SuccessFn = HttpClient::SuccessFn;
  using FailedFn = HttpClient::FailedFn;

  // Declares the setting "device_login_password" (default "470258").
  static void DeclareSettings();
  // The six-digit password the device login sends.
  static std::string DeviceLoginPassword();
  // The `passwd` field of a login: XXTEA of the password under GameEncryptoKey + account (its
  // first 16 bytes), as Base64.
  static std::string encryptPassword(const std::string& account, const std::string& password);

  static void checkGameVersion(SuccessFn onSuccess, FailedFn onFailed);
  static void login(const std::string& account, const std::string& password, SuccessFn onSuccess, FailedFn onFailed);
  // The device login of the start-up: the device id with the device password, tried again
  // with back-off when the server fails (HttpSession); its reply starts the session.
  static void loginDevice();
  // The login of a player's own account: never creates one (status 22 when there is none).
  // A refused one leaves the session as it was. `retry` as the device login's.
  static void loginAccount(const std::string& account, const std::string& password, bool retry, SuccessFn onSuccess,
                           FailedFn onFailed);
  // A new account of the player's own (status 23 when the name is taken); its reply starts the
  // session as a login's does, and a session that expires logs into it again.
  static void registerAccount(const std::string& account, const std::string& password, SuccessFn onSuccess,
                              FailedFn onFailed);
  static void getServerTime(SuccessFn onSuccess, FailedFn onFailed);
  static void getGameInfo(SuccessFn onSuccess, FailedFn onFailed);
  static void getAdInfo(SuccessFn onSuccess, FailedFn onFailed);
  static void watchAdvertise(int32_t adType, SuccessFn onSuccess, FailedFn onFailed);
  static void uploadCloudSave(const std::string& content, SuccessFn onSuccess, FailedFn onFailed);
  // The upload that replaces upload `base` (0: the cloud holds none): refused with code 9 when
  // the cloud moved on since.
  static void uploadCloudSave(const std::string& content, int64_t base, SuccessFn onSuccess, FailedFn onFailed);
  // `device` names this data folder to the server: the list tells the mails it took from those
  // another device of the account took, and the same claim asked again from it is answered the
  // same reward.
  static void mailList(const std::string& device, SuccessFn onSuccess, FailedFn onFailed);
  static void mailClaim(int64_t mailId, const std::string& device, SuccessFn onSuccess, FailedFn onFailed);
  static void getCloudSave(SuccessFn onSuccess, FailedFn onFailed);
  // Reports the live player (player/LiveAccount.h).
  static void rankReport(SuccessFn onSuccess, FailedFn onFailed);
  static void rankReport(const RankReport& report, SuccessFn onSuccess, FailedFn onFailed);
  static void rankGet(int32_t type, SuccessFn onSuccess, FailedFn onFailed);
  static void activeCode(const std::string& code, int64_t createTime, SuccessFn onSuccess, FailedFn onFailed);
};

}  // namespace qy
