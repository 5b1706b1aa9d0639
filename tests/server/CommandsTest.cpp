// The admin commands of qingyun-server.
#include <gtest/gtest.h>

#include <sstream>

#include "ServerWorld.h"
#include "server/Commands.h"

namespace qy {
namespace {

struct Ran {
  int code;
  std::string out, err;
};

Ran run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = server::runCommand(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(Commands, CodeAddChecksItsRewardUsesAndDate) {
  test::TempDir dir;
  const std::string db = "sqlite:" + dir.file("s.db");
  EXPECT_EQ(run({"code", "add", "A", "--reward", R"([{"type":1,"model_id":6001,"count":3}])", "--uses", "10",
                 "--expires", "2030-01-31", "--database", db})
                .code,
            0);
  EXPECT_EQ(run({"code", "add", "A", "--reward", R"([{"type":1,"model_id":6001,"count":3}])", "--database", db}).code, 1);
  for (const char* reward : {"", "[]", "{}", R"([{"type":1,"model_id":2}])", R"([{"type":"1","model_id":6001,"count":3}])",
                             R"([{"type":1,"model_id":2,"count":-3}])", "[1]", "not json"}) {
    SCOPED_TRACE(reward);
    Ran r = run({"code", "add", "B", "--reward", reward, "--database", db});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--reward"), std::string::npos) << r.err;
  }
  EXPECT_EQ(run({"code", "add", "B", "--reward", R"([{"type":1,"model_id":6001,"count":3}])", "--uses", "0", "--database", db}).code, 1);
  EXPECT_EQ(run({"code", "add", "B", "--reward", R"([{"type":1,"model_id":6001,"count":3}])", "--expires", "soon", "--database", db}).code, 1);
  EXPECT_EQ(run({"code", "add", "B", "--reward"}).code, 2);

  server::Store store(db);
  EXPECT_EQ(store.codeUses("A"), 0);
  EXPECT_FALSE(store.addCode("A", "[]", std::nullopt, std::nullopt));  // A was stored
  EXPECT_TRUE(store.addCode("B", "[]", std::nullopt, std::nullopt));   // B never was
  // The stored expiry is the end of the named day.
  ASSERT_TRUE(store.createAccount("p", "h", 1));
  EXPECT_EQ(store.redeem("A", 1, *server::parseExpiry("2030-01-31T23:59:59Z")).outcome, server::Redeem::Granted);
  ASSERT_TRUE(store.createAccount("q", "h", 1));
  EXPECT_EQ(store.redeem("A", 2, *server::parseExpiry("2030-02-01T00:00:00Z")).outcome, server::Redeem::Expired);
}

TEST(Commands, ExpiryDates) {
  struct Case {
    const char* text;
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
    v.fill("0");
    v[1] = "4242";
    store.reportRank(1, v, 1);
  }
  EXPECT_EQ(run({"gm", "hero", "on", "--database", db}).code, 0);
  EXPECT_TRUE(server::Store(db).findAccount("hero")->isGm);
  EXPECT_EQ(run({"gm", "hero", "off", "--database", db}).code, 0);
  EXPECT_FALSE(server::Store(db).findAccount("hero")->isGm);
  Ran ghost = run({"gm", "ghost", "on", "--database", db});
  EXPECT_EQ(ghost.code, 1);
  EXPECT_NE(ghost.err.find("no account ghost"), std::string::npos);
  EXPECT_EQ(run({"gm", "hero", "maybe", "--database", db}).code, 2);

  Ran top = run({"top", "1", "--database", db});
  EXPECT_EQ(top.code, 0);
  EXPECT_NE(top.out.find("1\t1\thero\t0\t4242"), std::string::npos) << top.out;
  EXPECT_EQ(run({"top", "4", "--database", db}).code, 2);
  EXPECT_EQ(run({"top", "1", "--database", "mysql://x"}).code, 1);
  EXPECT_EQ(run({"launch"}).code, 2);
}

}  // namespace
}  // namespace qy
