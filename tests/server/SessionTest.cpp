// Sessions on both engines: a login's token is the only credential of every call that acts
// for an account, acts for that account only, ends when unused for the session's time, is
// renewed by use and outlives a restart of the server.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>

#include "ServerWorld.h"

namespace qy {
namespace {

using test::Engine;
using test::RunningServer;

// What a call came to: the HTTP status together with the code from the JSON body, since the tests
// expect both to agree.
struct Answer {
  int status;
  int code;
};

// A body that is no JSON object, or has no integer code, gives -1, which equals none of the
// expected answers below.
Answer answer(const test::HttpResult& r) {
  rapidjson::Document d;
  d.Parse(r.body.c_str());
  int code = d.IsObject() && d.HasMember("code") && d["code"].IsInt() ? d["code"].GetInt() : -1;
  return {r.status, code};
}

bool operator==(const Answer& a, const Answer& b) { return a.status == b.status && a.code == b.code; }
// Lets a failed EXPECT_EQ print "401/8" instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const Answer& a) { return o << a.status << "/" << a.code; }

const Answer kServed{200, 0}, kExpired{401, 8}, kOtherAccount{403, 2};

// Runs on a clock the test moves by hand, so days of session time pass without waiting. Servers of
// one test share db and now, which is what lets a second server take over the data of the first.
class SessionTest : public ::testing::TestWithParam<Engine> {
 protected:
  test::TestDatabase db{GetParam()};
  // Atomic because the server's threads read it through the clock while the test thread advances
  // it.
  std::atomic<int64_t> now{1800000000};
  server::ApiConfig config() {
    server::ApiConfig c = RunningServer::quiet();
    c.sessionSeconds = 7 * 86400;
    return c;
  }
  std::unique_ptr<RunningServer> start() {
    // The clock captures the fixture, so a server must be gone before the fixture is; the tests
    // keep theirs in local variables.
    return std::make_unique<RunningServer>(db.url(), config(), server::HttpLimits{}, [this] { return now.load(); });
  }
  void SetUp() override {
    if (!db.ready()) GTEST_SKIP();
  }
};

// No account is created beforehand: the first login under an unknown name makes it, with the
// default password.
TEST_P(SessionTest, TheTokenActsForItsOwnAccountOnlyUntilItExpiresAndUseRenewsIt) {
  auto server = start();
  const std::string alice = server->login("alice"), bob = server->login("bob");
  ASSERT_FALSE(alice.empty());
  ASSERT_NE(alice, bob);
  auto adInfo = [&](test::Fields f) { return answer(server->get("api/statistic/getAdInfo/", f)); };
  auto save = [&](const std::string& token, const std::string& text) {
    return answer(server->post("api/statistic/cloudsave/", {{"token", token}, {"content", text}, {"type", "2"}}));
  };

  // The last case swaps the token's 64th character, '0' for '1' and anything else for '0', so the
  // result differs from the real token whatever that was.
  struct Case {
    const char* what;
    test::Fields fields;
    Answer expected;
  } cases[] = {
      {"its own token", {{"token", alice}}, kServed},
      {"no token", {}, kExpired},
      {"an empty token", {{"token", ""}}, kExpired},
      {"the account name as token, as before sessions", {{"token", "alice"}}, kExpired},
      {"the account name alone", {{"account", "alice"}}, kExpired},
      {"a token naming its own account", {{"token", alice}, {"account", "alice"}}, kServed},
      {"a token naming another account", {{"token", bob}, {"account", "alice"}}, kOtherAccount},
      {"a token one character off", {{"token", alice.substr(0, 63) + (alice[63] == '0' ? "1" : "0")}}, kExpired},
  };
  for (const Case& c : cases) EXPECT_EQ(adInfo(c.fields), c.expected) << c.what;

  // Each token writes its own account's save, and only that.
  EXPECT_EQ(save(alice, "A"), kServed);
  EXPECT_EQ(save(bob, "B"), kServed);
  // Read from the store itself, so that a save filed under the wrong account would show, which the
  // answer alone would not reveal.
  EXPECT_EQ(server->store().cloudSave(server->store().findAccount("alice")->uid)->content, "A");
  EXPECT_EQ(server->store().cloudSave(server->store().findAccount("bob")->uid)->content, "B");

  // Six days on, alice plays (which renews her session), bob does not.
  now += 6 * 86400;
  // This call moves the end of alice's session from day 7 to day 13.
  EXPECT_EQ(adInfo({{"token", alice}}), kServed);
  now += 2 * 86400;  // eight days after both logins
  // On day 8 alice has been idle for two days, while bob has been idle for eight, one more than
  // the seven allowed.
  EXPECT_EQ(adInfo({{"token", alice}}), kServed);
  EXPECT_EQ(adInfo({{"token", bob}}), kExpired);
  EXPECT_EQ(save(bob, "lost"), kExpired);
  // The refused save must not have reached storage, so the earlier content is still there.
  EXPECT_EQ(server->store().cloudSave(server->store().findAccount("bob")->uid)->content, "B");
  // A new login starts a new session.
  EXPECT_EQ(adInfo({{"token", server->login("bob")}}), kServed);
}

TEST_P(SessionTest, SessionsOutliveARestartAndAreKeptOnlyAsHashes) {
  std::string token;
  {
    auto server = start();
    token = server->login("alice");
    ASSERT_FALSE(token.empty());
  }
  // The first server was destroyed at the end of the block above, so this one can know the token
  // only from the database.
  auto again = start();
  EXPECT_EQ(answer(again->get("api/statistic/getAdInfo/", {{"token", token}})), kServed);
  const std::string stored = test::dumpStorage(db.url());
  EXPECT_EQ(stored.find(token), std::string::npos);
  // Shows that the dump does contain the session, without which the search for the plain token
  // would prove nothing.
  EXPECT_NE(stored.find(server::Api::tokenHash(token)), std::string::npos);
}

// Five logins against a limit of three: tokens 0 and 1 are pushed out, 2 to 4 still work.
TEST_P(SessionTest, AnAccountKeepsItsNewestSessionsOnly) {
  server::ApiConfig c = config();
  c.sessionsPerAccount = 3;
  RunningServer server(db.url(), c, {}, [this] { return now.load(); });
  std::vector<std::string> tokens;
  for (int i = 0; i < 5; ++i) {
    tokens.push_back(server.login("alice"));
    // Gives each session a start time of its own; with equal times it would not be defined which
    // ones are the newest.
    ++now;
  }
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(answer(server.get("api/statistic/getAdInfo/", {{"token", tokens[static_cast<size_t>(i)]}})),
              i < 2 ? kExpired : kServed)
        << i;
}

// The stored hash can be replaced only during a successful login, when the server has the plain
// password at hand. The test therefore looks at it after a refused login and again after an
// accepted one.
TEST_P(SessionTest, AnOldPbkdf2PasswordStillLogsInAndIsUpgradedToArgon2id) {
  auto server = start();
  // The stored form of earlier versions: PBKDF2-SHA256, 20000 rounds, salt, hash.
  const std::string old =
      "pbkdf2-sha256$20000$00112233445566778899aabbccddeeff$"
      "0552e0f37b2183f53146400e319fa9ed2a94de035f1eb95edef44e4a36e8bc0e";
  // Checked first so that a mistake in the fixture is not mistaken for a failing login.
  ASSERT_TRUE(server::Api::checkPassword("secret1", old)) << "the fixture is not a PBKDF2 text of secret1";
  ASSERT_TRUE(server->store().createAccount("veteran", old, 1));
  EXPECT_TRUE(server->login("veteran", "wrong1").empty());
  EXPECT_EQ(server->store().findAccount("veteran")->passwordHash, old);  // a wrong password changes nothing
  EXPECT_FALSE(server->login("veteran", "secret1").empty());
  const std::string upgraded = server->store().findAccount("veteran")->passwordHash;
  // Only the parameters are compared, since a random salt and the hash follow them: 19456 KiB of
  // memory, 2 passes, 1 lane.
  EXPECT_TRUE(upgraded.starts_with("$argon2id$v=19$m=19456,t=2,p=1$")) << upgraded;
  // This login is checked against the new hash, so it shows that the upgrade stored the same
  // password; the next line shows that it did not start to accept others.
  EXPECT_FALSE(server->login("veteran", "secret1").empty());
  EXPECT_TRUE(server->login("veteran", "wrong1").empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), test::engineName);

TEST(ClientAddress, BehindATrustedProxyTheClientIsTheLastAddressItDidNotWrite) {
  const std::vector<std::string> trusted = {"10.0.0.1", "10.0.0.2"};
  struct Case {
    const char* peer;
    const char* forwarded;
    const char* client;
  } cases[] = {
      {"203.0.113.5", "", "203.0.113.5"},
      {"203.0.113.5", "198.51.100.7", "203.0.113.5"},  // not a proxy of ours: the header is ignored
      {"10.0.0.1", "198.51.100.7", "198.51.100.7"},
      {"10.0.0.1", "6.6.6.6, 198.51.100.7", "198.51.100.7"},  // the left part may be forged
      {"10.0.0.1", "198.51.100.7, 10.0.0.2", "198.51.100.7"},  // two proxies of ours in a row
      {"10.0.0.1", "", "10.0.0.1"},
      {"10.0.0.1", " , ", "10.0.0.1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(server::Api::clientAddress(c.peer, c.forwarded, trusted), c.client) << c.peer << " / " << c.forwarded;
}

}  // namespace
}  // namespace qy
