// `qingyun --export FILE` and `qingyun --import FILE`: the stored save copied out and in
// without a game run, and the daily backup the running game makes.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "support/FolderSnapshot.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace qy {
namespace {

namespace fs = std::filesystem;
using test::GameRun;

// The stored save is the file of this name directly in the data folder; the tests also expect
// companions named with ".cipher" and ".prev" appended.
constexpr const char* kSaveKey = "e9mt709q";

// Binary mode keeps line endings as they are, so saves compare byte for byte. A file that cannot
// be opened reads as an empty string, not as a failure.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The backups made for `reason` in a data folder ("...-REASON.sav", or "...-REASON-N.sav" for
// a later one of the same second); every backup for an empty reason.
std::vector<std::string> backupsFor(const std::string& data, const std::string& reason) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(data + "/backups", ec)) {
    const std::string name = e.path().filename().string();
    if (!name.ends_with(".sav")) continue;
    const std::string stem = name.substr(0, name.size() - 4);
    const size_t at = stem.find("-" + reason, 15);
    const std::string rest = at == std::string::npos ? "?" : stem.substr(at + 1 + reason.size());
    const bool numbered = rest.size() > 1 && rest[0] == '-' && rest.find_first_not_of("0123456789", 1) == std::string::npos;
    if (reason.empty() || rest.empty() || numbered) out.push_back(e.path().string());
  }
  return out;
}

// Everything in a data folder and its backup folder, logs aside.
std::map<std::string, std::string> everything(const std::string& data) {
  auto all = test::folderSnapshot(data, "");
  all.erase("logs");
  // Backups are keyed under "backups/" so that one sharing a name with a top-level file cannot
  // overwrite its entry.
  if (fs::is_directory(data + "/backups"))
    for (auto& [name, d] : test::folderSnapshot(data + "/backups", "")) all["backups/" + name] = d;
  return all;
}

class SaveCommandLine : public ::testing::Test {
 protected:
  void SetUp() override { server.stop(); }  // nothing listens: the game plays offline
  // The game headless on `data` with a script.
  GameRun play(const std::string& data, const std::string& script) {
    // The stopped server's address is still passed, so the game is pointed at a port where nothing
    // answers.
    return test::runGame({"--headless", "--data-dir", data, "--server", server.baseUrl(), "--script", "-"}, script,
                         {}, true);
  }
  // No script or headless option goes along: export and import refuse to be combined with
  // --script, as the last test checks.
  static GameRun transfer(const std::string& data, const char* option, const std::string& file) {
    return test::runGame({"--data-dir", data, option, file}, "", {}, true);
  }
  // Leaves the start screen and plays on for 12 seconds; the tests rely on a stored save and a
  // daily backup existing after it quits.
  static constexpr const char* kPlay = "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 12\nquit\n";

  test::LoopbackServer server;
  // Each test gets its own fixture object and so its own folder; "data" in one test is never
  // "data" in another.
  test::TempDir dir;
};

TEST_F(SaveCommandLine, AnExportImportedIntoAWipedDataFolderGivesTheSamePlayer) {
  const std::string data = dir.file("data");
  const std::string file = dir.file("exported.txt");
  GameRun r = transfer(data, "--export", file);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("导出失败：没有存档"), std::string::npos) << r.err;
  fs::create_directories(data);
  std::ofstream(data + "/" + kSaveKey) << "damaged";
  r = transfer(data, "--export", file);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("存档已损坏"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(file));
  fs::remove_all(data);

  ASSERT_EQ(play(data, kPlay).code, 0);
  // The running game backed the save up on its first day; a second run that day does not.
  EXPECT_EQ(backupsFor(data, "daily").size(), 1u);
  r = transfer(data, "--export", file);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("存档已导出到 " + file), std::string::npos) << r.out;
  const std::string exported = readAll(file);
  EXPECT_EQ(exported, readAll(data + "/" + kSaveKey));
  GameRun before = play(data, "wait 1\nprint-player\nquit\n");
  ASSERT_EQ(before.code, 0);
  EXPECT_EQ(backupsFor(data, "daily").size(), 1u);

  fs::remove_all(data);
  r = transfer(data, "--import", file);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("存档已导入"), std::string::npos) << r.out;
  EXPECT_EQ(readAll(data + "/" + kSaveKey), exported);
  EXPECT_TRUE(fs::exists(data + "/" + kSaveKey + ".cipher"));  // the settings it is written under
  EXPECT_TRUE(backupsFor(data, "").empty());          // nothing was there to back up
  GameRun after = play(data, "wait 1\nprint-player\nquit\n");
  ASSERT_EQ(after.code, 0);
  EXPECT_NE(before.out.find("\"level\":"), std::string::npos) << before.out;
  EXPECT_EQ(after.out, before.out);
}

TEST_F(SaveCommandLine, AnImportBacksUpTheStoredSaveFirstAndARefusedOneChangesNothing) {
  const std::string data = dir.file("data");
  const std::string other = dir.file("other");
  ASSERT_EQ(play(data, kPlay).code, 0);
  ASSERT_EQ(play(other, "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 40\nquit\n").code, 0);
  const std::string stored = readAll(data + "/" + kSaveKey);
  const std::string incoming = readAll(other + "/" + kSaveKey);
  ASSERT_NE(stored, incoming);

  struct Case {
    const char* name;
    std::string file;
    const char* reason;
  };
  fs::create_directories(dir.file("a folder"));
  const Case cases[] = {
      {"not a save", dir.write("words.txt", "hello"), "不是有效的存档"},
      {"cut short", dir.write("cut.txt", incoming.substr(0, incoming.size() / 2)), "存档文本不完整"},
      {"an empty file", dir.write("empty.txt", "\n"), "文件是空的"},
      {"a folder", dir.file("a folder"), "该位置是文件夹"},
      {"no such file", dir.file("missing.txt"), "文件或文件夹不存在"},
  };
  const auto before = everything(data);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun r = transfer(data, "--import", c.file);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("导入失败："), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(everything(data), before);
  }

  // Paths relative to the current folder; a line break after the imported text.
  const fs::path cwd = fs::current_path();
  dir.write("incoming.txt", incoming + "\n");
  fs::current_path(dir.path());
  GameRun r = transfer(data, "--import", "incoming.txt");
  GameRun back = transfer(data, "--export", "back.txt");
  fs::current_path(cwd);
  ASSERT_EQ(back.code, 0) << back.err;
  EXPECT_NE(back.out.find("存档已导出到 " + dir.file("back.txt")), std::string::npos) << back.out;
  EXPECT_EQ(readAll(dir.file("back.txt")), incoming);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("原存档已备份为 backups/"), std::string::npos) << r.out;
  EXPECT_EQ(readAll(data + "/" + kSaveKey), incoming);
  EXPECT_EQ(readAll(data + "/" + std::string(kSaveKey) + ".prev"), stored);  // the store's previous copy
  auto imports = backupsFor(data, "import");
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(readAll(imports[0]), stored);
}

// One process owns a data folder: while a game runs on it, a second game, an export and an
// import are refused and change nothing; once the owner is killed (kill -9: no chance to clean
// up) each of them runs, and the owner's unfinished writes are cleared away.
TEST_F(SaveCommandLine, AHeldDataFolderRefusesEveryOtherProcessUntilItsOwnerIsGone) {
  const std::string data = dir.file("data");
  ASSERT_EQ(play(data, kPlay).code, 0);
  const std::string incoming = readAll(data + "/" + kSaveKey);
  const std::string importFile = dir.write("incoming.txt", incoming);
  const std::string exportFile = dir.file("out.txt");
  const std::string script = dir.write("quit.txt", "wait 1\nquit\n");
  const std::string log = data + "/logs/qingyun.log";

  test::LiveGame owner({"--headless", "--data-dir", data, "--server", server.baseUrl(), "--script", "-"});
  ASSERT_TRUE(owner.started());
  // The owner has started (no frame yet: nothing of it writes) and waits for its next line.
  owner.send("print-player\n");
  ASSERT_EQ(owner.readLine(), "{}");
  const std::string leftover = dir.write("data/.e9mt709q.999999-1.new", "half a save");

  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a second game", {"--headless", "--data-dir", data, "--server", server.baseUrl(), "--script", script}},
      {"an export", {"--data-dir", data, "--export", exportFile}},
      {"an import", {"--data-dir", data, "--import", importFile}},
  };
  const auto before = everything(data);
  const auto logSize = fs::file_size(log);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun r = test::runGame(c.args, "", {}, true);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("数据文件夹正被另一个游戏进程使用，请先关闭它：" + data), std::string::npos) << r.err;
    EXPECT_EQ(everything(data), before);
    EXPECT_EQ(fs::file_size(log), logSize);
    EXPECT_FALSE(fs::exists(exportFile));
  }

  EXPECT_EQ(owner.sendSignal(SIGKILL), 128 + SIGKILL);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " after the owner was killed");
    GameRun r = test::runGame(c.args, "", {}, true);
    EXPECT_EQ(r.code, 0) << r.err;
  }
  EXPECT_EQ(readAll(exportFile), incoming);
  EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(SaveCommandLine, ExportAndImportRunAloneAndOneAtATime) {
  const std::vector<std::vector<std::string>> lines = {
      {"--export", "a.txt", "--import", "b.txt"},
      {"--export", "a.txt", "--script", "-"},
      {"--import", "b.txt", "--screenshot", "shot.png"},
      {"--export"},
      {"--import", ""},
  };
  for (const auto& args : lines) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 2 ? args[2] : ""));
    GameRun r = test::runGame(args, "", {}, true);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("Try 'qingyun --help'"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace qy
