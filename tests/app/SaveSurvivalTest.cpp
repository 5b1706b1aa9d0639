// The game binary with a save it cannot read: two runs later the file is byte for byte what it
// was, and nothing was written beside it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "engine/Resources.h"
#include "support/FolderSnapshot.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

extern char** environ;

namespace qy {
namespace {

constexpr const char* kSaveKey = "e9mt709q";

// Runs the game headless on `dataDir` with the script file; its exit code.
int runGame(const std::string& dataDir, const std::string& script, const std::string& server) {
  std::string binary = std::string(QY_TEST_BINARY_DIR) + "/qingyun";
  std::vector<std::string> args = {binary, "--headless", "--data-dir", dataDir, "--server", server, "--script", script};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SaveSurvival, ASaveMadeUnreadableSurvivesTwoRunsByteForByte) {
  test::TempDir dir;
  test::LoopbackServer server;
  server.stop();  // no game server: the game plays offline
  const std::string data = dir.file("data");
  std::filesystem::create_directories(data);
  const std::string script =
      dir.write("play.txt", "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 12\nquit\n");
  test::handToUnprivileged(dir.path());
  // File permissions bind only an unprivileged user: as root every run is made as one.
  const bool canRun = test::runUnprivileged([&] {
    if (::access((std::string(QY_TEST_BINARY_DIR) + "/qingyun").c_str(), X_OK) != 0) ::_exit(77);
  });
  if (!canRun) GTEST_SKIP() << "the unprivileged user cannot start the game from this build folder";

  // A real save of a played minute.
  ASSERT_TRUE(test::runUnprivileged([&] { ASSERT_EQ(runGame(data, script, server.baseUrl()), 0); }));
  const std::string save = data + "/" + kSaveKey;
  ASSERT_TRUE(std::filesystem::exists(save));
  ASSERT_EQ(::chmod(save.c_str(), 0), 0);
  const auto before = test::folderSnapshot(data, kSaveKey);
  if (test::runningAsRoot()) {
    ASSERT_FALSE(before.at(kSaveKey).ends_with("(unreadable)"));  // bytes compared
  }

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(test::runUnprivileged([&] { ASSERT_EQ(runGame(data, script, server.baseUrl()), 0); }));
    EXPECT_EQ(test::folderSnapshot(data, kSaveKey), before);
  }
  auto log = readFile(data + "/logs/qingyun.log");
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("the save cannot be read: cannot open"), std::string::npos) << *log;
  EXPECT_NE(log->find("nothing is saved this run"), std::string::npos);
}

// A run whose last save cannot be written (a data folder that became read-only while it ran)
// ends with exit code 4 and the reason, not as a run that went well.
TEST(SaveSurvival, ALastSaveThatCannotBeWrittenEndsTheRunWithItsReason) {
  test::TempDir dir;
  test::LoopbackServer server;
  server.stop();
  const std::string data = dir.file("data");
  std::filesystem::create_directories(data);
  test::handToUnprivileged(dir.path());
  const bool canRun = test::runUnprivileged([&] {
    if (::access((std::string(QY_TEST_BINARY_DIR) + "/qingyun").c_str(), X_OK) != 0) ::_exit(77);
  });
  if (!canRun) GTEST_SKIP() << "the unprivileged user cannot start the game from this build folder";
  const std::vector<std::string> args{"--headless", "--data-dir", data, "--server", server.baseUrl(), "--script", "-"};
  const std::string play = "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 12\nquit\n";

  ASSERT_TRUE(test::runUnprivileged([&] {
    test::GameRun first = test::runGame(args, play, {}, true);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(::chmod(data.c_str(), 0555), 0);  // no new file can be made in it
    test::GameRun second = test::runGame(args, play, {}, true);
    EXPECT_EQ(second.code, 4);
    EXPECT_NE(second.err.find("qingyun: 最后的存档没有写入（没有读写权限）："), std::string::npos) << second.err;
    ::chmod(data.c_str(), 0755);
  }));
}

}  // namespace
}  // namespace qy
