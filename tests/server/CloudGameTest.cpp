// The game and the server programs together, on both engines: an account bound on one data
// folder brings the save to a second one, and when both moved on the player chooses.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ServerWorld.h"
#include "app/GameProcess.h"
#include "core/GameConst.h"
#include "engine/Settings.h"
#include "persistence/SaveText.h"

namespace qy {
namespace {

using test::Engine;

namespace fs = std::filesystem;

constexpr const char* kAccount = "云游客";
constexpr const char* kPassword = "secret1";

// From the start view into the lobby, past the offline report.
const std::string kToLobby =
    "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UILobby\n"
    "click UIOffline ContentRoot/ConfirmBtn\nwait 0.5\n";

std::string loginScript(const std::string& password, const char* button) {
  return "click UILobby ContentRoot/TopPanel/OpenSettingBtn\nwait 0.3\nclick UISetting ContentRoot/AccountBtn\nwait 0.3\n"
         "type UILogin ContentRoot/AccountInput " + std::string(kAccount) + "\n"
         "type UILogin ContentRoot/PasswordInput " + password + "\n"
         "click UILogin ContentRoot/" + button + "\nwait 1\n";
}

struct Player {
  std::string coin;
  int64_t online = 0;
};

// The record print-player printed last.
Player lastPrinted(const std::string& out) {
  Player p;
  std::string line;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);)
    if (l.starts_with("{")) line = l;
  rapidjson::Document d;
  d.Parse(line.c_str(), line.size());
  if (!d.IsObject()) return p;
  p.coin = d["coin"].GetString();
  p.online = d["history_online_time"].GetInt64();
  return p;
}

int backupsOf(const std::string& folder, const std::string& reason) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder + "/backups", ec))
    n += e.path().filename().string().find("-" + reason) != std::string::npos;
  return n;
}

class CloudGameTest : public ::testing::TestWithParam<Engine> {
 protected:
  test::TestDatabase db{GetParam()};
  test::TempDir dir;
  std::unique_ptr<test::ServerProcess> server;

  void SetUp() override {
    if (!db.ready()) GTEST_SKIP();
    server = std::make_unique<test::ServerProcess>(db.url());
    ASSERT_GT(server->port(), 0);
    // The cipher settings at their defaults, to read what the game uploads.
    Settings::instance().reset();
    GameConst::DeclareSettings();
    SaveText::DeclareSettings();
  }
  // One run of the game on a data folder of the test's.
  test::GameRun play(const std::string& folder, const std::string& script) {
    return test::runGame({"--headless", "--data-dir", dir.file(folder), "--server", server->baseUrl(), "--script", "-"},
                         script, {"DBUS_SESSION_BUS_ADDRESS="}, true);
  }
  server::Store store() { return server::Store(db.url()); }
  // The cloud save's newest upload as the game reads it.
  std::optional<DBPlayer> cloudRecord() {
    server::Store s = store();
    auto me = s.findAccount(kAccount);
    if (!me) return std::nullopt;
    auto up = s.cloudSave(me->uid);
    if (!up) return std::nullopt;
    return SaveText::decode(up->content);
  }
  size_t uploads() {
    server::Store s = store();
    auto me = s.findAccount(kAccount);
    return me ? s.cloudHistory(me->uid).size() : 0;
  }
};

TEST_P(CloudGameTest, AnAccountBoundOnOneFolderRestoresOnASecondAndABothWaysMoveIsThePlayersChoice) {
  // Folder A registers the account a few seconds into play: its save goes up at once. The
  // quit twenty seconds later uploads nothing, ten minutes not being over.
  auto a1 = play("a", kToLobby + "wait 3\n" + loginScript(kPassword, "RegisterBtn") +
                          "expect-closed UILogin\nwait 20\nprint-player\nquit\n");
  ASSERT_EQ(a1.code, 0) << a1.out << a1.err;
  auto bound = cloudRecord();
  ASSERT_TRUE(bound) << a1.err;
  EXPECT_EQ(uploads(), 1u);
  EXPECT_LT(bound->history_online_time, lastPrinted(a1.out).online);
  // The password is kept for the next start, by its owner only, never among the settings.
  EXPECT_TRUE(fs::exists(dir.file("a/credentials.json")));
  std::ifstream settings(dir.file("a/settings.json"));
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(settings)), {}).find(kPassword), std::string::npos);

  // Folder B: a wrong password binds nothing; the right one offers the cloud save with its
  // coin, and taking it backs B's own save up first.
  auto b1 = play("b", kToLobby + loginScript("wrong-1", "LoginBtn") + "expect-open UILogin\n" +
                          "type UILogin ContentRoot/PasswordInput " + kPassword + "\nclick UILogin ContentRoot/LoginBtn\n"
                          "wait 1\nexpect-open UILoginTips\nexpect-text UILoginTips ContentRoot/Title 发现云端存档\n"
                          "print-text UILoginTips ContentRoot/CloudInfo\n"
                          "click UILoginTips ContentRoot/UseCloudBtn\nwait 0.5\nexpect-closed UILoginTips\n"
                          "print-player\nquit\n");
  ASSERT_EQ(b1.code, 0) << b1.out << b1.err;
  EXPECT_NE(b1.err.find("账号已注册/密码错误"), std::string::npos);
  EXPECT_NE(b1.out.find("灵石：" + bound->coin), std::string::npos) << b1.out;
  const Player taken = lastPrinted(b1.out);
  EXPECT_GE(taken.online, bound->history_online_time);
  EXPECT_LE(taken.online, bound->history_online_time + 5);
  EXPECT_EQ(backupsOf(dir.file("b"), "cloud"), 1);
  // B's quit uploads the save it took and played on.
  EXPECT_EQ(uploads(), 2u);

  // Folder A played on after its upload, and B uploaded since: a conflict. A keeps its own,
  // which goes up over B's; B's stays in the history.
  auto a2 = play("a", kToLobby + "wait 1\nexpect-open UILoginTips\nexpect-text UILoginTips ContentRoot/Title 存档冲突\n"
                          "click UILoginTips ContentRoot/KeepLocalBtn\nwait 1\nprint-player\nquit\n");
  ASSERT_EQ(a2.code, 0) << a2.out << a2.err;
  EXPECT_EQ(uploads(), 3u);
  auto kept = cloudRecord();
  ASSERT_TRUE(kept);
  EXPECT_GT(kept->history_online_time, lastPrinted(a1.out).online - 1);
  EXPECT_EQ(backupsOf(dir.file("a"), "cloud"), 0);  // nothing of A's was replaced

  // B did not play since its upload: A's save is offered, not as a conflict.
  auto b2 = play("b", kToLobby + "expect-text UILoginTips ContentRoot/Title 发现云端存档\n"
                          "click UILoginTips ContentRoot/UseCloudBtn\nwait 0.5\nprint-player\nquit\n");
  ASSERT_EQ(b2.code, 0) << b2.out << b2.err;
  EXPECT_GE(lastPrinted(b2.out).online, kept->history_online_time);
  EXPECT_EQ(backupsOf(dir.file("b"), "cloud"), 2);
}

TEST_P(CloudGameTest, ACloudTextThatIsNoSaveChangesNothing) {
  auto a = play("a", kToLobby + loginScript(kPassword, "RegisterBtn") + "quit\n");
  ASSERT_EQ(a.code, 0) << a.err;
  {
    server::Store s = store();
    auto me = s.findAccount(kAccount);
    ASSERT_TRUE(me);
    s.putCloudSave(me->uid, "Tm90IGEgc2F2ZQ==", std::time(nullptr));  // Base64 of "Not a save"
  }
  auto b = play("b", kToLobby + "print-player\n" + loginScript(kPassword, "LoginBtn") +
                         "wait 1\nexpect-closed UILoginTips\nprint-player\nquit\n");
  ASSERT_EQ(b.code, 0) << b.out << b.err;
  EXPECT_NE(b.err.find("cannot be read"), std::string::npos) << b.err;
  EXPECT_EQ(backupsOf(dir.file("b"), "cloud"), 0);
  // The bad text stays the newest: nothing of B's went over it.
  server::Store s = store();
  EXPECT_EQ(s.cloudSave(s.findAccount(kAccount)->uid)->content, "Tm90IGEgc2F2ZQ==");
}

INSTANTIATE_TEST_SUITE_P(Engines, CloudGameTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         test::engineName);

}  // namespace
}  // namespace qy
