// What kills and won fights pay, how the hero moves through the maps, how challenges, tower
// floors and equipment tiers start, and the level's share of the attributes.
#include <tuple>

#include "PlayerFixture.h"
#include "core/GameHooks.h"

namespace qy::test {
namespace {

// Starts with a comma and leaves the object open, so the three row builders below can splice it in
// after a field of their own and close the brace themselves.
std::string opponent() {
  return ",\"health_point\":10,\"attack_point\":1,\"armor_point\":0,\"attack_interval\":1000,\"attack_speed\":0,"
         "\"vampire_point\":0,\"dodge_point\":0,\"critical_rate\":0,\"critical_damage\":0,\"heal_rate\":0";
}

// The limit goes into limit_count, the number of wins the challenge test can use up. The fixed
// reward of 7 is what that test adds up: three wins make 21 diamonds.
std::string challengeJson(int32_t id, int32_t limit) {
  return "{\"id\":" + std::to_string(id) + ",\"challenge_id\":1,\"level\":1,\"name\":\"潭\",\"path\":\"\","
         "\"need_map_level\":0,\"limit_count\":" + std::to_string(limit) +
         ",\"reward_desc\":\"\",\"monster_id\":1004" + opponent() +
         ",\"random_reward_array\":[],\"reward_array\":[{\"type\":1,\"model_id\":6000,\"count\":7}]}";
}

std::string towerJson(int32_t id) {
  return "{\"id\":" + std::to_string(id) + ",\"fire_coin\":1" + opponent() +
         ",\"reward_array\":[{\"type\":1,\"model_id\":1005,\"count\":10}]}";
}

// The second argument is the map progress the tier asks for, which lets a test build one tier that
// opens at once and another that stays shut.
std::string equipLevelJson(int32_t id, int32_t needMap) {
  return "{\"id\":" + std::to_string(id) + ",\"need_max_map_id\":" + std::to_string(needMap) + opponent() + "}";
}

// Only weight1 can be above zero; weight2 to weight10 are written as 0. A row given 0 here
// therefore cannot be drawn at all, which makes the outcome of a random draw certain.
std::string lotteryJson(int32_t id, int32_t itemId, int32_t weightAtLevel1) {
  std::string s = "{\"id\":" + std::to_string(id) + ",\"group\":1,\"lib_type\":1,\"item_type\":1,\"item_id\":" +
                  std::to_string(itemId) + ",\"item_count\":2,\"quality\":1";
  for (int l = 1; l <= 10; ++l) s += ",\"weight" + std::to_string(l) + "\":" + std::to_string(l == 1 ? weightAtLevel1 : 0);
  return s + "}";
}

// Puts two shared game hooks under the test's control and prepares two maps. SetUp fills the
// tables without loading them, so each test first adds its own rows and then calls load().
class BattleRulesTest : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    // The hooks outlive a single test, so the old values are kept here and put back in TearDown.
    savedChange_ = GameHooks::battleChangeMap;
    savedTime_ = GameHooks::battleTime;
    // Captures this, so it must not stay installed once the fixture is gone. Each requested fight
    // is recorded as mode, id and level.
    GameHooks::battleChangeMap = [this](int32_t mode, int32_t id, int32_t level) { fights.emplace_back(mode, id, level); };
    // Reads the member at call time, so a test can change fightTime between two wins.
    GameHooks::battleTime = [this] { return fightTime; };
    addBasics();
    tables["Map"].push_back(mapJson(1, 0, 20, "100.0", "10.0"));
    tables["Map"].push_back(mapJson(2, 20, 20, "200.0", "10.0"));
    tables["Item"].push_back(itemJson(1005, 3));
    tables["Item"].push_back(itemJson(1003, 3));
    tables["Item"].push_back(itemJson(1004, 3));
  }
  void TearDown() override {
    GameHooks::battleChangeMap = savedChange_;
    GameHooks::battleTime = savedTime_;
    PlayerWorld::TearDown();
  }
  // Reports a win at the hero's present map and level, so repeated calls with the boss walk him
  // forward one step at a time.
  void winLevel(bool boss) {
    player->onMonsterDead(true, 1, player->choose_map_id, player->choose_map_level, boss, 1001);
  }

  std::vector<std::tuple<int32_t, int32_t, int32_t>> fights;
  // The fraction matters: the best time is kept in whole seconds rounded up, so 12.3 is expected
  // as 13.
  float fightTime = 12.3f;

 private:
  std::function<void(int32_t, int32_t, int32_t)> savedChange_;
  std::function<float()> savedTime_;
};

TEST_F(BattleRulesTest, AKillPaysTheLevelsCoinWithTheCoinIncomeAndIsCounted) {
  tables["RoleTalent"].push_back(roleTalentJson(1, 1, 8, "2000"));
  load();
  // The talent is put straight into the array, past the usual upgrade, so recalculate must run
  // before the property shows it. The value 2000 acts as a further 20 percent.
  player->role_talent_array.insert_or_assign(1, PlyRoleTalent{1, 1});
  player->recalculate(1);
  ASSERT_EQ(player->getPropertyValue(8), 2000);
  player->onMonsterDead(false, 1, 1, 5, false, 1002);
  EXPECT_EQ(player->coin, 180);  // (100 + 10 x 5) x 1.2
  EXPECT_EQ(player->history_kill_monster, 1);
  ASSERT_NE(player->monster_record_array.get(1002), nullptr);
  EXPECT_EQ(player->monster_record_array.get(1002)->count, 1);
  // A kill on an unknown map still counts, pays nothing; kills in other fights count nothing.
  player->onMonsterDead(false, 1, 77, 1, false, 1002);
  // Mode 3 is not a map fight, so the count stays at the 2 reached by the two map kills.
  player->onMonsterDead(false, 3, 1, 1, false, 1007);
  EXPECT_EQ(player->coin, 180);
  EXPECT_EQ(player->history_kill_monster, 2);
}

TEST_F(BattleRulesTest, WonLevelsMoveTheHeroThroughTheMaps) {
  load();
  // Without the boss: the best time only, no move and no save request.
  winLevel(false);
  EXPECT_EQ(player->choose_map_time, 13);
  EXPECT_EQ(player->choose_map_level, 1);
  EXPECT_EQ(events("OnSavePlayerData"), 1);  // the map item counter's own
  fightTime = 20.f;
  winLevel(false);
  EXPECT_EQ(player->choose_map_time, 13);  // only a better time is kept

  // With the boss: the next level, the best level passed, the time moved to the best time.
  winLevel(true);
  EXPECT_EQ(player->choose_map_level, 2);
  EXPECT_EQ(player->pass_max_map_id, 1);
  EXPECT_EQ(player->pass_max_map_level, 1);
  EXPECT_EQ(player->pass_max_map_time, 13);
  EXPECT_EQ(player->choose_map_time, 0);
  // The idle income and the rank report measure progress by it.
  EXPECT_EQ(player->getMapIndex(), 2);

  // The last level leads to one beyond it, and winning that one to the next map.
  player->choose_map_level = 20;
  winLevel(true);
  EXPECT_EQ(player->choose_map_level, 21);
  EXPECT_EQ(player->pass_max_map_level, 20);
  winLevel(true);
  EXPECT_EQ(player->choose_map_id, 2);
  EXPECT_EQ(player->choose_map_level, 1);
  EXPECT_EQ(player->pass_max_map_id, 2);
  EXPECT_EQ(player->pass_max_map_level, 0);
  // Map 2 starts after the 20 levels of map 1, so its first level has index 20 + 1 = 21.
  EXPECT_EQ(player->getMapIndex(), 21);
  // Map 2 can now be chosen; an old level does not lower the best.
  EXPECT_EQ(player->changeMap(2, 1), 1);
  EXPECT_EQ(player->changeMap(1, 3), 1);
  winLevel(true);
  EXPECT_EQ(player->pass_max_map_id, 2);
  // The last map keeps the hero on its top level.
  player->choose_map_id = 2;
  player->choose_map_level = 21;
  winLevel(true);
  EXPECT_EQ(player->choose_map_id, 2);
  EXPECT_EQ(player->choose_map_level, 21);
}

TEST_F(BattleRulesTest, ChangeMapIsRefusedForALockedMapOrAMissingLevel) {
  load();
  EXPECT_EQ(player->changeMap(2, 1), 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "请先通关上一地图的最大层数");
  // Level 0, a level past the last and an unknown map are refused silently: the notice count stays
  // at the one from the locked map.
  EXPECT_EQ(player->changeMap(1, 0), 0);
  EXPECT_EQ(player->changeMap(1, 21), 0);
  EXPECT_EQ(player->changeMap(9, 1), 0);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_TRUE(fights.empty());
  // A nonzero time is set first so that the reset to 0 by a successful change can be seen.
  player->choose_map_time = 40;
  EXPECT_EQ(player->changeMap(1, 7), 1);
  EXPECT_EQ(player->choose_map_level, 7);
  EXPECT_EQ(player->choose_map_time, 0);
  ASSERT_EQ(fights.size(), 1u);
  EXPECT_EQ(fights[0], std::make_tuple(1, 1, 7));
  EXPECT_EQ(events("OnUILobbyRefresh"), 1);
}

TEST_F(BattleRulesTest, EveryEightyFifthWonLevelDrawsALotteryPrize) {
  // Weight 0 rules out item 1003, so each draw must give two of item 1004.
  tables["Lottery"].push_back(lotteryJson(1, 1003, 0));
  tables["Lottery"].push_back(lotteryJson(2, 1004, 5));
  load();
  for (int i = 0; i < 84; ++i) EXPECT_TRUE(player->checkMapItemReward(1).empty());
  EXPECT_EQ(player->getItemCount(1004), 0);
  DropTotals got = player->checkMapItemReward(1);
  ASSERT_NE(got.get(1004), nullptr);
  EXPECT_EQ(*got.get(1004), 2);
  EXPECT_EQ(player->map_item_record, 0);
  // 170 wins are two full rounds of 85, so one call makes two draws: 2 x 2 = 4, and 6 with the
  // earlier prize.
  got = player->checkMapItemReward(170);
  EXPECT_EQ(*got.get(1004), 4);
  EXPECT_EQ(player->getItemCount(1004), 6);
}

TEST_F(BattleRulesTest, ChallengesTowerFloorsAndTiersStartAndPayOnTheirWins) {
  tables["Challenge"].push_back(challengeJson(101, 3));
  tables["Tower"].push_back(towerJson(1));
  tables["Tower"].push_back(towerJson(2));
  tables["EquipLevel"].push_back(equipLevelJson(1, 1));
  tables["EquipLevel"].push_back(equipLevelJson(2, 5));
  load();
  for (int win = 0; win < 3; ++win) {
    EXPECT_EQ(player->startChallenge(101), 1);
    player->onMonsterDead(true, 2, 101, 1, false, 1001);
  }
  EXPECT_EQ(player->startChallenge(101), 0);
  EXPECT_EQ(notices.back(), "次数不足");
  EXPECT_EQ(player->diamond, 21);
  EXPECT_EQ(player->history_challenge_count, 3);
  EXPECT_EQ(player->startChallenge(999), 0);

  EXPECT_EQ(player->startTower(), 1);
  EXPECT_EQ(fights.back(), std::make_tuple(3, 1, 1));
  player->onMonsterDead(true, 3, 2, 1, false, 1001);  // not the next floor
  EXPECT_EQ(player->tower_level, 0);
  player->onMonsterDead(true, 3, 1, 1, false, 1001);
  EXPECT_EQ(player->tower_level, 1);
  EXPECT_EQ(player->getItemCount(1005), 10);
  // The same floor 2 win that was ignored above counts now that floor 1 is passed. It is the last
  // floor in the table, so the tower cannot be started again.
  player->onMonsterDead(true, 3, 2, 1, false, 1001);
  EXPECT_EQ(player->startTower(), 0);
  EXPECT_EQ(notices.back(), "已达最大等级");

  EXPECT_EQ(player->challengeEquipLevel(), 1);
  EXPECT_EQ(fights.back(), std::make_tuple(4, 1, 1));
  player->onMonsterDead(true, 4, 1, 1, false, 1001);
  EXPECT_EQ(player->equip_level, 2);
  // Tier 2 asks for map 5, which this player has not reached, so the win on tier 1 raises the tier
  // but the next fight is refused.
  EXPECT_EQ(player->challengeEquipLevel(), 0);
  EXPECT_EQ(notices.back(), "条件不满足");
}

TEST_F(BattleRulesTest, TheLevelGrantsHealthAttackAndArmourAndTheBattlePoint) {
  load();
  // Replaces existing rows in place, so they must already be in the table; the load() that follows
  // puts the new numbers into use.
  tables["Level"][0] =
      "{\"id\":0,\"name\":\"凡人\",\"group\":1,\"need_exp\":100.0,\"health_point\":100,\"attack_point\":10,\"armor_point\":5}";
  tables["Level"][1] =
      "{\"id\":1,\"name\":\"炼气\",\"group\":1,\"need_exp\":200.0,\"health_point\":130,\"attack_point\":14,\"armor_point\":6}";
  load();
  EXPECT_EQ(player->getPropertyValue(BattleProperty::health_point), 100);
  EXPECT_EQ(player->getPropertyValue(BattleProperty::attack_point), 10);
  EXPECT_EQ(player->getPropertyValue(BattleProperty::armor_point), 5);
  EXPECT_EQ(player->battle_point, 10);
  // A level up shows at once; a rate on attack now has a base to scale.
  tables["RoleTalent"].push_back(roleTalentJson(1, 2, 1, "5000"));
  load();
  player->role_talent_array.insert_or_assign(1, PlyRoleTalent{1, 1});
  // Exactly the need_exp of level 0, enough for one level. No recalculate is called here, so the
  // checks below also show that levelling up refreshes the attributes.
  player->addExp(BigInteger(100));
  EXPECT_EQ(player->level, 1);
  // Level 1 gives 14 attack and the talent's 5000 adds half of it: 14 x 1.5 = 21. Health has no
  // such rate and stays at the row's 130.
  EXPECT_EQ(player->getPropertyValue(BattleProperty::attack_point), 21);
  EXPECT_EQ(player->getPropertyValue(BattleProperty::health_point), 130);
  EXPECT_EQ(player->battle_point, 21);
}

}  // namespace
}  // namespace qy::test
