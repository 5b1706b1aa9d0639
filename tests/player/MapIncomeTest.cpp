// Tower currency and skill material, paid by whole periods from the per-second tick.
#include <gtest/gtest.h>

#include "PlayerFixture.h"

namespace qy::test {
namespace {

class MapIncome : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
    addMapIncome();
    load();
  }
};

TEST_F(MapIncome, TowerCurrencyPaysWholeFiveMinutePeriods) {
  player->checkTowerReward();  // no floor cleared yet
  EXPECT_EQ(player->tower_reward_time, 0);
  player->tower_level = 1;
  player->checkTowerReward();
  EXPECT_EQ(player->tower_reward_time, now());
  const int32_t start = now();
  advance(950);
  player->checkTowerReward();
  EXPECT_EQ(player->getItemCount(1005), 21);
  EXPECT_EQ(player->tower_reward_time, start + 900);
  advance(249);
  player->checkTowerReward();
  EXPECT_EQ(player->getItemCount(1005), 21);
}

TEST_F(MapIncome, SkillMaterialFollowsTheLastLevelPassed) {
  // A new player has passed nothing: no material, the clock does not start.
  player->checkSkillItemReward();
  EXPECT_EQ(player->skill_item_reward_time, 0);

  // Nothing passed on map 2 yet: the last level of map 1 counts, 1 + 20 × 2 per period.
  player->pass_max_map_id = 2;
  player->checkSkillItemReward();
  advance(25);
  player->checkSkillItemReward();
  EXPECT_EQ(player->getItemCount(1009), 2 * 41);

  player->pass_max_map_level = 3;  // 10 + 3 × 5
  advance(5);
  player->checkSkillItemReward();
  EXPECT_EQ(player->getItemCount(1009), 2 * 41 + 25);
}

}  // namespace
}  // namespace qy::test
