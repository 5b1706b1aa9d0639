// The session the game keeps with its server: the token of the login reply on every later
// call, one more login when a call answers 401, and the start-up login tried again when the
// server fails.
#include "net/HttpSession.h"

#include <gtest/gtest.h>

#include "NetWorld.h"
#include "core/GameConst.h"
#include "engine/Device.h"
#include "engine/Settings.h"
#include "net/HttpModule.h"
#include "persistence/DataManager.h"

namespace qy::test {
namespace {

const std::string kLogin = "gameapi/app/morvenda/account/user/login/";
const std::string kAdInfo = "gameapi/app/morvenda/api/statistic/getAdInfo/";

class HttpSessionTest : public NetWorld {
 protected:
  void SetUp() override {
    NetWorld::SetUp();
    Device::setDataDir(dir.path());
    GameConst::DeclareSettings();
    HttpModule::DeclareSettings();
    Settings::instance().set("server_url", server.baseUrl());
  }
  void TearDown() override {
    DataManager::Release();
    NetWorld::TearDown();
  }
  // Each login answers the next token of the list ("T1", "T2", ...).
  void tokensOnLogin() {
    server.handle(kLogin, [n = std::make_shared<int>(0)](const RecordedRequest&, Reply& r) {
      r.body = R"({"status":0,"data":{"token":"T)" + std::to_string(++*n) + R"(","uid":1}})";
    });
  }
  // (path, token) of every request after the first `from`.
  std::vector<std::pair<std::string, std::string>> sent(size_t from = 0) {
    std::vector<std::pair<std::string, std::string>> out;
    auto all = server.requests();
    for (size_t i = from; i < all.size(); ++i) {
      std::string p = all[i].path.substr(all[i].path.rfind('/', all[i].path.size() - 2) + 1);
      out.emplace_back(p, all[i].field(p == "login/" ? "account" : "token"));
    }
    return out;
  }
  using Sent = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(HttpSessionTest, CallsIssuedWhileTheLoginIsOnItsWayWaitAndCarryItsToken) {
  tokensOnLogin();
  std::string reply;
  HttpModule::login("hero", "secret1", [&](const std::string& r) { reply = r; }, nullptr);
  HttpModule::getGameInfo(nullptr, nullptr);
  HttpModule::rankGet(1, nullptr, nullptr);
  EXPECT_EQ(HttpSession::Instance().waiting(), 2u);
  ASSERT_TRUE(runUntilIdle());
  EXPECT_EQ(sent(), (Sent{{"login/", "hero"}, {"gameinfo/", "T1"}, {"rankget/", "T1"}}));
  EXPECT_EQ(DataManager::Instance().token, "T1");
  EXPECT_NE(reply.find("T1"), std::string::npos);  // the caller still reads the reply
  // The token is a credential: never in the log.
  EXPECT_EQ(logged().find("T1"), std::string::npos) << logged();
}

TEST_F(HttpSessionTest, ACallAnsweredSessionExpiredLogsInOnceMoreAndIsSentAgainOnce) {
  tokensOnLogin();
  // The first session expires at once; later ones hold.
  server.handle(kAdInfo, [](const RecordedRequest& q, Reply& r) {
    r.status = q.field("token") == "T1" ? 401 : 200;
    r.body = r.status == 401 ? R"({"code":8,"msg":"session expired"})" : R"({"code":0})";
  });
  HttpModule::login("hero", "secret1", nullptr, nullptr);
  int ok = 0, failed = 0;
  HttpModule::getAdInfo([&](const std::string&) { ++ok; }, [&](const std::string&) { ++failed; });
  ASSERT_TRUE(runUntil([&] { return ok + failed > 0; }));
  ASSERT_TRUE(runUntilIdle());
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(sent(), (Sent{{"login/", "hero"}, {"getAdInfo/", "T1"}, {"login/", "hero"}, {"getAdInfo/", "T2"}}));
  // The second login sent the same enciphered password as the first.
  auto all = server.requests();
  EXPECT_EQ(all[2].field("passwd"), all[0].field("passwd"));

  // A server that refuses every session: one more login, one more try, then the failure.
  server.reply(kAdInfo, 401, R"({"code":8,"msg":"session expired"})");
  const size_t before = server.requestCount();
  HttpModule::getAdInfo([&](const std::string&) { ++ok; }, [&](const std::string&) { ++failed; });
  ASSERT_TRUE(runUntil([&] { return failed > 0; }));
  ASSERT_TRUE(runUntilIdle());
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(sent(before), (Sent{{"getAdInfo/", "T2"}, {"login/", "hero"}, {"getAdInfo/", "T3"}}));
}

TEST_F(HttpSessionTest, TheStartUpLoginIsTriedAgainWithBackOffWhileTheCallsWait) {
  struct Case {
    const char* what;
    int status;           // of the failing answers
    int failures;         // how many before a good one
    size_t logins;        // attempts expected
    const char* token;    // the token the waiting call carried
  } cases[] = {
      {"two server errors", 500, 2, 3, "T1"},
      {"rate limited once", 429, 1, 2, "T1"},
      {"failing for ever", 503, 99, HttpSession::kLoginAttempts, ""},
      {"a refusal is final", 403, 99, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = server.requestCount();
    DataManager::Instance().token.clear();
    server.handle(kLogin, [c, n = std::make_shared<int>(0)](const RecordedRequest&, Reply& r) {
      if (++*n <= c.failures) {
        r.status = c.status;
        r.body = "{}";
      } else {
        r.body = R"({"status":0,"data":{"token":"T1","uid":1}})";
      }
    });
    HttpModule::loginDevice();
    bool answered = false;
    HttpModule::getGameInfo([&](const std::string&) { answered = true; }, [&](const std::string&) { answered = true; });
    const int startFrame = frames;
    ASSERT_TRUE(runUntil([&] { return answered; }, 2000));
    ASSERT_TRUE(runUntilIdle());
    auto calls = sent(before);
    ASSERT_EQ(calls.size(), c.logins + 1);
    for (size_t i = 0; i < c.logins; ++i) EXPECT_EQ(calls[i], (std::pair<std::string, std::string>{"login/", Device::uniqueId()}));
    EXPECT_EQ(calls.back(), (std::pair<std::string, std::string>{"gameinfo/", c.token}));
    // 1 + 2 + 4 + 8 seconds between the attempts, in game time (the requests themselves take
    // frames too, as many as the machine's load makes them).
    const int backOff = (1 << (c.logins - 1)) - 1;
    EXPECT_GE(frames - startFrame, backOff * 30);
  }
}

TEST_F(HttpSessionTest, NoServerMeansNoRetryAndTheCallsFailAtOnce) {
  RefusingPort nobody;
  Settings::instance().set("server_url", nobody.baseUrl());
  HttpModule::loginDevice();
  std::string error;
  HttpModule::getServerTime(nullptr, [&](const std::string& e) { error = e; });
  ASSERT_TRUE(runUntil([&] { return !error.empty(); }, 30));
  EXPECT_FALSE(HttpSession::Instance().loggingIn());
}

}  // namespace
}  // namespace qy::test
