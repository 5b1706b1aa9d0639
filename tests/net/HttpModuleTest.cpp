/*
 * Drives the HttpModule calls against a loopback server and checks what goes over the wire and
 * what reaches the log and the callers. The fixture points the server address setting at that
 * server and puts a token into the shared DataManager, from which the calls take it. Calls only
 * queue work, so a test issues them, runs frames until the transport is idle, and then reads the
 * recorded requests. Expected passwords are enciphered here with the same key as the login uses.
 */
#include "net/HttpModule.h"

#include <gtest/gtest.h>

#include "NetWorld.h"
#include "core/GameConst.h"
#include "engine/Crypto.h"
#include "engine/Device.h"
#include "engine/Settings.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"

namespace qy::test {
namespace {

// Recorded paths start with a slash, so an expected path is this prefix plus the call's own part,
// as in "/gameapi/app/morvenda/account/user/login/".
const std::string kApp = "/gameapi/app/morvenda/";

class HttpModuleTest : public NetWorld {
 protected:
  void SetUp() override {
    NetWorld::SetUp();
    Device::setDataDir(dir.path());
    GameConst::DeclareSettings();
    HttpModule::DeclareSettings();
    Settings::instance().set("server_url", server.baseUrl());
    // Set directly, so calls carry token=dev-1 without a login having to succeed first.
    DataManager::Instance().token = "dev-1";
  }
  void TearDown() override {
    // The DataManager is a singleton; releasing it keeps the token and player of one test from
    // reaching the next.
    DataManager::Release();
    NetWorld::TearDown();
  }

  // The login key: only the first 16 bytes of the key prefix and the account count.
  static std::string loginKey() { return GameConst::GameEncryptoKey().substr(0, 16); }
};

TEST_F(HttpModuleTest, EveryCallSendsItsMethodPathAndFieldsInOrder) {
  using Fn = std::function<void(HttpModule::SuccessFn, HttpModule::FailedFn)>;
  // One row of the table: how to issue a call and the request it must produce. The fields are an
  // ordered list of pairs, so comparing them checks their order as well as their values.
  struct Call {
    std::string name;
    Fn issue;
    std::string method;
    std::string path;
    FormData fields;
  };
  // Enciphering is repeatable: the same text under the same key gives the same Base64, so the
  // login row can compare it as a plain string.
  const std::string passwd = Crypto::encryptXXTEA("470258", loginKey());
  // The rows are issued in this order and matched to the requests by position. "q+/w==" and "QY
  // 2026" hold characters that form encoding has to escape, so they match only if they survive the
  // round trip, and 1798000000123 does not fit in 32 bits. Uploading and fetching a cloud save
  // share one path and differ by type, "2" against "1", with empty content for the fetch.
  const std::vector<Call> calls = {
      {"checkGameVersion", [](auto s, auto f) { HttpModule::checkGameVersion(s, f); }, "GET",
       "api/app_version/checkgame/", {{"mac_id", ""}, {"is_test", "0"}}},
      {"login", [](auto s, auto f) { HttpModule::login("dev-1", HttpModule::DeviceLoginPassword(), s, f); }, "GET",
       "account/user/login/", {{"account", "dev-1"}, {"passwd", passwd}}},
      {"getServerTime", [](auto s, auto f) { HttpModule::getServerTime(s, f); }, "GET", "api/statistic/gettime/",
       {{"token", "dev-1"}}},
      {"getGameInfo", [](auto s, auto f) { HttpModule::getGameInfo(s, f); }, "POST", "api/statistic/gameinfo/",
       {{"token", "dev-1"}, {"app_version", "5"}}},
      {"getAdInfo", [](auto s, auto f) { HttpModule::getAdInfo(s, f); }, "GET", "api/statistic/getAdInfo/",
       {{"token", "dev-1"}}},
      {"watchAdvertise", [](auto s, auto f) { HttpModule::watchAdvertise(3, s, f); }, "GET",
       "api/statistic/advertise_watch/", {{"token", "dev-1"}, {"ad_type", "3"}}},
      {"uploadCloudSave", [](auto s, auto f) { HttpModule::uploadCloudSave("q+/w==", s, f); }, "POST",
       "api/statistic/cloudsave/", {{"token", "dev-1"}, {"content", "q+/w=="}, {"type", "2"}}},
      {"getCloudSave", [](auto s, auto f) { HttpModule::getCloudSave(s, f); }, "POST", "api/statistic/cloudsave/",
       {{"token", "dev-1"}, {"content", ""}, {"type", "1"}}},
      {"rankGet", [](auto s, auto f) { HttpModule::rankGet(2, s, f); }, "GET", "api/statistic/rankget/",
       {{"token", "dev-1"}, {"type", "2"}}},
      {"activeCode", [](auto s, auto f) { HttpModule::activeCode("QY 2026", 1798000000123LL, s, f); }, "GET",
       "api/statistic/activecode/", {{"token", "dev-1"}, {"active_code", "QY 2026"}, {"create_time", "1798000000123"}}},
  };
  // Sized before any call is issued, because the callbacks write into it by index while the frames
  // run later.
  std::vector<std::string> replies(calls.size());
  int failures = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    // The index is captured by value: the loop has moved on by the time a reply arrives.
    calls[i].issue([&replies, i](const std::string& body) { replies[i] = body; },
                   [&failures](const std::string&) { ++failures; });
  }
  ASSERT_TRUE(runUntilIdle());
  EXPECT_EQ(failures, 0);

  auto seen = server.requests();
  // Has to stop the test on a mismatch, since the loop below indexes both lists with the same i.
  ASSERT_EQ(seen.size(), calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(calls[i].name);
    EXPECT_EQ(seen[i].method, calls[i].method);
    EXPECT_EQ(seen[i].path, kApp + calls[i].path);
    EXPECT_EQ(seen[i].fields, calls[i].fields);
    // The reply goes to the caller unchanged (the server echoes the request line).
    EXPECT_EQ(replies[i].substr(0, replies[i].find('\n')), seen[i].method + " " + seen[i].target);
    // Every field is followed by "&", the last one included, so a query reads "token=dev-1&".
    if (calls[i].method == "GET") {
      EXPECT_TRUE(seen[i].query.ends_with("&")) << seen[i].query;
    }
  }
  // Only the login carries the device's account; the log masks it, the password and the token.
  for (size_t i = 0; i < seen.size(); ++i)
    if (calls[i].name != "login") {
      EXPECT_EQ(seen[i].target.find("account="), std::string::npos) << seen[i].target;
    }
  const std::string log = logged();
  EXPECT_EQ(log.find("dev-1"), std::string::npos) << log;
  EXPECT_EQ(log.find(Device::uniqueId()), std::string::npos) << log;
  // The names stay readable in the log and only the values are replaced, as in "token=hidden&";
  // the searches above show that the real values are absent.
  for (const std::string key : {"mac_id", "account", "passwd", "token"})
    EXPECT_NE(log.find(key + "=hidden&"), std::string::npos) << key;
}

// Three logins separate the two inputs: the first and second differ only in account and must give
// the same passwd, the first and third differ only in password and must not.
TEST_F(HttpModuleTest, TheLoginPasswordIsXxteaUnderTheKeyPrefixAsBase64) {
  HttpModule::login("dev-1", "470258", nullptr, nullptr);
  HttpModule::login("another-device-with-a-long-name", "470258", nullptr, nullptr);
  HttpModule::login("dev-1", "123456", nullptr, nullptr);
  ASSERT_TRUE(runUntilIdle());
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  const std::string passwd = seen[0].field("passwd");
  auto plain = Crypto::decryptXXTEA(passwd, loginKey());
  // Deciphering gives an empty optional on failure, so this must stop the test before the next
  // line dereferences it.
  ASSERT_TRUE(plain) << passwd;
  EXPECT_EQ(std::string(plain->begin(), plain->end()), "470258");
  // Only the first 16 key characters count, and the 32-character prefix fills them.
  EXPECT_EQ(seen[1].field("passwd"), passwd);
  EXPECT_NE(seen[2].field("passwd"), passwd);
  EXPECT_EQ(seen[1].field("account"), "another-device-with-a-long-name");
}

TEST_F(HttpModuleTest, TheDeviceLoginPasswordIsASetting) {
  EXPECT_EQ(HttpModule::DeviceLoginPassword(), "470258");
  // The password is read from the settings at each call, so a change applies without declaring
  // them again.
  Settings::instance().set("device_login_password", "135790");
  EXPECT_EQ(HttpModule::DeviceLoginPassword(), "135790");
}

// The report's fixed fields, each "0", after the thirteen that carry values.
FormData withZeroTail(FormData head) {
  // The order and the spelling of these fourteen keys are part of the expected request. They are
  // appended to a copy of the caller's thirteen, which makes 27.
  for (const char* key : {"kill_boss", "devil_tower_level", "advertise_count", "is_init_job", "vip_level",
                          "advertise_coin", "magic_coin", "lottery_item", "artifact_upgrade_item", "forver_item_1",
                          "forver_item_2", "forver_item_3", "forver_item_4", "device_id"})
    head.emplace_back(key, "0");
  return head;
}

// Several values travel under other names: battle_point as average_damage, exp as max_damage,
// map_index as total_equip, pass_max_map_level as artifact_count and is_gm as job. The test fills
// the report by hand, so it needs no player.
TEST_F(HttpModuleTest, TheRankReportSendsTwentySevenFieldsWithTheFixedZerosLast) {
  RankReport report;
  report.token = "dev-1";
  report.level = 3;
  report.battle_point = BigInteger::fromString("-5");
  // Larger than any 64-bit integer, so it arrives intact only if the number is written out from
  // BigInteger directly.
  report.exp = BigInteger::fromString("99999999999999999999");
  report.history_kill_monster = 1;
  report.history_online_time = 2;
  report.history_offline_time = 3;
  report.map_index = 21;
  report.pass_max_map_level = 20;
  report.coin = BigInteger::fromString("0");
  report.diamond = BigInteger::fromString("7");
  report.is_gm = 0;
  HttpModule::rankReport(report, nullptr, nullptr);
  ASSERT_TRUE(runUntilIdle());
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, kApp + "api/statistic/rankreport/");
  EXPECT_EQ(seen[0].fields, withZeroTail({{"token", "dev-1"},
                                          {"level", "3"},
                                          {"average_damage", "-5"},
                                          {"max_damage", "99999999999999999999"},
                                          {"kill_monster", "1"},
                                          {"online_time", "2"},
                                          {"offline_time", "3"},
                                          {"total_equip", "21"},
                                          {"artifact_count", "20"},
                                          {"coin", "0"},
                                          {"diamond", "7"},
                                          {"job", "0"},
                                          {"max_auto_map_level", "1"}}));
  EXPECT_EQ(seen[0].fields.size(), 27u);
}

// The overload without a report builds one from the DataManager: the token, the player's record
// and the GM flag.
TEST_F(HttpModuleTest, TheRankReportOfTheLivePlayerReadsItsRecord) {
  DataManager& data = DataManager::Instance();
  // The DataManager owns the player; the reference below stays valid because the player is not
  // replaced during the test.
  data.player = PlyPlayer::Create();
  PlyPlayer& p = *data.player;
  p.level = 42;
  p.battle_point = BigInteger::fromString("123456789012345678901234567890");
  p.exp = BigInteger::fromString("98765");
  p.history_kill_monster = 7001;
  p.history_online_time = 3600;
  p.history_offline_time = 86400;
  p.pass_max_map_level = 12;
  p.coin = BigInteger::fromString("5000000000000");
  p.diamond = BigInteger::fromString("321");
  // This flag comes from the game info rather than the player, and is expected as job "1".
  data.gameInfo.is_gm = 1;

  HttpModule::rankReport(nullptr, nullptr);
  ASSERT_TRUE(runUntilIdle());
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, kApp + "api/statistic/rankreport/");
  // The map index is asked of the player, as the test never sets it. max_auto_map_level is "1"
  // here as in the hand-filled report, though neither test supplies it.
  EXPECT_EQ(seen[0].fields, withZeroTail({{"token", "dev-1"},
                                          {"level", "42"},
                                          {"average_damage", "123456789012345678901234567890"},
                                          {"max_damage", "98765"},
                                          {"kill_monster", "7001"},
                                          {"online_time", "3600"},
                                          {"offline_time", "86400"},
                                          {"total_equip", std::to_string(p.getMapIndex())},
                                          {"artifact_count", "12"},
                                          {"coin", "5000000000000"},
                                          {"diamond", "321"},
                                          {"job", "1"},
                                          {"max_auto_map_level", "1"}}));
}

TEST_F(HttpModuleTest, ABaseAddressWithoutTheFinalSlashStillReachesTheCall) {
  std::string base = server.baseUrl();
  // The server's own address ends in a slash; dropping it leaves the join to the module.
  base.pop_back();
  Settings::instance().set("server_url", base);
  std::string reply;
  HttpModule::getServerTime([&](const std::string& body) { reply = body; }, nullptr);
  ASSERT_TRUE(runUntilIdle());
  // The echoed request line shows the whole target, so a missing or doubled slash at the join
  // would change it.
  EXPECT_EQ(reply, "GET " + kApp + "api/statistic/gettime/?token=dev-1&\n");
}

}  // namespace
}  // namespace qy::test
