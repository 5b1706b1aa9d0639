// Tower currency and skill material, paid by whole periods from the per-second tick.
#include <gtest/gtest.h>

#include "PlayerFixture.h"

namespace qy::test {
namespace {

std::string towerJson(int32_t id, int32_t fireCoin) {
  std::string s = "{\"id\":" + std::to_string(id) + ",\"fire_coin\":" + std::to_string(fireCoin);
  for (const char* k : {"health_point", "attack_point", "armor_point", "attack_interval", "attack_speed",
                        "vampire_point", "dodge_point", "critical_rate", "critical_damage", "heal_rate"}) {
    s += ",\"" + std::string(k) + "\":1";
  }
  return s + ",\"reward_array\":[]}";
}

std::string skillMapJson(int32_t id, int32_t levelRange, int32_t base, int32_t add) {
  std::string s = mapJson(id, 0, levelRange, "1.0", "1.0");
  const std::string from = "\"base_skill_item\":0,\"add_skill_item\":0";
  s.replace(s.find(from), from.size(),
            "\"base_skill_item\":" + std::to_string(base) + ",\"add_skill_item\":" + std::to_string(add));
  return s;
}

class MapIncome : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
    tables["Item"].push_back(itemJson(1005, 3));
    tables["Item"].push_back(itemJson(1009, 3));
    tables["Tower"].push_back(towerJson(1, 7));
    tables["Map"].push_back(skillMapJson(1, 20, 1, 2));
    tables["Map"].push_back(skillMapJson(2, 20, 10, 5));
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
