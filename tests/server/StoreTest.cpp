// The storage suite, run on both engines.
#include <gtest/gtest.h>

#include "ServerWorld.h"

namespace qy {
namespace {

using server::Redeem;
using server::Store;
using test::Engine;

// Each test gets a fresh database, so the accounts it creates are numbered 1, 2, 3 in order, and
// the tests use those uids directly.
class StoreTest : public ::testing::TestWithParam<Engine> {
 protected:
  test::TestDatabase db{GetParam()};
  void SetUp() override {
    if (!db.ready()) GTEST_SKIP();
  }
  // Builds a rank row from the fields the boards sort by; the rest stay "0". The arguments do not
  // follow the slots: exp comes last here but belongs in slot 2. Values are texts, as they may be
  // longer than an integer type holds.
  server::RankValues values(const std::string& level, const std::string& battlePoint, const std::string& mapIndex = "0",
                            const std::string& mapLevel = "0", const std::string& exp = "0") {
    server::RankValues v;
    v.fill("0");
    v[0] = level;
    v[1] = battlePoint;
    v[2] = exp;
    v[6] = mapIndex;
    v[7] = mapLevel;
    return v;
  }
};

TEST_P(StoreTest, CreatesItsSchemaOnceAndKeepsDataAcrossOpenings) {
  {
    // Closed at the end of the block, so that the second opening finds a finished schema and has
    // to read the account from storage.
    Store store(db.url());
    EXPECT_EQ(store.schemaVersion(), Store::kSchemaVersion);
    ASSERT_TRUE(store.createAccount("alice", "h", 1));
  }
  Store again(db.url());  // migrating an up-to-date schema is a no-op
  EXPECT_EQ(again.schemaVersion(), Store::kSchemaVersion);
  ASSERT_TRUE(again.findAccount("alice"));
  EXPECT_EQ(again.findAccount("alice")->uid, 1);
}

TEST_P(StoreTest, RefusesASchemaNewerThanItKnows) {
  { Store store(db.url()); }
  // Needs the table made by the opening above. One version ahead stands for a database that a
  // later server has already migrated.
  server::connect(db.url())->exec("UPDATE schema_version SET version = ?", {int64_t{Store::kSchemaVersion + 1}});
  // Opening must fail in the constructor, before the older code can write to a layout it does not
  // know.
  EXPECT_THROW(Store{db.url()}, server::DbError);
}

TEST_P(StoreTest, AccountsAreUniqueByNameAndCarryTheirGmFlag) {
  Store store(db.url());
  auto a = store.createAccount("玩家一", "hash", 10);
  ASSERT_TRUE(a);
  // The second creation reports failure and leaves the first account's hash as it was. The name is
  // not ASCII, so both engines also have to keep UTF-8 intact.
  EXPECT_FALSE(store.createAccount("玩家一", "other", 11));
  EXPECT_EQ(store.findAccount("玩家一")->passwordHash, "hash");
  EXPECT_FALSE(store.findAccount("玩家一")->isGm);
  EXPECT_TRUE(store.setGm("玩家一", true));
  EXPECT_TRUE(store.findAccount("玩家一")->isGm);
  // The result tells whether such an account exists; setting the flag must not create one.
  EXPECT_FALSE(store.setGm("nobody", true));
  EXPECT_FALSE(store.findAccount("nobody"));
}

// The four rows are chosen so that each board gives a different order and a mix-up of sort columns
// shows.
TEST_P(StoreTest, KeepsOneRankRowPerAccountAndListsRegionsAndBoards) {
  Store store(db.url());
  for (const char* name : {"a", "b", "c", "d"}) ASSERT_TRUE(store.createAccount(name, "h", 1));
  store.reportRank(1, values("3", "9"), 1);
  store.reportRank(1, values("4", "10"), 2);  // replaces the first
  store.reportRank(2, values("4", "123456789012345678901234567890", "7", "2", "5"), 2);
  store.reportRank(3, values("4", "8", "7", "3", "6"), 2);
  store.reportRank(4, values("1", "11", "8", "1"), 2);
  EXPECT_EQ((*store.rankOf(1))[1], "10");

  auto region = store.rankRegion(2, 3);
  ASSERT_EQ(region.size(), 2u);
  EXPECT_EQ(region[0].uid, 2);
  EXPECT_EQ(region[0].account, "b");
  EXPECT_EQ(region[1].uid, 3);

  // Numbers order as numbers, not as texts ("9" < "10" < 30 digits).
  auto uids = [&](int type) {
    std::vector<int64_t> out;
    for (auto& e : store.top(type, 10)) out.push_back(e.uid);
    return out;
  };
  // By battle points: a 30-digit number, then 11, 10 and 8. The first does not fit into 64 bits,
  // and as texts "8" would come out on top.
  EXPECT_EQ(uids(1), (std::vector<int64_t>{2, 4, 1, 3}));
  // Accounts 1, 2 and 3 all have level 4, so experience decides: 6, 5, 0. Account 4 comes last
  // with level 1.
  EXPECT_EQ(uids(2), (std::vector<int64_t>{3, 2, 1, 4}));  // level, then experience
  // Map 8 leads although its level is only 1; the two on map 7 are ordered by level, 3 before 2,
  // and map 0 ends the list.
  EXPECT_EQ(uids(3), (std::vector<int64_t>{4, 3, 2, 1}));  // map index, then its level
  EXPECT_EQ(store.top(1, 2).size(), 2u);
}

// The last two arguments of addCode are the number of uses and the end time, where nullopt means
// no limit. redeem takes the time as an argument, so the end can be tested to the second.
TEST_P(StoreTest, GiftCodesPayOncePerAccountWithinTheirUsesAndTime) {
  Store store(db.url());
  for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(store.createAccount(name, "h", 1));
  ASSERT_TRUE(store.addCode("OPEN", R"([{"type":1,"model_id":2,"count":3}])", std::nullopt, std::nullopt));
  ASSERT_TRUE(store.addCode("TWO", "[]", 2, std::nullopt));
  ASSERT_TRUE(store.addCode("OLD", "[]", std::nullopt, 1000));
  EXPECT_FALSE(store.addCode("OPEN", "[]", std::nullopt, std::nullopt));

  auto first = store.redeem("OPEN", 1, 500);
  EXPECT_EQ(first.outcome, Redeem::Granted);
  EXPECT_EQ(first.reward, R"([{"type":1,"model_id":2,"count":3}])");
  // Even a code without limits pays an account once; the next line shows that another account is
  // not affected.
  EXPECT_EQ(store.redeem("OPEN", 1, 501).outcome, Redeem::AlreadyUsed);
  EXPECT_EQ(store.redeem("OPEN", 2, 501).outcome, Redeem::Granted);
  EXPECT_EQ(store.redeem("NONE", 1, 501).outcome, Redeem::UnknownCode);

  EXPECT_EQ(store.redeem("TWO", 1, 1).outcome, Redeem::Granted);
  EXPECT_EQ(store.redeem("TWO", 2, 1).outcome, Redeem::Granted);
  // Two accounts have taken both uses. The refusal must not count as a use either, which codeUses
  // checks next.
  EXPECT_EQ(store.redeem("TWO", 3, 1).outcome, Redeem::UsedUp);
  EXPECT_EQ(store.codeUses("TWO"), 2);  // the refused one left no trace

  EXPECT_EQ(store.redeem("OLD", 1, 999).outcome, Redeem::Granted);
  // The end time is exclusive: 999 is still in time, 1000 is not. Account 2 is used because
  // account 1 has already redeemed the code.
  EXPECT_EQ(store.redeem("OLD", 2, 1000).outcome, Redeem::Expired);
}

// An account has one cloud save, and a later one replaces it. Before the first there is none,
// which differs from an empty one.
TEST_P(StoreTest, CloudSavesAndAdvertCounts) {
  Store store(db.url());
  ASSERT_TRUE(store.createAccount("a", "h", 1));
  EXPECT_FALSE(store.cloudSave(1));
  store.putCloudSave(1, "first", 1);
  store.putCloudSave(1, "second", 2);
  EXPECT_EQ(store.cloudSave(1)->content, "second");

  EXPECT_EQ(store.watchAdvert(1, 100, 1).today, 1);
  // Another advert type on the same day: today's count adds the types together and reaches 2.
  EXPECT_EQ(store.watchAdvert(1, 100, 2).today, 2);
  auto nextDay = store.watchAdvert(1, 101, 1);
  EXPECT_EQ(nextDay.today, 1);
  // The new day starts again at 1, while the total runs on over days and types: 2 + 1 = 3.
  EXPECT_EQ(nextDay.total, 3);
  // Counts are kept by day, so day 100 can still be read after day 101 has begun.
  EXPECT_EQ(store.adCounts(1, 100).today, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), test::engineName);

}  // namespace
}  // namespace qy
