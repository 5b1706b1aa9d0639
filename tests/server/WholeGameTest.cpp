// The game and the server programs together, as a player runs them.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <ctime>
#include <fstream>

#include "ServerWorld.h"
#include "app/GameProcess.h"

namespace qy {
namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

TEST(WholeGame, PlaysAgainstTheServerReportsItsRankAndRedeemsAGiftCodeOnce) {
  test::TempDir dir;
  const std::string db = "sqlite:" + dir.file("server.db");
  test::ServerProcess server(db);
  ASSERT_GT(server.port(), 0);
  const std::string data = dir.file("game");

  // Through the start chain into the lobby, long enough for the half-minute rank report, then
  // the rank screen from the character screen's button: the only player of the region is first.
  const std::string shot = dir.file("rank.png");
  auto run = test::runGame({"--headless", "--data-dir", data, "--server", server.baseUrl(), "--script", "-"},
                           "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UILobby\n"
                           "click UIOffline ContentRoot/ConfirmBtn\nwait 31\n"
                           "click UIPlayer ContentRoot/OpenRankBtn\nwait 1\nexpect-open UIRank\n"
                           "expect-text UIRank ContentRoot/MyRank 我的排名：1\n"
                           "expect-text UIRank ContentRoot/MyId 我的ID：1\n"
                           "expect-text UIRank ContentRoot/GroupCount 大区人数：1人\n"
                           "click UIRank ContentRoot/OpenMapLevelRankBtn\n"
                           "expect-text UIRank ContentRoot/MyRank 我的排名：1\n"
                           "screenshot " + shot + "\nquit\n");
  ASSERT_EQ(run.code, 0) << run.out;

  // The device login made the account; the report landed in its row.
  const std::string account = readText(data + "/device_id");
  ASSERT_FALSE(account.empty());
  {
    server::Store store(db);
    auto me = store.findAccount(account);
    ASSERT_TRUE(me);
    auto row = store.rankOf(me->uid);
    ASSERT_TRUE(row) << "no rank report arrived";
  }
  auto [topCode, top] = test::runServerCommand({"top", "1", "--database", db});
  EXPECT_EQ(topCode, 0);
  EXPECT_NE(top.find("1\t1\t" + account), std::string::npos) << top;

  // A code added by the admin command pays once, then is refused, for the game's account.
  auto [addCode, added] = test::runServerCommand(
      {"code", "add", "WELCOME", "--reward", R"([{"type":1,"model_id":6001,"count":500}])", "--uses", "100", "--database", db});
  ASSERT_EQ(addCode, 0) << added;
  test::RunningServer probe(db);  // a second server on the same storage answers the same
  const std::string token = test::openSession(probe.store(), account, std::time(nullptr));
  test::Fields redeem = {{"token", token}, {"active_code", "WELCOME"}, {"create_time", "1"}};
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto r = probe.get("api/statistic/activecode/", redeem);
    rapidjson::Document d;
    d.Parse(r.body.c_str());
    ASSERT_TRUE(d.IsObject()) << r.body;
    EXPECT_EQ(d["code"].GetInt(), 0) << r.body;  // the same reward again; the game pays once
  }
  EXPECT_EQ(probe.store().codeUses("WELCOME"), 1);
  EXPECT_EQ(server.stop(), 0);  // SIGTERM ends it cleanly
}

// A code stored before rewards were checked names an item the game does not have: the game's
// redemption spends nothing and pays nothing, a good code pays once however often it is asked.
TEST(WholeGame, ACodeTheGameCannotPayIsRefusedWithoutSpendingAUseAndAGoodOnePaysOnce) {
  test::TempDir dir;
  const std::string db = "sqlite:" + dir.file("server.db");
  {
    server::Store store(db);
    ASSERT_TRUE(store.addCode("BROKEN", R"([{"type":1,"model_id":1,"count":500}])", 5, std::nullopt));
    ASSERT_TRUE(store.addCode("GOOD", R"([{"type":1,"model_id":6000,"count":77}])", 5, std::nullopt));
  }
  test::ServerProcess server(db);
  ASSERT_GT(server.port(), 0);
  const std::string redeem = "click UIPlayer ContentRoot/OpenActiveCodeBtn\nexpect-open UIActiveCode\n"
                             "type UIActiveCode ContentRoot/CodeInput ";
  auto run = test::runGame({"--headless", "--data-dir", dir.file("game"), "--server", server.baseUrl(), "--script", "-"},
                           "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UILobby\n"
                           "click UIOffline ContentRoot/ConfirmBtn\n" +
                               redeem + "BROKEN\nclick UIActiveCode ContentRoot/GetRewardBtn\nwait 1\nprint-player\n" +
                               "type UIActiveCode ContentRoot/CodeInput GOOD\nclick UIActiveCode ContentRoot/GetRewardBtn\n"
                               "wait 1\nclick UIActiveCode ContentRoot/GetRewardBtn\nwait 1\nprint-player\nquit\n");
  ASSERT_EQ(run.code, 0) << run.out;
  // Two player lines: after the broken code, after the good one.
  std::vector<rapidjson::Document> players;
  for (size_t at = 0; (at = run.out.find("{\"", at)) != std::string::npos;) {
    size_t end = run.out.find('\n', at);
    players.emplace_back().Parse(run.out.substr(at, end - at).c_str());
    if (!players.back().IsObject() || !players.back().HasMember("diamond")) players.pop_back();
    at = end;
  }
  ASSERT_EQ(players.size(), 2u) << run.out;
  auto codes = [](const rapidjson::Document& p) {
    std::string out;
    if (p.HasMember("active_code_array") && p["active_code_array"].IsArray())
      for (const auto& c : p["active_code_array"].GetArray()) out += std::string(c.GetString()) + ";";
    return out;
  };
  auto diamonds = [](const rapidjson::Document& p) -> long long {
    const auto& d = p["diamond"];
    return d.IsString() ? std::stoll(d.GetString()) : d.IsInt64() ? d.GetInt64() : -1;
  };
  EXPECT_EQ(codes(players[0]), "");
  EXPECT_EQ(codes(players[1]), "GOOD;");
  EXPECT_EQ(diamonds(players[1]) - diamonds(players[0]), 77);
  server::Store store(db);
  EXPECT_EQ(store.codeUses("BROKEN"), 0);
  EXPECT_EQ(store.codeUses("GOOD"), 1);
}

}  // namespace
}  // namespace qy
