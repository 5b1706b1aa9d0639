// The operator's mail through the game and the server programs, on both engines: a mail to
// every account and one to a single account, claimed in the game; two machines of one account
// pressing 领取 at the same moment are paid once between them.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <sstream>

#include "ServerWorld.h"
#include "app/GameProcess.h"

namespace qy {
namespace {

using test::Engine;

constexpr const char* kAccount = "邮差客";
const std::string kRows = "ContentRoot/MailList/MailListView/MailListContent/";
const std::string kToLobby =
    "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UILobby\n"
    "click UIOffline ContentRoot/ConfirmBtn\nwait 0.5\n";

struct Record {
  int64_t diamond = 0;
  std::vector<int64_t> mails;
};

Record recordOf(const std::string& json) {
  Record r;
  rapidjson::Document d;
  d.Parse(json.c_str(), json.size());
  if (!d.IsObject()) return r;
  r.diamond = std::atoll(d["diamond"].GetString());
  if (d.HasMember("claimed_mail_array") && d["claimed_mail_array"].IsArray())
    for (const auto& v : d["claimed_mail_array"].GetArray()) r.mails.push_back(v.GetInt64());
  return r;
}

class MailGameTest : public ::testing::TestWithParam<Engine> {
 protected:
  test::TestDatabase db{GetParam()};
  test::TempDir dir;
  std::unique_ptr<test::ServerProcess> server;

  void SetUp() override {
    if (!db.ready()) GTEST_SKIP();
    // The remembered password goes to the test's folders, not to a desktop keyring.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    server = std::make_unique<test::ServerProcess>(db.url());
    ASSERT_GT(server->port(), 0);
  }
  std::vector<std::string> args(const std::string& folder) {
    return {"--headless", "--data-dir", dir.file(folder), "--server", server->baseUrl(), "--script", "-"};
  }
  test::GameRun play(const std::string& folder, const std::string& script) { return test::runGame(args(folder), script); }
  std::string login(const char* button) {
    return "click UILobby ContentRoot/TopPanel/OpenSettingBtn\nwait 0.3\nclick UISetting ContentRoot/AccountBtn\n"
           "wait 0.3\ntype UILogin ContentRoot/AccountInput " + std::string(kAccount) +
           "\ntype UILogin ContentRoot/PasswordInput secret1\nclick UILogin ContentRoot/" + button + "\nwait 1\n";
  }
  int64_t send(const std::vector<std::string>& extra) {
    std::vector<std::string> a = {"mail", "send"};
    a.insert(a.end(), extra.begin(), extra.end());
    a.insert(a.end(), {"--database", db.url()});
    auto [code, out] = test::runServerCommand(a);
    EXPECT_EQ(code, 0) << out;
    return std::atoll(out.c_str() + out.find(' ') + 1);  // "mail N sent to …"
  }
};

TEST_P(MailGameTest, MailToAllAndToOneIsClaimedInTheGameAndTwoMachinesOfOneAccountArePaidOnce) {
  // Machine A registers the account; machine B logs into it and takes its save; machine C
  // plays on its device account alone.
  ASSERT_EQ(play("a", kToLobby + login("RegisterBtn") + "quit\n").code, 0);
  ASSERT_EQ(play("b", kToLobby + login("LoginBtn") + "click UILoginTips ContentRoot/UseCloudBtn\nwait 0.5\nquit\n").code, 0);
  ASSERT_EQ(play("c", kToLobby + "quit\n").code, 0);
  const int64_t toAll = send({"--all", "--title", "开服福利", "--text", "欢迎", "--reward",
                              R"([{"type":1,"model_id":6000,"count":20}])"});
  const int64_t toOne = send({"--to", kAccount, "--title", "补偿", "--text", "维护补偿", "--reward",
                              R"([{"type":1,"model_id":6000,"count":300}])"});
  ASSERT_GT(toOne, toAll);

  // C sees the mail to all only, and takes it.
  const std::string cRow = kRows + "MailCell" + std::to_string(toAll) + "/";
  auto c = play("c", kToLobby + "wait 1\nclick UILobby ContentRoot/TopPanel/OpenMailBtn\nwait 0.5\n"
                         "print-player\nclick UIMail " + cRow + "GetRewardBtn\nwait 0.5\n"
                         "expect-text UIMail " + cRow + "GetRewardBtn/Text 已领取\n"
                         "print-buttons UIMail\nprint-player\nquit\n");
  ASSERT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(c.out.find("MailCell" + std::to_string(toOne)), std::string::npos) << c.out;
  {
    std::istringstream lines(c.out);
    std::vector<Record> printed;
    for (std::string l; std::getline(lines, l);)
      if (l.starts_with("{")) printed.push_back(recordOf(l));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].diamond, printed[0].diamond + 20);
    EXPECT_EQ(printed[1].mails, std::vector<int64_t>{toAll});
  }

  // A and B at the same moment, each with the account's two mails open: both press 领取 on the
  // mail to the account. The server pays it to one claim; the other machine is told.
  test::LiveGame a(args("a")), b(args("b"));
  ASSERT_TRUE(a.started() && b.started());
  const std::string ready = kToLobby + "wait 1\nclick UILobby ContentRoot/TopPanel/OpenMailBtn\nwait 0.5\n"
                            "print-text UIMail " + kRows + "MailCell" + std::to_string(toOne) + "/Title\n";
  a.send(ready);
  b.send(ready);
  EXPECT_EQ(a.readLine(), "补偿");
  EXPECT_EQ(b.readLine(), "补偿");
  const std::string press = "print-player\nclick UIMail " + kRows + "MailCell" + std::to_string(toOne) +
                            "/GetRewardBtn\nwait 0.5\nprint-player\n";
  a.send(press);
  b.send(press);
  const Record a0 = recordOf(a.readLine()), a1 = recordOf(a.readLine());
  const Record b0 = recordOf(b.readLine()), b1 = recordOf(b.readLine());
  EXPECT_EQ(a.finish(), 0);
  EXPECT_EQ(b.finish(), 0);
  const int64_t paid = (a1.diamond - a0.diamond) + (b1.diamond - b0.diamond);
  EXPECT_EQ(paid, 300);
  const bool aTook = a1.mails == std::vector<int64_t>{toOne};
  const bool bTook = b1.mails == std::vector<int64_t>{toOne};
  EXPECT_NE(aTook, bTook) << "exactly one machine keeps the mail as paid";
  server::Store store(db.url());
  for (const server::Mail& m : store.allMails(std::nullopt, 10)) {
    if (m.id == toOne || m.id == toAll) {
      EXPECT_EQ(m.claims, 1) << "mail " << m.id;  // to all: C so far; A and B's account has not taken it
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, MailGameTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         test::engineName);

}  // namespace
}  // namespace qy
