// The battles for territory (one fight, the win table by realm offset) and alchemy (brewing,
// its grades and cost reduction, the medicine box reroll).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "PlayerFixture.h"
#include "core/CommonUtil.h"

namespace qy::test {
namespace {

// Fights and brews against a few hand-written table rows, small enough that each price and reward
// can be worked out by hand. The fixture puts rows built as JSON text into the tables, loads them
// and creates the battles; the tests then call the player and read coin, items, attempts and
// notices. Attributes are injected through the first medicine box slot. The proportion tests
// repeat a seeded call 10,000 times and compare shares within 0.02.
std::string medicineJson(int32_t group, int32_t coin, int32_t herbs, const std::string& exp) {
  return "{\"id\":" + std::to_string(group) + ",\"name\":\"聚气丹\",\"cost_coin\":" + std::to_string(coin) +
         ",\"cost_item\":" + std::to_string(herbs) + ",\"reward_exp\":" + exp + "}";
}
// A row names an attribute type, the bounds of its rolled value, both included, and its weight in
// the draw.
std::string boxJson(int32_t id, int32_t type, int32_t min, int32_t max, int32_t weight) {
  return "{\"id\":" + std::to_string(id) + ",\"type\":" + std::to_string(type) + ",\"min\":" + std::to_string(min) +
         ",\"max\":" + std::to_string(max) + ",\"weight\":" + std::to_string(weight) + "}";
}

class WarAlchemy : public PlayerWorld {
 protected:
  // The player stands at level 0 of realm group 5; battles 1..9 lie four below to four above.
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
    auto& levels = tables["Level"];
    // The basic levels are dropped so that the single row of group 5 decides the player's realm,
    // and battle id minus 5 is the offset.
    levels.clear();
    levels.push_back(levelJson(0, 5, "1.0e30"));
    for (int32_t id = 1; id <= 9; ++id) tables["War"].push_back(warJson(id, 3, 600));
    tables["Medicine"].push_back(medicineJson(5, 1000, 500, "100"));
    tables["MedicineBox"].push_back(boxJson(1, 1, 10, 20, 1));
    // Equal bounds make type 13 always roll 5, which lets the reroll test predict the attribute
    // exactly.
    tables["MedicineBox"].push_back(boxJson(2, 13, 5, 5, 3));
    // Rows have to be in the tables before this call, and the battles are created from the loaded
    // data after it.
    load();
    CommonUtil::SetRandomSeed(11);
    player->coin = big("1000000000");
    player->checkWar();
  }
  // Replaces the whole box, so an attribute set by an earlier call is gone. Units differ by
  // attribute: 100 means +100 % for 15, 2000 means 20 % for 17, and 2 means two pills for 16.
  void setAttribute(int32_t id, int32_t value) {
    player->medicine_box = PlyMedicineBox::Create();
    player->medicine_box.property_type_1 = id;
    player->medicine_box.property_value_1 = value;
    player->recalculate(1);
  }
  // Counts exact matches since the test began or since the list was last cleared.
  int countNotice(const std::string& text) const { return static_cast<int>(std::count(notices.begin(), notices.end(), text)); }
};

TEST_F(WarAlchemy, AFightPaysAnAttemptAndStartsTheRecharge) {
  // A reference to the stored entry, so the later reads see what each fight changed.
  const PlyWar& w = *player->war_array.get(5);
  ASSERT_EQ(w.remain_count, 3);  // created full on the first tick
  ASSERT_EQ(player->startWar(5), 1);
  EXPECT_EQ(w.remain_count, 2);
  EXPECT_EQ(w.last_add_time, now());
  EXPECT_EQ(player->coin, big("999999990"));
  // At offset 0 either result may come, but exactly one of the two notices must.
  EXPECT_EQ(countNotice("争斗胜利！获得奖励！") + countNotice("争斗失败！"), 1);
  // A later fight leaves the running recharge alone.
  advance(100);
  ASSERT_EQ(player->startWar(5), 1);
  EXPECT_EQ(w.last_add_time, now() - 100);
  ASSERT_EQ(player->startWar(5), 1);
  EXPECT_EQ(player->startWar(5), 0);
  EXPECT_EQ(countNotice("次数不足"), 1);
  // Three fights at 10 coin each; the refused fourth took nothing.
  EXPECT_EQ(player->coin, big("999999970"));
}

TEST_F(WarAlchemy, AFightIsRefusedAboveTheRangeWithoutAnAttemptOrWithoutCoin) {
  EXPECT_EQ(player->startWar(9), 0);  // four above the level group
  EXPECT_EQ(player->war_array.get(9)->remain_count, 3);
  EXPECT_EQ(player->startWar(42), 0);  // no such battle
  // One coin short of the price of 10.
  player->coin = BigInteger(9);
  EXPECT_EQ(player->startWar(1), 0);
  EXPECT_EQ(countNotice("货币不足"), 1);
  EXPECT_EQ(player->war_array.get(1)->remain_count, 3);
  EXPECT_EQ(player->coin, 9);
}

// 10,000 seeded fights at each offset: the share won follows the table within 2 %.
TEST_F(WarAlchemy, TheWinShareFollowsTheTableAtEveryOffset) {
  // Battle 9 is left out because it lies four above and is refused.
  for (int32_t id = 1; id <= 8; ++id) {
    const int32_t offset = id - 5;
    SCOPED_TRACE(offset);
    // Without this the wins of earlier offsets would be counted into this share.
    notices.clear();
    for (int i = 0; i < 10000; ++i) {
      // Each fight uses up an attempt, so one is put back every round to keep the next from being
      // refused.
      player->war_array.get(id)->remain_count = 1;
      ASSERT_EQ(player->startWar(id), 1);
    }
    const double share = countNotice("争斗胜利！获得奖励！") / 10000.0;
    // Rates are in parts of 10,000. At even odds the standard deviation of the share is 0.005, so
    // 0.02 leaves four of them.
    EXPECT_NEAR(share, PlyPlayer::getWarWinRate(offset) / 10000.0, 0.02);
  }
  // Offsets far below the player stay at certain victory, and four above gives no chance at all.
  EXPECT_EQ(PlyPlayer::getWarWinRate(-9), 10000);
  EXPECT_EQ(PlyPlayer::getWarWinRate(4), 0);
}

TEST_F(WarAlchemy, AWinGrantsTheRewardItemAndExperienceScaledByAttribute15) {
  setAttribute(15, 100);  // +100 %
  for (int i = 0; i < 3; ++i) ASSERT_EQ(player->startWar(1), 1);  // four below: always won
  EXPECT_EQ(player->getItemCount(1011), 6);
  EXPECT_EQ(player->exp, 6);
}

TEST_F(WarAlchemy, APillCostsItsListedPriceLessTheReductionAndCheckingPaysNothing) {
  player->coin = BigInteger(800);
  player->addItem(1011, BigInteger(400));
  // Argument 0 only asks whether a brew is affordable: it gives the same refusals as a real one
  // but takes nothing.
  EXPECT_EQ(player->startMedicine(0), 0);
  EXPECT_EQ(countNotice("货币不足"), 1);
  // The price of 1000 coin and 500 herbs drops to 800 and 400, exactly what the player holds.
  setAttribute(17, 2000);  // 20 % off
  EXPECT_EQ(player->startMedicine(0), 1);
  EXPECT_EQ(player->coin, 800);
  DropTotals result;
  ASSERT_EQ(player->startMedicine(1, &result), 1);
  EXPECT_EQ(player->coin, 0);
  EXPECT_EQ(player->getItemCount(1011), 0);
  EXPECT_EQ(*result.get(3), 1);
  // Herbs short now: coin is there, herbs are not.
  player->coin = BigInteger(800);
  EXPECT_EQ(player->startMedicine(1), 0);
  EXPECT_EQ(countNotice("材料不足"), 1);
  // Enough coin with too few herbs must not take the coin alone.
  EXPECT_EQ(player->coin, 800);
}

TEST_F(WarAlchemy, BrewGradesComeInTheirProportionsAndMultiplyTheExperience) {
  setAttribute(16, 2);  // two extra pills
  // Three pills of 100 experience make 300 at grade 1; the higher grades multiply that by 1.5, 2
  // and 3.
  const std::map<int32_t, int64_t> expOfGrade = {{1, 300}, {2, 450}, {3, 600}, {4, 900}};
  std::map<int32_t, int> seen;
  for (int i = 0; i < 10000; ++i) {
    // Exactly one brew's price is supplied each round, so nothing piles up.
    player->coin = BigInteger(1000);
    player->addItem(1011, BigInteger(500));
    DropTotals result;
    ASSERT_EQ(player->startMedicine(1, &result), 1);
    // The result holds the grade under key 1, the experience under 2 and the number of pills under
    // 3.
    const int32_t grade = static_cast<int32_t>(result.get(1)->toInt64());
    ASSERT_TRUE(expOfGrade.contains(grade));
    ASSERT_EQ(*result.get(2), expOfGrade.at(grade));
    ASSERT_EQ(*result.get(3), 3);
    seen[grade] += 1;
  }
  EXPECT_NEAR(seen[1] / 10000.0, 0.4, 0.02);
  EXPECT_NEAR(seen[2] / 10000.0, 0.3, 0.02);
  EXPECT_NEAR(seen[3] / 10000.0, 0.2, 0.02);
  EXPECT_NEAR(seen[4] / 10000.0, 0.1, 0.02);
}

TEST_F(WarAlchemy, TheBoxRerollReplacesAllFourSlotsForTenMaterials) {
  player->addItem(1012, BigInteger(9));
  EXPECT_EQ(player->refreshMedicineBox(), 0);
  EXPECT_EQ(countNotice("材料不足"), 1);
  // Type 0 shows that the refused reroll left the box empty.
  EXPECT_EQ(player->medicine_box.property_type_1, 0);
  player->addItem(1012, BigInteger(1));
  ASSERT_EQ(player->refreshMedicineBox(), 1);
  EXPECT_EQ(player->getItemCount(1012), 0);
  const PlyMedicineBox& b = player->medicine_box;
  const std::pair<int32_t, int32_t> slots[] = {{b.property_type_1, b.property_value_1},
                                               {b.property_type_2, b.property_value_2},
                                               {b.property_type_3, b.property_value_3},
                                               {b.property_type_4, b.property_value_4}};
  // Four slots drawn from two types must repeat one, and repeats add up: three slots of type 13
  // give 15.
  BigInteger mountainBonus;
  for (auto [type, value] : slots) {
    ASSERT_TRUE(type == 1 || type == 13) << type;
    if (type == 1) {
      EXPECT_TRUE(value >= 10 && value <= 20) << value;
    }
    if (type == 13) {
      EXPECT_EQ(value, 5);
      mountainBonus += 5;
    }
  }
  // The slots feed the attribute table at once.
  EXPECT_EQ(player->getPropertyValue(13), mountainBonus);
}

}  // namespace
}  // namespace qy::test
