// The idle rules on the shipped tables: the ids the rules name exist and the activities pay.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "masterdata/MasterManager.h"

namespace qy::test {
namespace {

// Runs offline pay, the idle bank, travel boxes and practice on the real configuration, so that an
// id missing from the data shows up as a failure. Amounts that depend on the tables are mostly
// checked as positive or against each other, not as fixed numbers.
class ShippedTables : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    loadShipped();
  }
};

TEST_F(ShippedTables, TwelveHoursAwayInTheFirstRealmPayEveryActivity) {
  PlyPlayer& p = *player;
  p.level = 1;
  ASSERT_EQ(p.getLevelGroup(), 1);
  p.practice_level = 1;
  p.coin = BigInteger(1'000'000);
  ASSERT_EQ(p.upgradeMountain(1), 1);
  ASSERT_EQ(p.startTravel(1, 0, 1000), 1);
  // Emptied once the mountain and the travel are paid for, so the coin compared below comes from
  // the offline reward alone.
  p.coin = BigInteger(0);
  p.offline_time = 20 * 3600;

  const DropTotals result = p.getOfflineReward();
  for (int32_t key = 1; key <= 5; ++key) EXPECT_GT(*result.get(key), 0) << "key " << key;
  EXPECT_EQ(p.coin, *result.get(3));
  EXPECT_EQ(p.getItemCount(1011), *result.get(5));
  EXPECT_GT(p.level, 1);
  ASSERT_EQ(offlineViews.size(), 1u);
  // The view reports 43200 seconds, twelve hours, as paid, although offline_time was set to 72000.
  EXPECT_EQ(offlineViews[0].first, 43200);
}

TEST_F(ShippedTables, TheIdleBankBanksItemsOfTheItemTable) {
  PlyPlayer& p = *player;
  p.choose_map_level = 10;  // map index 10 opens the bank
  p.hook_time = now() - 3600;
  p.checkHookReward();
  // One count for each minute: 3600 / 60 = 60.
  EXPECT_EQ(p.hook_reward_count, 60);
  EXPECT_GT(p.hook_coin, 0);
  ASSERT_FALSE(p.hook_item_array.empty());
  for (const auto& [id, item] : p.hook_item_array) {
    EXPECT_NE(MasterManager::Instance().getItem(id), nullptr) << id;
  }
  // Copied first, so the comparison does not depend on what collecting does to hook_coin.
  const BigInteger banked = p.hook_coin;
  ASSERT_EQ(p.getHookReward(1), 1);
  EXPECT_EQ(p.coin, banked);
  for (const auto& [id, item] : p.item_array) EXPECT_GT(item.count, 0) << id;
}

TEST_F(ShippedTables, EveryTravelBoxPrizeIsAnItem) {
  PlyPlayer& p = *player;
  p.level = 1;
  p.coin = BigInteger(1'000'000);
  ASSERT_EQ(p.startTravel(1, 0, 1), 1);
  p.travel_array.get(1)->luck_box_count = 300;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(p.openTravelLuckBox(1), 1);
  // The prizes are random, so many boxes are needed: one with a 5 % chance would stay away for all
  // 300 only about twice in ten million runs.
  for (int32_t id : {1008, 1011, 1012, 1301}) EXPECT_GT(p.getItemCount(id), 0) << id;
}

TEST_F(ShippedTables, TheFirstMinuteStartsWithTheHand) {
  PlyPlayer& p = *player;
  // A fresh player gets nothing here, so the first experience has to come from handPractice.
  EXPECT_EQ(p.checkPractice(1), 0);
  EXPECT_EQ(p.handPractice(), 1);
  EXPECT_GT(p.exp, 0);
}

}  // namespace
}  // namespace qy::test

namespace qy::test {
namespace {

TEST_F(ShippedTables, ANewPlayerFightsWithItsFirstSkillInSlotOne) {
  auto p = PlyPlayer::Create();
  const int32_t* slot1 = p->role_skill_array.get(1);
  ASSERT_NE(slot1, nullptr);
  EXPECT_EQ(*slot1, 301001);
  for (int32_t slot = 2; slot <= 6; ++slot) {
    const int32_t* s = p->role_skill_array.get(slot);
    // An empty slot may be absent or hold 0; both forms count as empty.
    EXPECT_TRUE(s == nullptr || *s == 0) << "slot " << slot;
  }
}

}  // namespace
}  // namespace qy::test
