// The admin commands of qingyun-server.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <sstream>

#include "ServerWorld.h"
#include "server/Commands.h"

namespace qy {
namespace {

// Runs the admin commands inside the test process and checks their exit code, their printed text
// and what they left in a SQLite file of the test's own. Tests often seed or inspect that file
// through server::Store, while the commands open it by the same --database text. The expected exit
// codes follow a pattern: 0 for done, 2 for a command line that is wrong in form, 1 for a
// well-formed one that cannot be carried out. The version check is different: it starts the server
// program and asks it over HTTP.
struct Ran {
  int code;
  std::string out, err;
};

// The command writes to string streams in place of the console. Its code is kept in a variable
// first, so that the streams are read after the command has filled them.
Ran run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = server::runCommand(args, out, err);
  return {code, out.str(), err.str()};
}

// Each refused command tries to add B, so a single look at the storage at the end shows whether
// one of them got through.
TEST(Commands, CodeAddChecksItsRewardUsesAndDate) {
  test::TempDir dir;
  const std::string db = "sqlite:" + dir.file("s.db");
  EXPECT_EQ(run({"code", "add", "A", "--reward", R"([{"type":1,"model_id":6001,"count":3}])", "--uses", "10",
                 "--expires", "2030-01-31", "--database", db})
                .code,
            0);
  // The reward is valid, so the code already being there is what fails: adding does not overwrite.
  EXPECT_EQ(run({"code", "add", "A", "--reward", R"([{"type":1,"model_id":6001,"count":3}])", "--database", db}).code, 1);
  // From no text at all through an empty list, a wrong outer type, a missing count, a type given
  // as text and a negative count to an element that is no object and text that is no JSON.
  for (const char* reward : {"", "[]", "{}", R"([{"type":1,"model_id":2}])", R"([{"type":"1","model_id":6001,"count":3}])",
                             R"([{"type":1,"model_id":2,"count":-3}])", "[1]", "not json"}) {
    SCOPED_TRACE(reward);
    Ran r = run({"code", "add", "B", "--reward", reward, "--database", db});
    EXPECT_EQ(r.code, 1);
    // The message must name the option, so that a failure for some other reason, such as the
    // database, does not pass as a refused reward.
    EXPECT_NE(r.err.find("--reward"), std::string::npos) << r.err;
  }
  // Zero uses counts as a wrong command line, exit code 2, while the unreadable date on the next
  // line gives 1.
  EXPECT_EQ(run({"code", "add", "B", "--reward", R"([{"type":1,"model_id":6001,"count":3}])", "--uses", "0", "--database", db}).code, 2);
  EXPECT_EQ(run({"code", "add", "B", "--reward", R"([{"type":1,"model_id":6001,"count":3}])", "--expires", "soon", "--database", db}).code, 1);
  // The option is last and has no value after it.
  EXPECT_EQ(run({"code", "add", "B", "--reward"}).code, 2);

  server::Store store(db);
  EXPECT_EQ(store.codeUses("A"), 0);
  EXPECT_FALSE(store.addCode("A", "[]", std::nullopt, std::nullopt));  // A was stored
  EXPECT_TRUE(store.addCode("B", "[]", std::nullopt, std::nullopt));   // B never was
  // The stored expiry is the end of the named day.
  ASSERT_TRUE(store.createAccount("p", "h", 1));
  // In this new database p has uid 1 and q uid 2. The date 2030-01-31 is stored as
  // 2030-02-01T00:00:00Z: one second before, the code is granted, and at that very second it has
  // expired.
  EXPECT_EQ(store.redeem("A", 1, *server::parseExpiry("2030-01-31T23:59:59Z")).outcome, server::Redeem::Granted);
  // A second account, so that the outcome below depends on the date and not on p having redeemed
  // the code already.
  ASSERT_TRUE(store.createAccount("q", "h", 1));
  EXPECT_EQ(store.redeem("A", 2, *server::parseExpiry("2030-02-01T00:00:00Z")).outcome, server::Redeem::Expired);
}

// A bare date means the midnight that ends the day, so 1970-01-01 gives 86400, while a date with a
// time is taken to the second. 2028 is a leap year: its February 29 starts at 1835395200 and ends
// a day later, whereas the same date in 2027 is refused. Month and day need two digits, and the
// time needs its "T" and "Z".
TEST(Commands, ExpiryDates) {
  struct Case {
    const char* text;
    // Empty means that the text must be refused. The comparison below is between optionals, so it
    // checks both that and the value.
    std::optional<long long> at;
  } cases[] = {
      {"1970-01-01", 86400},
      {"2030-01-01T00:00:00Z", 1893456000},
      {"2028-02-29", 1835395200 + 86400},
      {"2027-02-29", std::nullopt},
      {"2030-13-01", std::nullopt},
      {"2030-1-1", std::nullopt},
      {"2030-01-01 00:00:00", std::nullopt},
      {"tomorrow", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(server::parseExpiry(c.text), c.at) << c.text;
}

TEST(Commands, GmAndTopWorkOnTheStorage) {
  test::TempDir dir;
  const std::string db = "sqlite:" + dir.file("s.db");
  {
    server::Store store(db);
    ASSERT_TRUE(store.createAccount("hero", "h", 1));
    server::RankValues v;
    // Two different values make the columns tell apart: v[0] is "0" and v[1] is "4242", and the
    // row of "top" below must end its match with them in that order.
    v.fill("0");
    v[1] = "4242";
    store.reportRank(1, v, 1);
  }
  EXPECT_EQ(run({"gm", "hero", "on", "--database", db}).code, 0);
  // A new Store for each look, so the flag is read from the file the command wrote.
  EXPECT_TRUE(server::Store(db).findAccount("hero")->isGm);
  EXPECT_EQ(run({"gm", "hero", "off", "--database", db}).code, 0);
  EXPECT_FALSE(server::Store(db).findAccount("hero")->isGm);
  Ran ghost = run({"gm", "ghost", "on", "--database", db});
  EXPECT_EQ(ghost.code, 1);
  EXPECT_NE(ghost.err.find("no account ghost"), std::string::npos);
  // The account exists, so "maybe" is what is refused, and as a wrong command line, unlike the
  // unknown account above.
  EXPECT_EQ(run({"gm", "hero", "maybe", "--database", db}).code, 2);

  Ran top = run({"top", "1", "--database", db});
  EXPECT_EQ(top.code, 0);
  EXPECT_NE(top.out.find("1\t1\thero\t0\t4242"), std::string::npos) << top.out;
  EXPECT_EQ(run({"top", "4", "--database", db}).code, 2);
  // A database address of an unsupported kind fails with 1, because the command itself is well
  // formed; the unknown command on the next line gives 2.
  EXPECT_EQ(run({"top", "1", "--database", "mysql://x"}).code, 1);
  EXPECT_EQ(run({"launch"}).code, 2);
}

// Two mails are sent first, then a row of refused ones, and the storage must hold just the two.
// The listing is checked last, after one claim, so that its count is not zero.
TEST(Commands, MailSendChecksWhatItSendsAndMailListShowsItsClaims) {
  test::TempDir dir;
  const std::string db = "sqlite:" + dir.file("s.db");
  {
    server::Store store(db);
    ASSERT_TRUE(store.createAccount("hero", "h", 1));
  }
  const std::string reward = R"([{"type":1,"model_id":6000,"count":100}])";
  // The text may have two lines; a title with a line break is refused in the table below.
  Ran one = run({"mail", "send", "--to", "hero", "--title", "补偿", "--text", "第一行\n第二行", "--reward", reward,
                 "--expires", "2099-01-01", "--database", db});
  ASSERT_EQ(one.code, 0) << one.err;
  EXPECT_EQ(one.out, "mail 1 sent to hero\n");
  ASSERT_EQ(run({"mail", "send", "--all", "--title", "公告", "--text", "欢迎", "--database", db}).code, 0);

  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    // A part of the error output, which ties the refusal to the option or reason meant.
    const char* says;
  } cases[] = {
      {"neither --to nor --all", {"--title", "t", "--text", "x"}, 2, "--to ACCOUNT or --all"},
      {"both --to and --all", {"--to", "hero", "--all", "--title", "t", "--text", "x"}, 2, "--to ACCOUNT or --all"},
      {"no title", {"--all", "--text", "x"}, 2, "--title"},
      {"an account nobody has", {"--to", "ghost", "--title", "t", "--text", "x"}, 1, "no account ghost"},
      {"a reward that is no list", {"--all", "--title", "t", "--text", "x", "--reward", "{}"}, 1, "--reward"},
      {"a reward without count", {"--all", "--title", "t", "--text", "x", "--reward", R"([{"type":1,"model_id":6000}])"}, 1, "--reward"},
      {"a reward naming an unknown item",
       {"--all", "--title", "t", "--text", "x", "--reward", R"([{"type":1,"model_id":999999,"count":1}])"}, 1, "--reward"},
      {"a date that is none", {"--all", "--title", "t", "--text", "x", "--expires", "soon"}, 1, "--expires"},
      {"a date in the past", {"--all", "--title", "t", "--text", "x", "--expires", "2001-01-01"}, 1, "past"},
      {"a title of two lines", {"--all", "--title", "a\nb", "--text", "x"}, 1, "--title"},
      {"a title of 65 bytes", {"--all", "--title", std::string(65, 't'), "--text", "x"}, 1, "--title"},
      {"an empty text", {"--all", "--title", "t", "--text", ""}, 1, "--text"},
      {"a text with a control character", {"--all", "--title", "t", "--text", "a\x01b"}, 1, "--text"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"mail", "send"};
    // The rows hold just what differs; the command words go in front and the database behind.
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--database", db});
    Ran r = run(args);
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
  }

  server::Store store(db);
  auto mails = store.allMails(std::nullopt, 10);
  ASSERT_EQ(mails.size(), 2u);  // nothing of the refused ones
  // The newest mail comes first, so index 1 is the mail to hero and index 0 the one to all.
  EXPECT_EQ(mails[1].text, "第一行\n第二行");
  // The reward is kept character for character as it was given, and is empty for a mail sent
  // without one.
  EXPECT_EQ(mails[1].reward, reward);
  EXPECT_EQ(mails[1].expires, *server::parseExpiry("2099-01-01"));
  EXPECT_EQ(mails[0].reward, "");
  ASSERT_EQ(store.claimMail(*store.findAccount("hero"), 1, "d", 2).outcome, server::MailClaim::Granted);

  Ran list = run({"mail", "list", "--database", db});
  ASSERT_EQ(list.code, 0);
  // Mail 2 went to all accounts, which the list shows as "*" in place of a name.
  EXPECT_NE(list.out.find("2\t*\t"), std::string::npos) << list.out;
  // The bare date 2099-01-01 appears as the midnight after it, followed by the one claim, the
  // title and the reward.
  EXPECT_NE(list.out.find("\t2099-01-02T00:00:00Z\t1\t补偿\t" + reward), std::string::npos) << list.out;
  EXPECT_EQ(run({"mail", "list", "--to", "ghost", "--database", db}).code, 1);
}

TEST(Commands, CloudListsAnAccountsUploadsAndRestoresOne) {
  test::TempDir dir;
  const std::string db = "sqlite:" + dir.file("s.db");
  {
    server::Store store(db);
    ASSERT_TRUE(store.createAccount("hero", "h", 1));
    // The last argument is the upload time in seconds since 1970: 1000 is 00:16:40 and 2000 is
    // 00:33:20, as the list prints them.
    store.putCloudSave(1, "T0xE", 1000);
    store.putCloudSave(1, "TkVXRVI=", 2000);
  }
  Ran list = run({"cloud", "list", "hero", "--database", db});
  ASSERT_EQ(list.code, 0);
  // Newest first. The bytes are the length of the stored text, 8 and 4 characters here, not of
  // what it decodes to.
  EXPECT_EQ(list.out, "id\tuploaded\tbytes\n2\t1970-01-01T00:33:20Z\t8\n1\t1970-01-01T00:16:40Z\t4\n");
  Ran restore = run({"cloud", "restore", "hero", "1", "--database", db});
  ASSERT_EQ(restore.code, 0) << restore.err;
  // After restoring upload 1, its text is again what the account's current cloud save returns.
  EXPECT_EQ(server::Store(db).cloudSave(1)->content, "T0xE");
  // An upload or an account that does not exist gives 1, an unknown word after "cloud" gives 2.
  EXPECT_EQ(run({"cloud", "restore", "hero", "7", "--database", db}).code, 1);
  EXPECT_EQ(run({"cloud", "list", "ghost", "--database", db}).code, 1);
  EXPECT_EQ(run({"cloud", "forget", "hero", "--database", db}).code, 2);
}

TEST(Commands, CodeListShowsWhatEachCodePaysAndRemoveTakesOneAway) {
  test::TempDir dir;
  const std::string db = "sqlite:" + dir.file("s.db");
  ASSERT_EQ(run({"code", "add", "WELCOME", "--reward", R"([{"type":1,"model_id":6000,"count":100}])", "--uses", "2",
                 "--expires", "2030-01-31", "--database", db})
                .code,
            0);
  // Declared outside the block because the last check redeems again with the same account.
  int64_t uid = 0;
  {
    server::Store store(db);
    // Stored before rewards were checked: item 1 is no item of the game's.
    ASSERT_TRUE(store.addCode("OLD", R"([{"type":1,"model_id":1,"count":5}])", std::nullopt, std::nullopt));
    uid = store.createAccount("p", "h", 1)->uid;
    // One redemption, so that "used" shows 1 of 2 and the removal has an account to report.
    ASSERT_EQ(store.redeem("WELCOME", uid, 2).outcome, server::Redeem::Granted);
  }
  Ran list = run({"code", "list", "--database", db});
  ASSERT_EQ(list.code, 0) << list.err;
  // A "-" stands for no limit and no expiry. The "pays" column tells whether the game can hand the
  // reward out, with the reason when it cannot, so a code that is stored but worthless can be
  // spotted.
  EXPECT_EQ(list.out,
            "code\tused\tuses\texpires\tpays\treward\n"
            "OLD\t0\t-\t-\tno: the game has no item 1\t[{\"type\":1,\"model_id\":1,\"count\":5}]\n"
            "WELCOME\t1\t2\t2030-02-01T00:00:00Z\tyes\t[{\"type\":1,\"model_id\":6000,\"count\":100}]\n");

  Ran removed = run({"code", "remove", "WELCOME", "--database", db});
  EXPECT_EQ(removed.code, 0) << removed.err;
  // A code that has been redeemed can still be removed; the message tells how many accounts had
  // done so.
  EXPECT_EQ(removed.out, "code WELCOME removed (redeemed by 1 account)\n");
  EXPECT_EQ(run({"code", "list", "--database", db}).out.find("WELCOME"), std::string::npos);
  Ran again = run({"code", "remove", "WELCOME", "--database", db});
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("no code WELCOME"), std::string::npos) << again.err;
  // Gone for everyone, the account that had redeemed it too.
  EXPECT_EQ(server::Store(db).redeem("WELCOME", uid, 3).outcome, server::Redeem::UnknownCode);
}

// A command that reads or changes what is stored makes no database where there is none; one
// that stores makes the SQLite file's folder as the default folder is made.
TEST(Commands, OnlyCommandsThatStoreMakeTheDatabase) {
  test::TempDir dir;
  // Two folder levels are missing, so the check for "/nothing" also notices a command that made a
  // folder but no file.
  const std::string missing = dir.path() + "/nothing/here/s.db";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"gm", "hero", "on"}, {"top", "1"}, {"code", "list"}, {"code", "remove", "X"}}) {
    SCOPED_TRACE(args[0]);
    std::vector<std::string> line = args;
    line.insert(line.end(), {"--database", "sqlite:" + missing});
    Ran r = run(line);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("there is no database " + missing), std::string::npos) << r.err;
    // Checked after each command, while the path is still untouched for the next one.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/nothing"));
  }
  // The same path as above, now with a command that stores: both folders and the file must appear.
  Ran added = run({"code", "add", "A", "--reward", R"([{"type":1,"model_id":6001,"count":3}])", "--database",
                   "sqlite:" + missing});
  EXPECT_EQ(added.code, 0) << added.err;
  EXPECT_TRUE(std::filesystem::exists(missing));
}


// The version check names what serve was told: the newest version and the store page, which by
// default is a page of the server itself, so it follows --host, --port and any proxy in front.
TEST(Commands, ServeAnswersTheVersionCheckWithItsStorePageAndVersion) {
  test::TempDir dir;
  struct Case {
    std::vector<std::string> options;
    const char* version;
    const char* store;
  } cases[] = {
      {{}, "5", "store"},
      {{"--store-url", "https://example.test/shop", "--app-version", "7"}, "7", "https://example.test/shop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    // The version is part of the file name, so the two servers use separate databases, s-5.db and
    // s-7.db.
    test::ServerProcess server("sqlite:" + dir.file(std::string("s-") + c.version + ".db"), c.options);
    ASSERT_GT(server.port(), 0);
    auto r = test::Client(server.port()).get("api/app_version/checkgame/", {{"mac_id", ""}, {"is_test", "0"}});
    ASSERT_EQ(r.status, 200) << r.body;
    rapidjson::Document d;
    d.Parse(r.body.c_str());
    // Both members must be there before they are read below. The version is sent as text, "5" and
    // not 5.
    ASSERT_TRUE(d.IsObject() && d.HasMember("tap_game_url") && d.HasMember("app_version")) << r.body;
    EXPECT_STREQ(d["app_version"].GetString(), c.version);
    EXPECT_STREQ(d["tap_game_url"].GetString(), c.store);
    // Asked to stop, the server must end with exit code 0, before the next case starts its own.
    EXPECT_EQ(server.stop(), 0);
  }
}

}  // namespace
}  // namespace qy
