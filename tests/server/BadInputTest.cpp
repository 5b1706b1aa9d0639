// Requests a client should never send: each gets a clear error reply, the server goes on
// serving and the storage stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <rapidjson/document.h>



#include "ServerWorld.h"
#include "engine/Log.h"

namespace qy {
namespace {

using test::Engine;

// Drives a running server with a table of refused requests and checks the HTTP status, one number
// in the JSON reply, and the log line of each. The table is built with placeholders, since the
// session token and the encrypted wrong password exist once the test has logged in; the loop fills
// them in just before sending. One server and one database serve the whole table, so a case that
// wrote something would spoil the storage dump compared after the loop. The suite runs once per
// database engine.
struct BadCase {
  const char* what;
  const char* method;  // "GET" or "POST"
  const char* path;
  std::string query;   // sent exactly as written: a query for GET, a form body for POST
  int status;          // the HTTP status expected
  const char* key;     // and in the JSON reply, this key with this value
  int value;
};

// "{T}" stands for the session token of the account dev.
std::string report(const std::string& token, const std::string& key, const std::string& value) {
  // The token goes in as it stands, without encoding, so "{T}" survives here until the test
  // replaces it. A key that matches none of the names, such as "", leaves all the fields at "1",
  // which makes a report the server accepts.
  std::string q = "token=" + token;
  for (const char* k : {"level", "average_damage", "max_damage", "kill_monster", "online_time", "offline_time",
                        "total_equip", "artifact_count", "coin", "diamond", "job"})
    q += std::string("&") + k + "=" + (key == k ? value : "1");
  return q;
}

// Builds the report with an empty value for key, then cuts "&key=" out. For "level" the text
// "token={T}&level=&average_damage=1..." loses the 7 characters "&level=", key.size() + 2 for the
// "&" and the "=". key must be one of the names report() writes: otherwise find() returns npos and
// the second substr() starts at a meaningless place.
std::string without(const std::string& token, const std::string& key) {
  std::string q = report(token, key, "");
  size_t at = q.find("&" + key + "=");
  return q.substr(0, at) + q.substr(at + key.size() + 2);
}

// The same megabyte meets two limits: in a GET it is part of the request line and is answered 414,
// in a POST it is in the body and is answered 413.
const std::string kMegabyte(1024 * 1024, 'x');
// These three are already percent-encoded, because the queries are sent as written: a bare "&",
// "=" or space in them would break up the form instead of reaching the field under test.
const std::string kSql = "x%27%20OR%20%271%27%3D%271";            // x' OR '1'='1
const std::string kDrop = "dev%27%3B%20DROP%20TABLE%20accounts%3B--";  // dev'; DROP TABLE accounts;--
const std::string kShell = "%24%28rm%20-rf%20%2F%29%60id%60";         // $(rm -rf /)`id`

// A refused login is answered 200 with the reason under "status"; most other refusals carry an
// HTTP error and a "code". The gift code as SQL text is the exception there, a 200 with code 3.
// Values are picked to slip past a careless parser: "1e5" is a number to many of them, and
// 99999999999999999999 fits no 64-bit integer. Each row should have a single thing wrong, or it no
// longer shows which check refused it.
std::vector<BadCase> cases() {
  return {
      {"login without passwd", "GET", "account/user/login/", "account=dev", 200, "status", 13},
      {"login with a wrong password", "GET", "account/user/login/", "", 200, "status", 21},  // filled in below
      {"login with a passwd that is no cipher text", "GET", "account/user/login/", "account=dev&passwd=%25zz", 200, "status", 21},
      {"login as SQL text", "GET", "account/user/login/", "account=" + kSql + "&passwd=abcd", 200, "status", 13},
      {"login with a 1 MB account", "GET", "account/user/login/", "account=" + kMegabyte, 414, "code", 414},
      {"login with broken UTF-8", "GET", "account/user/login/", "account=%FF%FE&passwd=abcd", 400, "code", 1},
      {"game info by GET", "GET", "api/statistic/gameinfo/", "token=dev", 405, "code", 1},
      {"game info without token", "POST", "api/statistic/gameinfo/", "app_version=5", 401, "code", 8},
      {"game info with a made-up token", "POST", "api/statistic/gameinfo/", "token=ghost", 401, "code", 8},
      {"game info with an account name as token", "POST", "api/statistic/gameinfo/", "token=dev", 401, "code", 8},
      {"game info naming another account", "POST", "api/statistic/gameinfo/", "token={T}&account=other", 403, "code", 2},
      {"game info for SQL text", "POST", "api/statistic/gameinfo/", "token=" + kDrop, 401, "code", 8},
      {"advert info for shell text", "GET", "api/statistic/getAdInfo/", "token=" + kShell, 401, "code", 8},
      {"advert watch of a word", "GET", "api/statistic/advertise_watch/", "token={T}&ad_type=abc", 400, "code", 1},
      {"advert watch of a negative kind", "GET", "api/statistic/advertise_watch/", "token={T}&ad_type=-1", 400, "code", 1},
      {"advert watch of a huge kind", "GET", "api/statistic/advertise_watch/", "token={T}&ad_type=99999999999999999999", 400, "code", 1},
      {"advert watch without its kind", "GET", "api/statistic/advertise_watch/", "token={T}", 400, "code", 1},
      {"cloud save of an unknown kind", "POST", "api/statistic/cloudsave/", "token={T}&content=a&type=3", 400, "code", 1},
      {"cloud save without content", "POST", "api/statistic/cloudsave/", "token={T}&content=&type=2", 400, "code", 1},
      {"cloud save of a 1 MB field", "POST", "api/statistic/cloudsave/", "token={T}&type=2&content=" + kMegabyte, 413, "code", 413},
      {"cloud save without a session", "POST", "api/statistic/cloudsave/", "account=dev&content=a&type=2", 401, "code", 8},
      {"rank report without a level", "GET", "api/statistic/rankreport/", without("{T}", "level"), 400, "code", 1},
      {"rank report with a negative value", "GET", "api/statistic/rankreport/", report("{T}", "level", "-5"), 400, "code", 1},
      {"rank report with an exponent", "GET", "api/statistic/rankreport/", report("{T}", "coin", "1e5"), 400, "code", 1},
      {"rank report with 65 digits", "GET", "api/statistic/rankreport/", report("{T}", "average_damage", std::string(65, '9')), 400, "code", 1},
      {"rank report with shell text", "GET", "api/statistic/rankreport/", report("{T}", "diamond", kShell), 400, "code", 1},
      {"rank report with SQL text", "GET", "api/statistic/rankreport/", report("{T}", "job", kSql), 400, "code", 1},
      {"rank report with a 1 KB value", "GET", "api/statistic/rankreport/", report("{T}", "coin", std::string(1000, '1')), 400, "code", 1},
      {"rank report with a made-up token", "GET", "api/statistic/rankreport/", report("ghost", "", ""), 401, "code", 8},
      {"rank list of type 0", "GET", "api/statistic/rankget/", "token={T}&type=0", 400, "code", 1},
      {"rank list of type x", "GET", "api/statistic/rankget/", "token={T}&type=x", 400, "code", 1},
      {"rank list with broken percent-encoding", "GET", "api/statistic/rankget/", "token=%zz%&type=1", 401, "code", 8},
      {"rank list for a half-encoded account", "GET", "api/statistic/rankget/", "token=de%7&type=1", 401, "code", 8},
      {"gift code missing", "GET", "api/statistic/activecode/", "token={T}&create_time=1", 400, "code", 1},
      {"gift code with a control character", "GET", "api/statistic/activecode/", "token={T}&active_code=A%01B", 400, "code", 1},
      {"gift code with a bad time", "GET", "api/statistic/activecode/", "token={T}&active_code=GIFT&create_time=soon", 400, "code", 1},
      {"gift code as SQL text", "GET", "api/statistic/activecode/", "token={T}&active_code=" + kSql + "&create_time=1", 200, "code", 3},
      {"gift code for a made-up token", "GET", "api/statistic/activecode/", "token=ghost&active_code=GIFT", 401, "code", 8},
      {"a field name of 100 bytes", "GET", "api/statistic/gettime/", std::string(100, 'k') + "=1", 400, "code", 1},
      {"an unknown call", "GET", "api/statistic/nothing/", "token={T}", 404, "code", 404},
  };
}

class BadInputTest : public ::testing::TestWithParam<Engine> {};

TEST_P(BadInputTest, EveryCallRefusesBadInputClearlyAndKeepsItsStorage) {
  test::TestDatabase db(GetParam());
  // An engine that is not available here skips its run and does not count as a failure.
  if (!db.ready()) GTEST_SKIP();
  test::RunningServer server(db.url());
  ASSERT_GT(server.port(), 0);
  // Capture has to be on before the first bad request, as the loop reads each log line back from
  // it. The last line of the test turns it off again for the tests that follow.
  log::setCapture(true);
  log::clearCaptured();
  // Some state to keep: an account with a rank row, a cloud save and a gift code.
  const std::string login = "account=dev&passwd=" + test::encodeFields({{"p", test::gamePasswd("dev", "secret1")}}).substr(2);
  // The 200 alone does not show that the password was taken, since a refused login gets 200 as
  // well. The token checked below does.
  ASSERT_EQ(server.getRaw("account/user/login/", login).status, 200);
  const std::string dev = server.login("dev", "secret1");
  ASSERT_FALSE(dev.empty());
  // The empty key matches no field, so this stores a report with "1" throughout.
  ASSERT_EQ(server.getRaw("api/statistic/rankreport/", report(dev, "", "")).status, 200);
  ASSERT_EQ(server.post("api/statistic/cloudsave/", {{"token", dev}, {"content", "save"}, {"type", "2"}}).status, 200);
  // The "bad time" row names this existing code, so there the time is the one thing to refuse.
  ASSERT_TRUE(server.store().addCode("GIFT", "[]", 1, std::nullopt));
  // Taken after the setup, so that the account, rank row, save and code are part of what must
  // stay, and before the first refused request.
  const std::string before = test::dumpStorage(db.url());

  // Each case is a copy, because its query is edited below.
  for (BadCase c : cases()) {
    SCOPED_TRACE(c.what);
    // Found by its description, so the text here and in the table must stay the same; otherwise
    // the query is sent empty. substr(2) drops the "p=" of the encoded field and keeps its encoded
    // value.
    if (std::string(c.what) == "login with a wrong password")
      c.query = "account=dev&passwd=" + test::encodeFields({{"p", test::gamePasswd("dev", "wrong1")}}).substr(2);
    // Replaces each "{T}", three characters, until none is left. A query without one goes out
    // unchanged. The loop ends because a token does not itself contain "{T}".
    for (size_t at; (at = c.query.find("{T}")) != std::string::npos;) c.query.replace(at, 3, dev);
    // Without this the line count below would include the lines of earlier cases.
    log::clearCaptured();
    test::HttpResult r;
    if (std::string(c.method) == "GET") {
      r = server.getRaw(c.path, c.query);
    } else {
      r = server.postRaw(c.path, c.query);
    }
    EXPECT_EQ(r.status, c.status) << r.body;
    rapidjson::Document d;
    d.Parse(r.body.c_str());
    // Even the 404, 413 and 414 replies must be JSON objects. This and the next check are ASSERTs
    // because reading a missing member, or one of another type, is an error in RapidJSON; a
    // failure here ends the whole test, not just the case.
    ASSERT_TRUE(d.IsObject()) << r.body;
    ASSERT_TRUE(d.HasMember(c.key) && d[c.key].IsInt()) << r.body;
    EXPECT_EQ(d[c.key].GetInt(), c.value) << r.body;
    // Every refusal, those answered 200 for the game to read included, leaves one line naming
    // the call (when its request line could be read) and its status.
    const std::string line = log::captured();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    // The spaces on both sides keep a status such as 400 from being found inside a longer number.
    EXPECT_NE(line.find(" " + std::to_string(c.status) + " "), std::string::npos) << line;
    if (c.status != 414) {
      EXPECT_NE(line.find(c.path), std::string::npos) << line;
    }
    // It names the call, never what the call carried.
    for (const std::string& secret : {test::gamePasswd("dev", "wrong1"), std::string("wrong1"), std::string("passwd="),
                                      dev, std::string("GIFT"), std::string("DROP"), std::string("rm -rf"), std::string("kkkk")})
      EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
  }
  log::clearCaptured();
  // Compared once after all the cases, so a difference tells that some case wrote to the storage,
  // but not which one.
  EXPECT_EQ(test::dumpStorage(db.url()), before);
  // Still serving, with the state intact.
  auto list = server.get("api/statistic/rankget/", {{"token", dev}, {"type", "1"}});
  EXPECT_EQ(list.status, 200);
  // The token from before the loop still works, and the account still has uid 1.
  EXPECT_NE(list.body.find("\"self_uid\":\"1\""), std::string::npos) << list.body;
  // Calls that were not refused leave no line.
  EXPECT_EQ(log::captured(), "");
  log::setCapture(false);
}

INSTANTIATE_TEST_SUITE_P(Engines, BadInputTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), test::engineName);

}  // namespace
}  // namespace qy
