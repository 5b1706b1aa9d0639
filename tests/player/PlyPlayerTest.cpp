// The player record: creation, ids, currencies, items, experience, the reward and cost
// services and task progress.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "masterdata/DropConfigElement.h"
#include "player/DropModule.h"

namespace qy::test {
namespace {

// Fills the basic tables but does not load them, so a test can still add its own records first.
// Each test must call load() itself before it touches player, which is null until then.
class PlayerRecord : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
  }
};

TEST_F(PlayerRecord, NewPlayerStartsWithTheCreationValues) {
  load();
  const PlyPlayer& p = *player;
  EXPECT_EQ(p.level, 0);
  EXPECT_EQ(p.coin, 0);
  EXPECT_EQ(p.diamond, 0);
  EXPECT_EQ(p.exp, 0);
  EXPECT_EQ(p.equip_level, 1);
  EXPECT_EQ(p.choose_map_id, 1);
  EXPECT_EQ(p.choose_map_level, 1);
  EXPECT_EQ(p.pass_max_map_id, 1);
  // This is the next id to hand out, not the last one used.
  EXPECT_EQ(p.record_id, 1);
  EXPECT_EQ(p.auto_refresh_boss, 1);
  EXPECT_EQ(p.practice_group, 1);
  EXPECT_EQ(p.practice_level, 0);
  // Nothing moves the clock between SetUp and here, so exact equality holds.
  EXPECT_EQ(p.create_time, now());
  EXPECT_EQ(p.last_save_time, now());
  // Stops the test if the size is wrong, before the next line dereferences the entry.
  ASSERT_EQ(p.skill_array.size(), 1u);
  EXPECT_EQ(p.skill_array.get(301001)->level, 1);
  for (int32_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(*p.lottery_level_array.get(k), 1);
    EXPECT_EQ(*p.lottery_level_count_array.get(k), 0);
  }
  EXPECT_EQ(p.role_property_level_array.size(), 7u);
  EXPECT_EQ(p.role_talent_lock_array.size(), 6u);
  EXPECT_EQ(p.role_skill_array.size(), 6u);
  // All twenty attributes are present and 0.
  ASSERT_EQ(p.property_array.size(), 20u);
  // Streaming the id names the attribute that is off when a check fails.
  for (const auto& [id, prop] : p.property_array) EXPECT_EQ(prop.value, 0) << id;
  EXPECT_EQ(p.battle_point, 0);
}

// generateId returns the current record_id and then raises it, so two calls give 1 and 2 and leave
// 3.
TEST_F(PlayerRecord, GenerateIdCountsUp) {
  load();
  EXPECT_EQ(player->generateId(), 1);
  EXPECT_EQ(player->generateId(), 2);
  EXPECT_EQ(player->record_id, 3);
}

TEST_F(PlayerRecord, ReducingCurrenciesClampsAtZero) {
  load();
  player->addCoin(BigInteger(50));
  // Taking 80 from 50 gives 0 rather than -30; further down, 4 from 3 does the same. A clamped
  // reduction still counts as a change and sends its refresh.
  player->reduceCoin(BigInteger(80));
  EXPECT_EQ(player->coin, 0);
  player->addDiamond(BigInteger(5));
  player->reduceDiamond(BigInteger(2));
  EXPECT_EQ(player->diamond, 3);
  player->reduceDiamond(BigInteger(4));
  EXPECT_EQ(player->diamond, 0);
  EXPECT_EQ(events("OnUILobbyRefresh"), 5);  // one per change
}

TEST_F(PlayerRecord, AddExpGainsAtMostOneLevelPerCall) {
  load();
  player->addExp(BigInteger(1000));  // ten times the 100 of level 0
  // 1000 - 100 leaves 900. That already covers the 200 of level 1, yet the call stops after one
  // level.
  EXPECT_EQ(player->level, 1);
  EXPECT_EQ(player->exp, 900);
  EXPECT_EQ(events("OnSavePlayerData"), 1);
  EXPECT_EQ(events("OnUILobbyRefresh"), 1);
  // The surplus carries over: the next gain of any size levels again.
  player->addExp(BigInteger(1));
  // 900 + 1 - 200 = 701, so the gain is added before the need is compared and deducted.
  EXPECT_EQ(player->level, 2);
  EXPECT_EQ(player->exp, 701);
}

TEST_F(PlayerRecord, AddExpBelowTheNeedOnlyAccumulates) {
  load();
  // One short of the 100 that level 0 needs. The screen is refreshed, but a save is sent only with
  // a level gain.
  player->addExp(BigInteger(99));
  EXPECT_EQ(player->level, 0);
  EXPECT_EQ(player->exp, 99);
  EXPECT_EQ(events("OnSavePlayerData"), 0);
  EXPECT_EQ(events("OnUILobbyRefresh"), 1);
}

TEST_F(PlayerRecord, AtTheTopLevelExperienceGrowsSilently) {
  load();
  player->level = 5;  // the last level of the table
  // Far above the 600 listed for level 5 and beyond 64 bits, so it also shows that exp is neither
  // spent nor cut off. Even the refresh that a smaller gain sends at lower levels is absent here.
  player->addExp(big("1000000000000000000000000"));
  EXPECT_EQ(player->level, 5);
  EXPECT_EQ(player->exp, big("1000000000000000000000000"));
  EXPECT_EQ(events("OnUILobbyRefresh"), 0);
  EXPECT_EQ(events("OnSavePlayerData"), 0);
}

TEST_F(PlayerRecord, ItemCountsAndRemoval) {
  load();
  player->addItem(1011, BigInteger(5));
  player->addItem(1011, BigInteger(3));
  EXPECT_EQ(player->getItemCount(1011), 8);
  // Asks for 10 with 8 held; the count stops at 0 instead of going negative.
  player->removeItem(1011, BigInteger(10));
  // The last unit taken leaves the entry in the bag with count 0.
  ASSERT_TRUE(player->item_array.contains(1011));
  EXPECT_EQ(player->getItemCount(1011), 0);
  player->removeItem(2001, BigInteger(1));  // absent: nothing happens
  EXPECT_FALSE(player->item_array.contains(2001));

  // Set directly, so no gain logic runs. getItemCount answers 6001 and 6000 from the coin and
  // diamond fields, though neither has a bag entry.
  player->coin = BigInteger(7);
  player->diamond = BigInteger(9);
  player->exp = BigInteger(11);
  EXPECT_EQ(player->getItemCount(6001), 7);
  EXPECT_EQ(player->getItemCount(6000), 9);
  EXPECT_EQ(player->getItemCount(6003), 0);  // experience is not a bag item
}

TEST_F(PlayerRecord, RewardsRouteCurrencyItemsByIdAndCountEverything) {
  load();
  std::vector<DropConfigElement> list;
  list.emplace_back(1, 6000, BigInteger(10));
  list.emplace_back(1, 6001, BigInteger(20));
  list.emplace_back(1, 6003, BigInteger(30));
  list.emplace_back(1, 6005, BigInteger(40));  // currency-like but no field: grants nothing
  list.emplace_back(1, 1011, BigInteger(50));
  list.emplace_back(1, 9999, BigInteger(60));  // unknown: skipped silently
  DropTotals totals;
  // The totals pointer collects the amounts per id, and the last argument set to false lets the
  // gain notices through.
  DropModule::doDrop(*player, list, &totals, false);
  EXPECT_EQ(player->diamond, 10);
  EXPECT_EQ(player->coin, 20);
  // 30 stays below the 100 of level 0, so no level gain eats into it.
  EXPECT_EQ(player->exp, 30);
  EXPECT_EQ(player->getItemCount(1011), 50);
  EXPECT_FALSE(player->item_array.contains(6005));
  EXPECT_FALSE(player->item_array.contains(9999));
  // The type-6 id without a field is still counted and still announced.
  ASSERT_EQ(totals.size(), 5u);
  EXPECT_EQ(*totals.get(6005), 40);
  EXPECT_FALSE(totals.contains(9999));
  ASSERT_EQ(gains.size(), 5u);
  // Notices follow the order of the list, which puts 6005 at index 3.
  EXPECT_EQ(gains[3].first, 6005);

  gains.clear();
  // A null totals is accepted, and true silences the notices while the rewards are still paid:
  // diamonds go from 10 to 20.
  DropModule::doDrop(*player, list, nullptr, true);
  EXPECT_TRUE(gains.empty());
  EXPECT_EQ(player->diamond, 20);
}

TEST_F(PlayerRecord, GroupRollsPickTheFirstMemberReachingTheRoll) {
  load();
  // Rates are cumulative limits out of 10000, not separate shares. With 3000 and 10000, a roll up
  // to 3000 picks the first member and anything above it the second, hence 30 % and 70 %.
  DropConfigElement group;
  group.groupArray.emplace_back(1, 6000, BigInteger(1), 3000);
  group.groupArray.emplace_back(1, 6001, BigInteger(1), 10000);
  DropConfigElement partial;
  partial.groupArray.emplace_back(1, 1011, BigInteger(1), 5000);
  int first = 0, second = 0, partialHits = 0;
  // At 4000 rolls the standard deviation of each share is at most about 0.008, so the 0.05
  // tolerance is over six deviations wide and a chance failure is very unlikely.
  const int rolls = 4000;
  for (int i = 0; i < rolls; ++i) {
    const auto out = DropModule::preDrop({group, partial});
    // The first group ends at 10000 and so yields a member each time, in front; the second adds at
    // most one more. This also guards the out[0] access below.
    ASSERT_GE(out.size(), 1u);
    ASSERT_LE(out.size(), 2u);
    (out[0].model_id == 6000 ? first : second)++;
    if (out.size() == 2) {
      EXPECT_EQ(out[1].model_id, 1011);
      ++partialHits;
    }
  }
  // 30 % / 70 %, and the group whose last rate is 5000 grants nothing half of the time.
  EXPECT_NEAR(first / double(rolls), 0.3, 0.05);
  EXPECT_NEAR(second / double(rolls), 0.7, 0.05);
  EXPECT_NEAR(partialHits / double(rolls), 0.5, 0.05);
}

TEST_F(PlayerRecord, CostsAreRefusedAsAWholeWhenShortOrUnknown) {
  load();
  player->coin = BigInteger(100);
  player->diamond = BigInteger(10);
  player->addItem(1011, BigInteger(5));

  std::vector<DropConfigElement> cost;
  cost.emplace_back(1, 6001, BigInteger(60));
  cost.emplace_back(1, 1011, BigInteger(5));
  // The player has no experience at all, yet this entry does not block the cost.
  cost.emplace_back(1, 6003, BigInteger(999999));  // other type-6 ids are not checked
  EXPECT_TRUE(ConsumeModule::preConsume(*player, cost));

  struct Case {
    const char* name;
    int32_t id;
    int64_t count;
  };
  // Each known id asks for one more than the player holds: 101 of 100 coins, 11 of 10 diamonds, 6
  // of 5 items.
  for (const Case& c : {Case{"unknown id", 9999, 1}, Case{"short coin", 6001, 101}, Case{"short diamond", 6000, 11},
                        Case{"short item", 1011, 6}}) {
    auto bad = cost;
    // The failing entry goes last, behind entries the player can pay. A version that took costs
    // one by one would already have lowered the coins to 40 before refusing.
    bad.emplace_back(1, c.id, BigInteger(c.count));
    EXPECT_FALSE(ConsumeModule::doConsume(*player, bad)) << c.name;
    EXPECT_EQ(player->coin, 100) << c.name;
    EXPECT_EQ(player->getItemCount(1011), 5) << c.name;
  }

  // With the bad entry gone the same cost goes through: 100 - 60 = 40 coins, and exactly 5 of 5
  // items. The unchanged start values also show that preConsume took nothing.
  EXPECT_TRUE(ConsumeModule::doConsume(*player, cost));
  EXPECT_EQ(player->coin, 40);
  EXPECT_EQ(player->getItemCount(1011), 0);
  // Paying the exact balance is allowed.
  EXPECT_TRUE(ConsumeModule::consumeOne(*player, 1, 6000, BigInteger(10)));
  EXPECT_EQ(player->diamond, 0);
}

TEST_F(PlayerRecord, PacketsGrantTheirRewardsPerUnit) {
  // Added before load(), since later additions would not reach the tables. Type 4 lists plain
  // rewards; type 5 carries rates, and 10000 makes its single reward certain.
  tables["Item"].push_back(itemJson(5001, 4, "[{\"type\":1,\"model_id\":6000,\"count\":3}]"));
  tables["Item"].push_back(itemJson(5002, 5, "[{\"type\":1,\"model_id\":6001,\"rate\":10000,\"count\":7}]"));
  load();
  EXPECT_EQ(player->usePacketItem(5001, BigInteger(1)), 0);  // not in the bag
  player->addItem(5001, BigInteger(4));
  player->addItem(5002, BigInteger(1));
  player->addItem(1011, BigInteger(9));
  // A short request is refused whole: all 4 packets remain, as the count after the next successful
  // use shows.
  EXPECT_EQ(player->usePacketItem(5001, BigInteger(5)), 0);  // short
  EXPECT_EQ(player->usePacketItem(1011, BigInteger(1)), 0);  // not a packet
  // Three packets of 3 diamonds pay 9, and 4 - 3 leaves one in the bag. The return value is 1 for
  // success, not the number used.
  EXPECT_EQ(player->usePacketItem(5001, BigInteger(3)), 1);
  EXPECT_EQ(player->diamond, 9);
  EXPECT_EQ(player->getItemCount(5001), 1);
  EXPECT_EQ(player->usePacketItem(5002, BigInteger(1)), 1);
  EXPECT_EQ(player->coin, 7);
}

TEST_F(PlayerRecord, TaskProgressCompletesAtTheTargetAndStops) {
  tables["Task"].push_back(taskJson(1, 1, 1, 100));
  tables["Task"].push_back(taskJson(2, 2, 13, 1));
  load();
  // The first argument is the finish type, not the task id; for task 1 both happen to be 1.
  player->doTask(1, BigInteger(95));
  EXPECT_EQ(player->task_array.get(1)->progress, 95);
  player->doTask(1, BigInteger(30));
  // 95 + 30 would be 125; progress is cut to the target of 100 and the state turns 1. From then on
  // further reports are ignored.
  EXPECT_EQ(player->task_array.get(1)->state, 1);
  EXPECT_EQ(player->task_array.get(1)->progress, 100);
  player->doTask(1, BigInteger(30));
  EXPECT_EQ(player->task_array.get(1)->progress, 100);
  // Coin gains report finish type 1 themselves.
  player->task_array.get(1)->state = 0;
  player->task_array.get(1)->progress = BigInteger(0);
  player->addCoin(BigInteger(40));
  EXPECT_EQ(player->task_array.get(1)->progress, 40);
  // A finish type outside 1..12 creates the task but never advances it.
  player->doTask(13, BigInteger(5));
  ASSERT_TRUE(player->task_array.contains(2));
  EXPECT_EQ(player->task_array.get(2)->progress, 0);
  EXPECT_EQ(player->task_array.get(2)->state, 0);
}

TEST_F(PlayerRecord, MapsKeepInsertionOrder) {
  load();
  // The ids are out of numeric order on purpose: a sorted container would give 10, 20, 30. None of
  // them is in the Item table, so addItem must accept ids without a record.
  for (int32_t id : {30, 10, 20}) player->addItem(id, BigInteger(1));
  std::vector<int32_t> order;
  for (const auto& [id, item] : player->item_array) order.push_back(id);
  EXPECT_EQ(order, (std::vector<int32_t>{30, 10, 20}));
}

}  // namespace
}  // namespace qy::test
