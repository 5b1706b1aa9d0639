// The game binary as a player or a script starts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "engine/Resources.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace qy {
namespace {

using test::GameRun;
using test::runGame;

// A game server on loopback that answers the start chain as the companion server does, each
// reply `delay` after its request; its clock reads the device's at every request. Every other
// path echoes.
struct GameServer {
  static constexpr const char* kApi = "gameapi/app/morvenda/";
  test::LoopbackServer server;

  explicit GameServer(std::chrono::milliseconds delay = {}) {
    auto answer = [this, delay](const std::string& path, std::function<std::string()> body) {
      server.handle(api(path), [delay, body](const test::RecordedRequest&, test::Reply& reply) {
        std::this_thread::sleep_for(delay);
        reply.body = body();
      });
    };
    auto now = [] { return std::to_string(std::time(nullptr)); };
    answer("api/app_version/checkgame/", [] {
      return R"({"code":0,"app_version":"5","tap_game_id":"1","tap_game_url":"https://example.test/game"})";
    });
    answer("account/user/login/", [] { return R"({"status":0,"data":{"token":"session-1","uid":7}})"; });
    answer("api/statistic/gettime/", [now] { return R"({"time":)" + now() + "}"; });
    answer("api/statistic/getAdInfo/", [] { return R"({"code":0,"uid":"7"})"; });
    answer("api/statistic/gameinfo/", [now] {
      return R"({"open_ad":1,"is_gm":0,"qq_state":0,"tapad_percent":0,"server_time":)" + now() + "}";
    });
  }
  static std::string api(const std::string& path) { return std::string(kApi) + path; }
  // The requests that reached `path` under the game's API root, in order.
  std::vector<test::RecordedRequest> to(const std::string& path) const {
    std::vector<test::RecordedRequest> out;
    for (auto& r : server.requests())
      if (r.path == '/' + api(path)) out.push_back(r);
    return out;
  }
};

// Headless against a real server: the start chain reaches the lobby, the server-time poll and
// the rank report go out on the lobby's 30th second and the game hears their replies.
TEST(CommandLineTest, TheHeadlessProgramPlaysAgainstItsServerUpToTheRankReport) {
  test::TempDir dir;
  GameServer game;
  GameRun r = runGame({"--headless", "--data-dir", dir.path(), "--server", game.server.baseUrl(), "--script", "-"},
                      "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UILobby\n"
                      "click UIOffline ContentRoot/ConfirmBtn\nwait 30.9\nquit\n");
  ASSERT_EQ(r.code, 0) << r.out;

  auto version = game.to("api/app_version/checkgame/");
  auto login = game.to("account/user/login/");
  ASSERT_EQ(version.size(), 1u);
  ASSERT_EQ(login.size(), 1u);
  // The device id goes to the login only; later calls carry the login's session token.
  const std::string device = *readFile(dir.file("device_id"));
  EXPECT_EQ(version[0].field("mac_id"), "");
  EXPECT_EQ(login[0].field("account"), device.substr(0, device.find_last_not_of("\n") + 1));
  EXPECT_EQ(game.to("api/statistic/gameinfo/").size(), 1u);
  EXPECT_EQ(game.to("api/statistic/getAdInfo/").size(), 1u);
  // One server time for the start view, one from the lobby's poll after 30 s.
  auto times = game.to("api/statistic/gettime/");
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[1].field("token"), "session-1");
  auto ranks = game.to("api/statistic/rankreport/");
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(ranks[0].field("token"), "session-1");
  EXPECT_EQ(ranks[0].field("account"), "<missing>");
  EXPECT_EQ(ranks[0].field("online_time"), "30");

  auto log = readFile(dir.file("logs/qingyun.log"));
  ASSERT_TRUE(log.has_value());
  const std::string heard = "onGetServerTimeSuccess {\"time\":";
  size_t first = log->find(heard);
  ASSERT_NE(first, std::string::npos) << *log;
  EXPECT_NE(log->find(heard, first + 1), std::string::npos) << "the poll's reply was not heard";
}

// A script's run is a function of the script, the seed and the server's replies, not of how
// fast they come: two runs on fresh data folders, against a quick server and one that takes
// 150 ms a reply (several frames), end with the same player record, clock readings aside.
TEST(CommandLineTest, TheSameScriptTwiceGivesTheSameRecord) {
  const std::string script =
      "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nclick UIOffline ContentRoot/ConfirmBtn\n"
      "wait 12.5\nprint-player\nquit\n";
  const std::chrono::milliseconds delays[2] = {std::chrono::milliseconds(0), std::chrono::milliseconds(150)};
  std::string records[2];
  for (int i = 0; i < 2; ++i) {
    std::string& record = records[i];
    GameServer game(delays[i]);
    test::TempDir dir;
    GameRun r = runGame({"--headless", "--data-dir", dir.path(), "--server", game.server.baseUrl(), "--seed", "42",
                         "--script", "-"},
                        script);
    ASSERT_EQ(r.code, 0) << r.out;
    // Readings of the clocks (seconds since 1970) differ between runs, and so does the offline
    // time of a fresh record: 0 or 1 s, whether a second began between its creation on the
    // device's clock and the server's reply.
    record = std::regex_replace(r.out, std::regex(R"(:1[0-9]{9}\b)"), ":T");
    record = std::regex_replace(record, std::regex(R"(("offline_time"|"history_offline_time"):[01]\b)"), "$1:T");
  }
  EXPECT_NE(records[0].find("\"daily_online_time\":"), std::string::npos) << records[0];
  auto [a, b] = std::mismatch(records[0].begin(), records[0].end(), records[1].begin(), records[1].end());
  EXPECT_TRUE(a == records[0].end() && b == records[1].end())
      << "first difference:\n" << std::string(a - std::min<ptrdiff_t>(a - records[0].begin(), 60), records[0].end()).substr(0, 160)
      << "\n" << std::string(b - std::min<ptrdiff_t>(b - records[1].begin(), 60), records[1].end()).substr(0, 160);
}

TEST(CommandLineTest, HeadlessScriptQuitExitsCleanly) {
  test::TempDir dir;
  test::LoopbackServer server;
  server.stop();  // no game server: the game plays offline
  GameRun r = runGame({"--headless", "--data-dir", dir.path(), "--server", server.baseUrl(), "--script", "-"}, "quit\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("settings.json")));
}

TEST(CommandLineTest, OnlineTimeCountsWhileTheLobbyRuns) {
  test::TempDir dir;
  test::LoopbackServer server;
  server.stop();
  GameRun r = runGame({"--headless", "--data-dir", dir.path(), "--server", server.baseUrl(), "--script", "-"},
                  "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 12\nprint-player\nquit\n");
  ASSERT_EQ(r.code, 0) << r.out;
  auto number = [&](const std::string& key) {
    size_t at = r.out.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stoi(r.out.substr(at + key.size() + 3));
  };
  EXPECT_NEAR(number("daily_online_time"), 11, 1.5);
  EXPECT_NEAR(number("history_online_time"), 11, 1.5);
  // Quitting wrote the save.
  EXPECT_TRUE(std::filesystem::exists(dir.file("e9mt709q")));
}

TEST(CommandLineTest, AFailingLineStopsTheScriptWithItsNumber) {
  test::TempDir dir;
  test::LoopbackServer server;
  server.stop();
  GameRun r = runGame({"--headless", "--data-dir", dir.path(), "--server", server.baseUrl(), "--script", "-"},
                  "wait 1\nexpect-open UINoSuchView\nquit\n");
  EXPECT_EQ(r.code, 1);
}

TEST(CommandLineTest, ABrokenMasterTableStopsStartUpWithOneLineAndNoSave) {
  test::TempDir dir, assets;
  std::filesystem::copy(std::string(QY_SOURCE_ASSETS) + "/Config", assets.file("Config"),
                        std::filesystem::copy_options::recursive);
  assets.write("Config/MstItemConfig.json", R"([{"id": 6000}])");
  GameRun r = runGame({"--headless", "--data-dir", dir.path(), "--script", "-"}, "wait 2\nquit\n",
                      {"QY_ASSETS=" + assets.path()});
  EXPECT_EQ(r.code, 3);
  auto log = readFile(dir.file("logs/qingyun.log"));
  ASSERT_TRUE(log.has_value());
  EXPECT_NE(log->find("Config/MstItemConfig: element 0: "), std::string::npos) << *log;
  EXPECT_FALSE(std::filesystem::exists(dir.file("e9mt709q")));
}

TEST(CommandLineTest, BadOptionsAreRefused) {
  GameRun r = runGame({"--fps", "zero"}, "");
  EXPECT_EQ(r.code, 2);
  r = runGame({"--renderer", "fast"}, "");
  EXPECT_EQ(r.code, 2);
}

}  // namespace
}  // namespace qy

namespace qy {
namespace {

// The hero fights from the first frame of the lobby: a fresh player who only presses start
// has killed and earned after three minutes, and the same seed plays the same fight.
TEST(CommandLineTest, TheBattleEarnsWithNoInputAndReplaysWithTheSameSeed) {
  test::LoopbackServer server;
  server.stop();
  const std::string script = "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 180\nprint-player\nquit\n";
  std::string records[2];
  for (std::string& record : records) {
    test::TempDir dir;
    GameRun r = runGame({"--headless", "--data-dir", dir.path(), "--server", server.baseUrl(), "--seed", "7",
                         "--script", "-"},
                        script);
    ASSERT_EQ(r.code, 0) << r.out;
    const size_t at = r.out.find("{\"record_id\"");
    ASSERT_NE(at, std::string::npos) << r.out;
    record = r.out.substr(at, r.out.find('\n', at) - at);
    auto number = [&](const std::string& key) {
      const size_t k = record.find("\"" + key + "\":");
      if (k == std::string::npos) return -1LL;
      size_t v = k + key.size() + 3;
      if (record[v] == '"') ++v;
      return std::stoll(record.substr(v));
    };
    EXPECT_GT(number("history_kill_monster"), 0);
    EXPECT_GT(number("coin"), 0);
    // Times follow the device clock and differ between runs; everything else must not.
    for (size_t k = record.find("_time\":"); k != std::string::npos; k = record.find("_time\":", k + 1))
      record.erase(k, record.find_first_of(",}", k) - k);
  }
  EXPECT_EQ(records[0], records[1]);
}

}  // namespace
}  // namespace qy
