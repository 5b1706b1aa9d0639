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

}  // namespace
}  // namespace qy
