// The game-server calls over real HTTP on loopback, on both engines.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "ServerWorld.h"
#include "core/GameConst.h"

namespace qy {
namespace {

using test::Engine;
using test::Fields;
using test::RunningServer;

// Starts a real server over a test database, sends it the game's HTTP calls and compares the JSON
// replies, at times looking into the store behind them. Most calls carry the session token that a
// login returned, so a test logs in or opens a session first. The parameterised tests run once for
// each storage engine, while the rate limits and the default key are tested once. Replies are
// parsed by one helper, and a second one reduces a reply to its code.
rapidjson::Document json(const std::string& text) {
  rapidjson::Document d;
  d.Parse(text.c_str());
  return d;
}

// Gives -1 for a body that isn't an object or has no integer code, so an unexpected reply fails a
// comparison instead of tripping the parser's assertions.
int64_t codeOf(const test::HttpResult& r) {
  auto d = json(r.body);
  return d.IsObject() && d.HasMember("code") && d["code"].IsInt64() ? d["code"].GetInt64() : -1;
}

// Figures travel as text, so a battle point may have more digits than any integer type holds.
Fields rankReport(const std::string& token, const std::string& battlePoint, const std::string& level = "1") {
  Fields f = {{"token", token}, {"level", level},      {"average_damage", battlePoint}, {"max_damage", "100"},
              {"kill_monster", "5"}, {"online_time", "60"}, {"offline_time", "0"},          {"total_equip", "3"},
              {"artifact_count", "2"}, {"coin", "77"},      {"diamond", "8"},               {"job", "0"},
              {"max_auto_map_level", "1"}};
  // Fields the tests don't look at are still sent, as zeros, to make the report complete.
  for (const char* k : {"kill_boss", "devil_tower_level", "advertise_count", "is_init_job", "vip_level",
                        "advertise_coin", "magic_coin", "lottery_item", "artifact_upgrade_item", "forver_item_1",
                        "forver_item_2", "forver_item_3", "forver_item_4", "device_id"})
    f.emplace_back(k, "0");
  return f;
}

class ApiTest : public ::testing::TestWithParam<Engine> {
 protected:
  // Declared before the server so that it is destroyed after it: the server stops while its
  // storage still exists.
  test::TestDatabase db{GetParam()};
  std::unique_ptr<RunningServer> server;
  void SetUp() override {
    // An engine that isn't available skips the test, and the server pointer then stays null.
    if (!db.ready()) GTEST_SKIP();
    server = std::make_unique<RunningServer>(db.url());
    ASSERT_GT(server->port(), 0);
  }
  // The password is sent in the form gamePasswd makes from account and password together, so both
  // are needed here.
  test::HttpResult login(const std::string& account, const std::string& password) {
    return server->get("account/user/login/", {{"account", account}, {"passwd", test::gamePasswd(account, password)}});
  }
};

TEST_P(ApiTest, TheFirstLoginCreatesTheAccountAndLaterOnesCheckItsPassword) {
  auto first = json(login("hero", "secret1").body);
  ASSERT_TRUE(first.IsObject());
  EXPECT_EQ(first["status"].GetInt(), 0);
  // A session token of 256 random bits, not the account name; every login a new one.
  const std::string token = first["data"]["token"].GetString();
  EXPECT_EQ(token.size(), 64u);
  // No character outside lowercase hex; 64 such digits carry the 256 bits.
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  auto second = json(login("hero", "secret1").body);
  EXPECT_EQ(second["status"].GetInt(), 0);
  EXPECT_NE(second["data"]["token"].GetString(), token);
  // A known account with a wrong password is refused with 21 and not created anew.
  EXPECT_EQ(json(login("hero", "secret2").body)["status"].GetInt(), 21);
  // Statuses the game's login view shows.
  EXPECT_EQ(json(login("short", "12345").body)["status"].GetInt(), 14);
  // An empty account answers 11 and a missing password 13, so the game can tell them apart.
  EXPECT_EQ(json(server->get("account/user/login/", {{"account", ""}, {"passwd", "x"}}).body)["status"].GetInt(), 11);
  EXPECT_EQ(json(server->get("account/user/login/", {{"account", "hero"}}).body)["status"].GetInt(), 13);
  // The password is kept as an Argon2id hash, never as sent.
  auto stored = server->store().findAccount("hero")->passwordHash;
  EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
  EXPECT_EQ(stored.find("secret1"), std::string::npos);
  // The hash verifies against the plain password, not against the form in which it was sent.
  EXPECT_TRUE(server::Api::checkPassword("secret1", stored));
  // The login refused for its five-character password must not have created the account.
  EXPECT_FALSE(server->store().findAccount("short"));
}

TEST_P(ApiTest, AnswersTheStartChainWithTheKeysTheGameReads) {
  ASSERT_EQ(codeOf(login("dev", "470258")), -1);  // a login answers with status, not code
  const std::string dev = server->login("dev");
  auto version = json(server->get("api/app_version/checkgame/", {{"mac_id", "dev"}, {"is_test", "0"}}).body);
  EXPECT_EQ(version["code"].GetInt(), 0);
  EXPECT_STREQ(version["app_version"].GetString(), "5");
  EXPECT_TRUE(version["tap_game_url"].IsString());

  auto info = json(server->post("api/statistic/gameinfo/", {{"token", dev}, {"app_version", "5"}}).body);
  // The type matters as well as the key: these must be JSON integers and those in the next list
  // strings.
  for (const char* k : {"open_ad", "open_ad_ios", "qq_state", "qq_state_ios", "is_gm", "tapad_percent",
                        "tap_score_state", "tap_score_map_id", "ios_active_code", "server_time"})
    EXPECT_TRUE(info[k].IsInt()) << k;
  for (const char* k : {"topon_app_id", "topon_app_key", "topon_app_placement", "qq_url"})
    EXPECT_TRUE(info[k].IsString()) << k;
  EXPECT_EQ(info["is_gm"].GetInt(), 0);
  ASSERT_TRUE(server->store().setGm("dev", true));
  // The flag is read from the store on each call, so a change shows without a new login.
  EXPECT_EQ(json(server->post("api/statistic/gameinfo/", {{"token", dev}}).body)["is_gm"].GetInt(), 1);

  auto ad = json(server->get("api/statistic/getAdInfo/", {{"token", dev}}).body);
  EXPECT_EQ(ad["code"].GetInt(), 0);
  // The first account in a fresh database gets uid 1.
  EXPECT_EQ(ad["uid"].GetInt(), 1);
  EXPECT_TRUE(ad["name"].IsString());
  EXPECT_EQ(ad["advertise_count"].GetInt(), 0);
  auto watched = json(server->get("api/statistic/advertise_watch/", {{"token", dev}, {"ad_type", "2"}}).body);
  // The reply already includes the view being reported, and the next query shows it in the total.
  EXPECT_EQ(watched["advertise_count"].GetInt(), 1);
  EXPECT_EQ(json(server->get("api/statistic/getAdInfo/", {{"token", dev}}).body)["total_watch_count"].GetInt(), 1);

  auto time = json(server->get("api/statistic/gettime/", {{"token", dev}}).body);
  ASSERT_TRUE(time["time"].IsInt());  // within 32 bits
  // A time in seconds lies above this bound; in milliseconds it would not fit the 32-bit test
  // above.
  EXPECT_GT(time["time"].GetInt(), 1700000000);
}

TEST_P(ApiTest, CloudSaveKeepsOneTextPerAccountWithinItsLimit) {
  const std::string dev = server->login("dev");
  const std::string path = "api/statistic/cloudsave/";
  // Type 1 reads and type 2 writes. Reading before anything was saved answers 7.
  EXPECT_EQ(codeOf(server->post(path, {{"token", dev}, {"content", ""}, {"type", "1"}})), 7);
  EXPECT_EQ(codeOf(server->post(path, {{"token", dev}, {"content", "U2F2ZQ=="}, {"type", "2"}})), 0);
  auto read = json(server->post(path, {{"token", dev}, {"content", ""}, {"type", "1"}}).body);
  EXPECT_STREQ(read["content"].GetString(), "U2F2ZQ==");
  // Up to 512 KiB of save text. A save text is Base64: its "+" and "/" travel percent-encoded,
  // so the body is a little larger than the text.
  struct Size {
    size_t bytes;
    // The limit itself is still accepted; one KiB more is refused with 413.
    int status;
  } sizes[] = {{8 * 1024, 200}, {100 * 1024, 200}, {512 * 1024, 200}, {513 * 1024, 413}};
  // What the server should hold now. It changes only after an accepted save, so the refused one
  // must leave the 512 KiB text in place.
  std::string kept = "U2F2ZQ==";
  for (const Size& c : sizes) {
    SCOPED_TRACE(c.bytes);
    std::string text;
    static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Seven shares no factor with 64, so the steps visit all 64 characters, "+" and "/" included.
    // Those two grow to three bytes each when encoded, which turns 512 KiB of text into 544 KiB.
    for (size_t i = 0; text.size() < c.bytes; ++i) text += kBase64[(i * 7) % 64];
    EXPECT_EQ(server->post(path, {{"token", dev}, {"content", text}, {"type", "2"}}).status, c.status);
    if (c.status == 200) kept = text;
    auto back = json(server->post(path, {{"token", dev}, {"content", ""}, {"type", "1"}}).body);
    ASSERT_TRUE(back.IsObject());
    // Compared as a boolean so that a failure doesn't print half a megabyte of text.
    EXPECT_TRUE(back["content"].GetString() == kept) << "the stored text differs";
  }
}

TEST_P(ApiTest, RankListsTheRegionWithEveryKeyTheRankScreenReads) {
  server::ApiConfig config = RunningServer::quiet();
  config.regionSize = 2;
  RunningServer small(db.url(), config);  // the same storage, regions of two accounts
  std::map<std::string, std::string> token;
  // The order of the logins fixes the uids: a and b get 1 and 2 and fill the first region, c gets
  // 3 and opens the second.
  for (const char* a : {"a", "b", "c"}) {
    token[a] = small.login(a);
    // Forty nines are far beyond 64 bits, so the figure has to be stored without passing through
    // an integer type.
    EXPECT_EQ(codeOf(small.get("api/statistic/rankreport/", rankReport(token[a], std::string(40, '9')))), 0);
  }
  // Leading zeros are dropped: the stored value is the number.
  EXPECT_EQ(codeOf(small.get("api/statistic/rankreport/", rankReport(token["a"], "000123", "7"))), 0);

  auto list = json(small.get("api/statistic/rankget/", {{"token", token["a"]}, {"type", "1"}}).body);
  ASSERT_TRUE(list.IsObject());
  EXPECT_EQ(list["code"].GetInt(), 0);
  EXPECT_STREQ(list["self_uid"].GetString(), "1");
  EXPECT_EQ(list["group_count"].GetInt(), 2);
  EXPECT_EQ(list["server_index"].GetInt(), 1);
  ASSERT_EQ(list["data_array"].Size(), 2u);
  // The first entry is a's, though b reported a far larger figure, so the list isn't sorted by
  // that figure.
  const auto& mine = list["data_array"][0];
  EXPECT_STREQ(mine["uid"].GetString(), "1");
  EXPECT_STREQ(mine["average_damage"].GetString(), "123");
  EXPECT_STREQ(mine["level"].GetString(), "7");
  for (const char* k : {"max_damage", "kill_monster", "online_time", "offline_time", "total_equip", "artifact_count"})
    EXPECT_TRUE(mine[k].IsString()) << k;
  // Who is a GM is not the other players' business.
  EXPECT_FALSE(mine.HasMember("job"));

  auto third = json(small.get("api/statistic/rankget/", {{"token", token["c"]}, {"type", "1"}}).body);
  // The third account sees only its own region, with itself as the single entry.
  EXPECT_EQ(third["server_index"].GetInt(), 2);
  ASSERT_EQ(third["data_array"].Size(), 1u);
  EXPECT_STREQ(third["data_array"][0]["uid"].GetString(), "3");
}

// 50 redemptions of `code` sent at the same instant, the n-th with the session token(n): how
// many replies carried each code.
std::map<int64_t, int> redeemAtOnce(const RunningServer& server, const std::string& code,
                                    const std::function<std::string(int)>& token) {
  // Guards the outcome map alone. The token function runs outside the lock on all threads at once,
  // so it may only read shared data.
  std::mutex mutex;
  std::map<int64_t, int> outcomes;
  std::vector<std::thread> threads;
  for (int i = 0; i < 50; ++i)
    threads.emplace_back([&, i] {
      auto r = server.get("api/statistic/activecode/", {{"token", token(i)}, {"active_code", code}, {"create_time", "1"}});
      // Taken after the reply has arrived; holding it during the request would send the
      // redemptions one by one.
      std::lock_guard lock(mutex);
      ++outcomes[codeOf(r)];
    });
  // The threads write to locals of this function, so all must end before it returns.
  for (auto& t : threads) t.join();
  return outcomes;
}

TEST_P(ApiTest, FiftySimultaneousRedemptionsOfOneCodeByOneAccountSpendOneUse) {
  const std::string dev = server->login("dev");
  // The 1 after the reward text is the number of uses the code has.
  ASSERT_TRUE(server->store().addCode("ONCE", R"([{"type":1,"model_id":6001,"count":100}])", 1, std::nullopt));
  // Every reply names the reward (the game pays it once); the code's one use is spent once.
  auto outcomes = redeemAtOnce(*server, "ONCE", [&](int) { return dev; });
  // One key with count 50: no request failed, not even those that lost the race for the single
  // use.
  EXPECT_EQ(outcomes, (std::map<int64_t, int>{{0, 50}}));
  EXPECT_EQ(server->store().codeUses("ONCE"), 1);
}

TEST_P(ApiTest, ACodeOfTenUsesRedeemedByFiftyAccountsAtOncePaysTen) {
  std::vector<std::string> tokens;
  for (int i = 0; i < 50; ++i) {
    // Accounts go straight into the store with a dummy hash, because their sessions are opened
    // below without a password.
    ASSERT_TRUE(server->store().createAccount('p' + std::to_string(i), "h", 1));
    tokens.push_back(test::openSession(server->store(), 'p' + std::to_string(i), std::time(nullptr)));
  }
  ASSERT_TRUE(server->store().addCode("TEN", R"([{"type":1,"model_id":6001,"count":1}])", 10, std::nullopt));
  // Each request uses another account, so none is a repeat and each needs a use of its own.
  auto outcomes = redeemAtOnce(*server, "TEN", [&](int i) { return tokens[static_cast<size_t>(i)]; });
  EXPECT_EQ(outcomes, (std::map<int64_t, int>{{0, 10}, {5, 40}}));  // ten rewards, 40 "used up"
  EXPECT_EQ(server->store().codeUses("TEN"), 10);
}

TEST_P(ApiTest, GiftCodeRepliesCarryTheKeyAndTheRewardTextAgainOnARepeat) {
  const std::string dev = server->login("dev");
  ASSERT_TRUE(server->store().addCode("GIFT", R"([{"type":1,"model_id":6001,"count":3}])", 1, std::nullopt));
  Fields redeem = {{"token", dev}, {"active_code", "GIFT"}, {"create_time", "1700000000"}};
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A reply lost on the way costs nothing: asking again answers the same reward.
    auto paid = json(server->get("api/statistic/activecode/", redeem).body);
    EXPECT_EQ(paid["code"].GetInt(), 0);
    EXPECT_STREQ(paid["key"].GetString(), "GIFT");
    EXPECT_STREQ(paid["reward"].GetString(), R"([{"type":1,"model_id":6001,"count":3}])");
  }
  // Two paid replies, but the repeat by the same account took no second use.
  EXPECT_EQ(server->store().codeUses("GIFT"), 1);
  // Index 1 is the code field, so the order of the list above matters. An unknown code answers 3.
  redeem[1].second = "NOPE";
  EXPECT_EQ(codeOf(server->get("api/statistic/activecode/", redeem)), 3);
}

// Runs each parameterised test on both engines and names the engine in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, ApiTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), test::engineName);

TEST(ApiConfig, TheLoginKeyDefaultsToTheGamesOwn) {
  // The default and the game's constant are defined apart; this notices when one changes without
  // the other.
  EXPECT_EQ(server::ApiConfig{}.encryptoKey, GameConst::GameEncryptoKey());
}

TEST(RateLimits, AnAccountOrAnAddressThatAsksTooFastIsAnswered429AndOthersAreServed) {
  test::TestDatabase db(Engine::Sqlite);
  server::ApiConfig config;
  // With almost no refill, the burst alone decides how many requests pass, which makes the counts
  // below exact.
  config.accountRate = 0.01;  // bursts of 10, hardly refilled while the test runs
  config.addressRate = 1000;  // bursts of 2000
  RunningServer server(db.url(), config);
  const std::string busy = server.login("busy"), calm = server.login("calm");
  const std::string busyAgain = server.login("busy");  // a second session of the same account
  int ok = 0, limited = 0;
  for (int i = 0; i < 15; ++i) {
    // The two sessions take turns: 8 requests from one and 7 from the other, all drawn from one
    // budget of 10.
    int s = server.get("api/statistic/getAdInfo/", {{"token", i % 2 ? busy : busyAgain}}).status;
    (s == 200 ? ok : s == 429 ? limited : ok)++;
  }
  // The account is counted, whichever of its sessions asks.
  EXPECT_EQ(ok, 10);
  EXPECT_EQ(limited, 5);
  EXPECT_EQ(server.get("api/statistic/getAdInfo/", {{"token", calm}}).status, 200);
  // Naming the busy account without its session spends nothing of its budget and gets nothing.
  EXPECT_EQ(server.get("api/statistic/getAdInfo/", {{"token", "busy"}}).status, 401);

  server::ApiConfig strict = RunningServer::quiet();
  strict.addressRate = 0.01;  // bursts of 10, one address for every account
  RunningServer one(db.url(), strict);
  // This call answers without a known session. Ten different tokens still share one address and
  // use up its burst.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(one.get("api/statistic/gettime/", {{"token", std::to_string(i)}}).status, 200);
  auto refused = one.get("api/statistic/gettime/", {{"token", "new"}});
  EXPECT_EQ(refused.status, 429);
  // The refusal carries 429 in its JSON body as well as in the HTTP status.
  EXPECT_EQ(codeOf(refused), 429);
}

}  // namespace
}  // namespace qy
