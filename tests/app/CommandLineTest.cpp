// The game binary as a player or a script starts it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

extern char** environ;

namespace qy {
namespace {

struct GameRun {
  int code = -1;
  std::string out;
};

// Runs the game with `args`, feeding `input` to its standard input, with `env` ("NAME=value")
// added to the environment; collects standard output.
GameRun runGame(const std::vector<std::string>& args, const std::string& input,
                const std::vector<std::string>& env = {}) {
  std::string binary = std::string(QY_TEST_BINARY_DIR) + "/qingyun";
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::vector<char*> argv{binary.data()};
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  std::vector<char*> envp;
  for (auto& e : envCopy) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(out[1]);
  GameRun r;
  if (rc != 0) return r;
  if (!input.empty()) (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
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
}

}  // namespace
}  // namespace qy
