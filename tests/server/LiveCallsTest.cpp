// The calls of a served game, over real HTTP on loopback and on both engines: an account of a
// player's own (register, and a login that does not create one), the cloud save's last uploads
// with the check that the cloud did not move on, and the operator's mail.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <thread>

#include "ServerWorld.h"

namespace qy {
namespace {

using test::Engine;
using test::Fields;
using test::RunningServer;

rapidjson::Document json(const test::HttpResult& r) {
  rapidjson::Document d;
  d.Parse(r.body.c_str());
  return d;
}

int valueOf(const test::HttpResult& r, const char* key) {
  auto d = json(r);
  return d.IsObject() && d.HasMember(key) && d[key].IsInt() ? d[key].GetInt() : -1;
}

class LiveCallsTest : public ::testing::TestWithParam<Engine> {
 protected:
  test::TestDatabase db{GetParam()};
  std::atomic<int64_t> now{1800000000};
  std::unique_ptr<RunningServer> server;

  void SetUp() override {
    if (!db.ready()) GTEST_SKIP();
    server::ApiConfig config = RunningServer::quiet();
    config.cloudSaveWindow = 600;  // the game server's own
    server = std::make_unique<RunningServer>(db.url(), config, server::HttpLimits{}, [this] { return now.load(); });
    ASSERT_GT(server->port(), 0);
  }
  test::HttpResult enter(const char* path, const std::string& account, const std::string& password,
                         Fields extra = {}) {
    Fields f = {{"account", account}, {"passwd", test::gamePasswd(account, password)}};
    f.insert(f.end(), extra.begin(), extra.end());
    return std::string(path) == "register" ? server->post("account/user/register/", f)
                                           : server->get("account/user/login/", f);
  }
  test::HttpResult upload(const std::string& token, const std::string& content, const std::string& base = "") {
    Fields f = {{"token", token}, {"content", content}, {"type", "2"}};
    if (!base.empty()) f.emplace_back("base", base);
    return server->post("api/statistic/cloudsave/", f);
  }
  test::HttpResult download(const std::string& token) {
    return server->post("api/statistic/cloudsave/", {{"token", token}, {"content", ""}, {"type", "1"}});
  }
  test::HttpResult claim(const std::string& token, int64_t mail, const std::string& device = "device-1") {
    return server->post("api/mail/claim/", {{"token", token}, {"mail_id", std::to_string(mail)}, {"device", device}});
  }
  test::HttpResult mailList(const std::string& token, const std::string& device = "device-1") {
    return server->post("api/mail/list/", {{"token", token}, {"device", device}});
  }
  server::Account account(const std::string& name) { return *server->store().findAccount(name); }
};

TEST_P(LiveCallsTest, RegisterMakesANewAccountOnlyAndAnAccountLoginNeverCreatesOne) {
  auto made = enter("register", "青云客", "secret1");
  ASSERT_EQ(valueOf(made, "status"), 0) << made.body;
  EXPECT_EQ(std::string(json(made)["data"]["token"].GetString()).size(), 64u);  // it starts a session

  struct Case {
    const char* what;
    test::HttpResult reply;
    int status;
  } cases[] = {
      {"the name again", enter("register", "青云客", "another1"), 23},
      {"the name again, with its own password", enter("register", "青云客", "secret1"), 23},
      {"two characters", enter("register", "ab", "secret1"), 24},
      {"21 characters", enter("register", std::string(21, 'a'), "secret1"), 24},
      {"a space inside", enter("register", "qing yun", "secret1"), 24},
      {"an ideographic space inside", enter("register", "青云\u3000客", "secret1"), 24},
      {"a short password", enter("register", "newcomer", "12345"), 14},
      {"no password", server->post("account/user/register/", {{"account", "newcomer"}}), 13},
      {"no account", server->post("account/user/register/", {{"account", ""}, {"passwd", "x"}}), 11},
      {"the account login of the registered name", enter("login", "青云客", "secret1", {{"create", "0"}}), 0},
      {"the account login with a wrong password", enter("login", "青云客", "secret2", {{"create", "0"}}), 21},
      {"the account login of a name nobody has", enter("login", "nobody", "secret1", {{"create", "0"}}), 22},
  };
  for (const Case& c : cases) EXPECT_EQ(valueOf(c.reply, "status"), c.status) << c.what << ": " << c.reply.body;
  // Exactly three characters of any script are a name.
  EXPECT_EQ(valueOf(enter("register", "修仙者", "secret1"), "status"), 0);
  EXPECT_EQ(valueOf(enter("register", std::string(20, 'a'), "secret1"), "status"), 0);

  // Nothing was made by the refusals; the device login still creates its account.
  EXPECT_FALSE(server->store().findAccount("nobody"));
  EXPECT_FALSE(server->store().findAccount("newcomer"));
  EXPECT_EQ(valueOf(enter("login", "0123456789abcdef0123456789abcdef", "470258"), "status"), 0);
  EXPECT_TRUE(server->store().findAccount("0123456789abcdef0123456789abcdef"));
  // A registration is a POST: its password stays out of addresses.
  EXPECT_EQ(server->get("account/user/register/", {{"account", "other"}}).status, 405);
}

TEST_P(LiveCallsTest, TheCloudSaveKeepsFiveUploadsAnswersTheNewestAndRefusesToOverwriteACloudThatMovedOn) {
  const std::string a = server->login("hero"), b = server->login("hero");  // two devices, one account
  EXPECT_EQ(valueOf(download(a), "code"), 7);
  // The first upload of a device that knows of none.
  auto first = upload(a, "AAAA", "0");
  ASSERT_EQ(valueOf(first, "code"), 0) << first.body;
  const int id1 = valueOf(first, "id");
  EXPECT_EQ(valueOf(first, "time"), static_cast<int>(now.load()));

  // The other device downloads it, plays and uploads on top of it.
  auto seen = json(download(b));
  EXPECT_STREQ(seen["content"].GetString(), "AAAA");
  EXPECT_EQ(seen["id"].GetInt(), id1);
  now += 60;
  auto second = upload(b, "BBBB", std::to_string(id1));
  ASSERT_EQ(valueOf(second, "code"), 0);
  const int id2 = valueOf(second, "id");
  EXPECT_GT(id2, id1);

  // The first device still thinks id1 is the newest: its upload is refused and told the newest.
  now += 60;
  auto stale = upload(a, "CCCC", std::to_string(id1));
  EXPECT_EQ(valueOf(stale, "code"), 9);
  EXPECT_EQ(valueOf(stale, "id"), id2);
  EXPECT_EQ(valueOf(upload(a, "CCCC", "0"), "code"), 9);  // "none" is stale too
  EXPECT_EQ(server->store().cloudSave(account("hero").uid)->content, "BBBB");
  // A call without base (as the description's call is) writes whatever the cloud holds.
  ASSERT_EQ(valueOf(upload(a, "CCCC"), "code"), 0);

  // Five are kept; within ten minutes a sixth is refused, so a burst cannot wipe the history.
  for (const char* text : {"DDDD", "EEEE"}) {
    now += 60;
    ASSERT_EQ(valueOf(upload(a, text), "code"), 0);
  }
  now += 60;
  auto burst = upload(a, "FFFF");
  EXPECT_EQ(burst.status, 429) << burst.body;
  const auto uid = account("hero").uid;
  EXPECT_EQ(server->store().cloudSave(uid)->content, "EEEE");
  now += 600;
  ASSERT_EQ(valueOf(upload(a, "FFFF"), "code"), 0);
  auto history = server->store().cloudHistory(uid);
  ASSERT_EQ(history.size(), 5u);
  EXPECT_EQ(server->store().cloudSave(uid)->content, "FFFF");
  EXPECT_EQ(history.back().id, id2);  // the oldest went
  EXPECT_EQ(history.front().bytes, 4);

  // The operator's restore makes an old upload the newest again.
  auto restored = server->store().restoreCloudSave(uid, id2, now);
  ASSERT_TRUE(restored);
  EXPECT_EQ(server->store().cloudSave(uid)->content, "BBBB");
  EXPECT_FALSE(server->store().restoreCloudSave(uid, id1, now));  // no longer kept

  // What is no save text is refused and changes nothing.
  for (const std::string& bad : {std::string("not base64!"), std::string("AAAA\n"), std::string("<save/>")})
    EXPECT_EQ(upload(a, bad).status, 400) << bad;
  EXPECT_EQ(upload(a, "AAAA", "x").status, 400);
  EXPECT_EQ(server->store().cloudSave(uid)->content, "BBBB");
}

TEST_P(LiveCallsTest, MailReachesItsAccountsPaysOncePerAccountAndDisappearsWhenExpired) {
  server::Store& store = server->store();
  const std::string early = server->login("early"), other = server->login("other");
  const int64_t toAll = store.addMail(std::nullopt, "开服福利", "欢迎", R"([{"type":1,"model_id":6000,"count":50}])",
                                      now, std::nullopt);
  now += 10;
  const int64_t toEarly = store.addMail(account("early").uid, "补偿", "服务器维护", R"([{"type":1,"model_id":6001,"count":9}])",
                                        now, now + 100);
  const int64_t note = store.addMail(account("early").uid, "公告", "只有文字", "", now, std::nullopt);
  // Stored before the game's tables lost the item it names: it pays nothing.
  const int64_t unpayable = store.addMail(account("early").uid, "旧物", "失传", R"([{"type":1,"model_id":999999,"count":1}])",
                                          now, std::nullopt);
  now += 10;
  const std::string late = server->login("late");  // made after the mail to all

  auto listed = [&](const std::string& token) {
    std::vector<int64_t> ids;
    auto d = json(mailList(token));
    for (const auto& m : d["mails"].GetArray()) ids.push_back(m["id"].GetInt64());
    return ids;
  };
  EXPECT_EQ(listed(early), (std::vector<int64_t>{unpayable, note, toEarly, toAll}));  // newest first
  EXPECT_EQ(listed(other), std::vector<int64_t>{toAll});
  EXPECT_TRUE(listed(late).empty());
  auto d = json(mailList(early));
  const auto& mail = d["mails"][2];
  EXPECT_STREQ(mail["title"].GetString(), "补偿");
  EXPECT_STREQ(mail["text"].GetString(), "服务器维护");
  EXPECT_STREQ(mail["reward"].GetString(), R"([{"type":1,"model_id":6001,"count":9}])");
  EXPECT_EQ(mail["expires"].GetInt64(), now.load() + 90);
  EXPECT_EQ(mail["claimed"].GetInt(), 0);

  // Fifty claims of one mail by one device at the same moment: one claim is kept, every answer
  // is the reward (the game pays the mail once, by its id).
  std::atomic<int> rewarded{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 50; ++i)
    threads.emplace_back([&] {
      auto r = claim(early, toEarly);
      if (valueOf(r, "code") == 0 && r.body.find("6001") != std::string::npos) ++rewarded;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(rewarded.load(), 50);
  EXPECT_EQ(store.allMails(std::nullopt, 10)[2].claims, 1);
  // Taken: from this device, or from another of the account.
  EXPECT_EQ(json(mailList(early))["mails"][2]["claimed"].GetInt(), 1);
  EXPECT_EQ(json(mailList(early, "device-2"))["mails"][2]["claimed"].GetInt(), 2);

  struct Case {
    const char* what;
    test::HttpResult reply;
    int code;
  } cases[] = {
      {"the same mail from another device of the account", claim(early, toEarly, "device-2"), 12},
      {"another account's mail", claim(other, toEarly), 10},
      {"a mail to all by an account made after it", claim(late, toAll), 10},
      {"a mail without reward", claim(early, note), 13},
      {"a mail that does not exist", claim(early, 999999), 10},
      {"a mail whose reward the game cannot pay", claim(early, unpayable), 10},
  };
  for (const Case& c : cases) EXPECT_EQ(valueOf(c.reply, "code"), c.code) << c.what << ": " << c.reply.body;
  EXPECT_EQ(claim(early, 0).status, 200);
  EXPECT_EQ(claim(early, -1).status, 400);
  EXPECT_EQ(server->post("api/mail/claim/", {{"token", early}, {"mail_id", "1"}}).status, 400);  // no device
  EXPECT_EQ(mailList("ghost").status, 401);
  EXPECT_EQ(server->post("api/mail/list/", {{"token", early}}).status, 400);  // no device

  // Every account there was takes the mail to all once.
  std::atomic<int> paid{0};
  threads.clear();
  for (const std::string* token : {&early, &other, &early, &other})
    threads.emplace_back([&, token] { paid += valueOf(claim(*token, toAll), "code") == 0; });
  for (auto& t : threads) t.join();
  EXPECT_EQ(paid.load(), 4);
  EXPECT_EQ(store.allMails(std::nullopt, 10).back().claims, 2);

  // Past its expiry a mail is neither listed nor paid, but the device that took it may still ask.
  now += 100;
  EXPECT_EQ(listed(early), (std::vector<int64_t>{unpayable, note, toAll}));
  EXPECT_EQ(valueOf(claim(early, toEarly), "code"), 0);
  const int64_t lapsed = store.addMail(account("other").uid, "限时", "过期", R"([{"type":1,"model_id":6000,"count":1}])",
                                       now, now + 5);
  now += 5;
  EXPECT_EQ(valueOf(claim(other, lapsed), "code"), 11);
  EXPECT_EQ(store.allMails(std::nullopt, 10).front().claims, 0);
  EXPECT_EQ(store.allMails(std::nullopt, 10)[1].claims, 0);  // the unpayable one
}

TEST_P(LiveCallsTest, ACloudSaveOfTheEarlierSchemaIsTheNewestUploadAfterTheUpgrade) {
  server.reset();
  test::TestDatabase old(GetParam());
  ASSERT_TRUE(old.ready());
  {
    // The tables of schema 2 that the upgrade reads, with one account and its cloud save.
    auto c = server::connect(old.url());
    c->exec("CREATE TABLE schema_version (version INTEGER NOT NULL)");
    c->exec("INSERT INTO schema_version (version) VALUES (2)");
    c->exec("CREATE TABLE accounts (uid BIGINT PRIMARY KEY, name TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL, "
            "is_gm INTEGER NOT NULL DEFAULT 0, created BIGINT NOT NULL)");
    c->exec("CREATE TABLE cloud_saves (uid BIGINT PRIMARY KEY REFERENCES accounts(uid), content TEXT NOT NULL, "
            "updated BIGINT NOT NULL)");
    c->exec("INSERT INTO accounts (uid, name, password_hash, created) VALUES (1, 'old', 'h', 5)");
    c->exec("INSERT INTO cloud_saves (uid, content, updated) VALUES (1, 'T0xE', 77)");
  }
  server::Store store(old.url());
  EXPECT_EQ(store.schemaVersion(), 3);
  auto save = store.cloudSave(1);
  ASSERT_TRUE(save);
  EXPECT_EQ(save->content, "T0xE");
  EXPECT_EQ(save->created, 77);
  EXPECT_EQ(store.putCloudSave(1, "TkVX", 100, save->id).outcome, server::CloudPut::Stored);
}

INSTANTIATE_TEST_SUITE_P(Engines, LiveCallsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         test::engineName);

}  // namespace
}  // namespace qy
