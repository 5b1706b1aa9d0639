// Skills, artifacts, ancient gear, the flying sword, role stars, forms and role properties.
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"

namespace qy::test {
namespace {

std::string chipJson(int32_t level, int32_t need) {
  return "{\"id\":" + std::to_string(level) + ",\"need_chip_count\":" + std::to_string(need) + "}";
}

// Every skill row has the same numbers apart from its id, so tests built on it can only tell
// skills apart by id, owned level and slot.
std::string skillJson(int32_t id) {
  return "{\"id\":" + std::to_string(id) +
         ",\"name\":\"剑\",\"skill_desc\":\"\",\"group\":1,\"quality\":1,\"normal_rate\":0,\"normal_level_rate\":0,"
         "\"cd\":1000,\"skill_param_1\":10000,\"skill_param_2\":0,\"skill_param_3\":0}";
}

std::string ancientJson(int32_t id) {
  return "{\"id\":" + std::to_string(id) +
         ",\"name\":\"古\",\"quality\":1,\"wear_rate\":0,\"wear_level_rate\":0,\"normal_rate\":0,\"normal_level_rate\":0}";
}

// Chip needs 10, 10, 10 for levels 1..3; a few pieces of each line.
class ChipLines : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
    // Three rows make up the whole table, so level 3 is the last one that chips can buy.
    for (int32_t lv = 1; lv <= 3; ++lv) tables["ChipUpgrade"].push_back(chipJson(lv, 10));
    for (int32_t id : {301001, 301002, 302001, 303002, 11001}) {
      // The chips of a skill are the item with the skill's own id, so each skill needs an Item row
      // beside its Skill row. Artifacts and ancient gear below follow the same rule; 1006 is the
      // exception, the stone spent on rerolling gold affixes.
      tables["Skill"].push_back(skillJson(id));
      tables["Item"].push_back(itemJson(id, 3));
    }
    tables["Artifact"].push_back(artifactJson(400001, 1, 1, 1000));
    tables["Artifact"].push_back(artifactJson(400002, 1, 3, 500));
    for (int32_t id : {400001, 400002, 501001, 501002, 502001, 1006}) tables["Item"].push_back(itemJson(id, 3));
    tables["AncientWeapon"].push_back(ancientJson(501001));
    tables["AncientWeapon"].push_back(ancientJson(501002));
    tables["AncientCloth"].push_back(ancientJson(502001));
    tables["ArtifactGold"].push_back(artifactGoldJson(1, 1, 3, 200));
    tables["ArtifactGold"].push_back(artifactGoldJson(2, 1, 1, 50));
    tables["Task"].push_back(taskJson(1, 1, 8, 100));
    load();
    // The hook is shared beyond this object and captures this, so TearDown must put an empty one
    // back; otherwise a later upgrade would write to a destroyed fixture.
    GameHooks::syncHeroSkills = [this] { ++syncs; };
  }
  void TearDown() override {
    GameHooks::syncHeroSkills = [] {};
    PlayerWorld::TearDown();
  }
  // Reads the progress of the one Task row loaded above and counts an absent task entry as 0.
  BigInteger upgrades() const { return player->task_array.get(1) ? player->task_array.get(1)->progress : 0; }
  int syncs = 0;
};

TEST_F(ChipLines, ChipsBuyEveryLevelTheyPayForInOneGo) {
  struct Case {
    int32_t from;
    int64_t chips;
    int32_t to;
    int64_t left;
  };
  // 25 chips from level 0 give two levels and keep 5; exactly 20 give two as well; 9 give
  // none; the table's end stops it.
  const Case cases[] = {{0, 25, 2, 5}, {0, 20, 2, 0}, {0, 9, 0, 9}, {1, 30, 3, 10}, {3, 50, 3, 50}};
  // The cases share one player, so each sets its own start: the skill record is erased first
  // because level 0 means no record at all, and the chip count is overwritten rather than added
  // to. For {1, 30, 3, 10}, levels 2 and 3 cost 20 and the last 10 chips stay, as the table ends
  // there.
  for (const Case& c : cases) {
    player->skill_array.erase(301002);
    if (c.from > 0) player->skill_array.insert_or_assign(301002, PlySkill{301002, c.from});
    player->item_array.insert_or_assign(301002, PlyItem::Create(301002, c.chips));
    clearRecords();
    const int gained = player->skillUpgrade(301002, 1);
    EXPECT_EQ(gained, c.to > c.from ? 1 : 0) << c.from << "/" << c.chips;
    const PlySkill* s = player->skill_array.get(301002);
    EXPECT_EQ(s ? s->level : 0, c.to) << c.from << "/" << c.chips;
    EXPECT_EQ(player->getItemCount(301002), c.left) << c.from << "/" << c.chips;
    // Too few chips and the end of the table are both refused silently, without a notice.
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(events("OnSavePlayerData") > 0, gained == 1);
  }
  // Task progress and syncs run on across the cases, unlike the notices and events that
  // clearRecords resets. Three of the five cases gain a level: {0, 25}, {0, 20} and {1, 30}.
  EXPECT_EQ(upgrades(), 3);  // one task step per upgrade, however many levels
  EXPECT_EQ(syncs, 3);
  EXPECT_EQ(player->skillUpgrade(999, 1), 0);
}

// Slot n fires the highest tier of ball n that the player owns: 303000 + n over 302000 + n
// over 301000 + n; the element skills of the balls never take a slot.
TEST_F(ChipLines, EachWeaponSlotFiresTheHighestOwnedSkillOfItsBall) {
  player->refreshRoleSkills();
  EXPECT_EQ(*player->role_skill_array.get(1), 301001);
  EXPECT_EQ(*player->role_skill_array.get(2), 0);
  for (int32_t id : {301002, 302001, 11001}) {
    player->addItem(id, BigInteger(10));
    // With 0 as the second argument an upgrade does not call syncHeroSkills, which is why syncs is
    // still 0 at the end; the test above passes 1 and gets one call per successful upgrade.
    ASSERT_EQ(player->skillUpgrade(id, 0), 1) << id;
  }
  // No refresh is called after the upgrades, so skillUpgrade itself must bring the slots up to
  // date.
  EXPECT_EQ(*player->role_skill_array.get(1), 302001);
  EXPECT_EQ(*player->role_skill_array.get(2), 301002);
  player->addItem(303002, BigInteger(10));
  ASSERT_EQ(player->skillUpgrade(303002, 0), 1);
  // Ball 2 goes from 301002 straight to 303002: the tier between need not be owned.
  EXPECT_EQ(*player->role_skill_array.get(2), 303002);
  // An empty slot holds the value 0 under its key; the dereference relies on the key being there.
  for (int32_t slot = 3; slot <= 6; ++slot) EXPECT_EQ(*player->role_skill_array.get(slot), 0) << slot;
  EXPECT_EQ(syncs, 0);
}

TEST_F(ChipLines, UpgradeAllWalksTheTableAndResyncsOnce) {
  player->addItem(301001, BigInteger(10));
  player->addItem(302001, BigInteger(30));
  EXPECT_EQ(player->skillUpgradeAll(), 1);
  // 301001 is owned at level 1 from the start, so its 10 chips lead to level 2, while 302001
  // starts from nothing and its 30 chips buy three levels.
  EXPECT_EQ(player->skill_array.get(301001)->level, 2);
  EXPECT_EQ(player->skill_array.get(302001)->level, 3);
  // A skill without chips is passed over and gets no record at level 0.
  EXPECT_FALSE(player->skill_array.contains(301002));
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(player->skillUpgradeAll(), 1);  // nothing to buy is still done

  player->addItem(400001, BigInteger(10));
  player->addItem(400002, BigInteger(20));
  // Restarted so that the count below covers the artifacts alone.
  syncs = 0;
  EXPECT_EQ(player->artifactUpgradeAll(), 1);
  EXPECT_EQ(syncs, 3);  // each upgraded artifact, then once more
  // The sum over the artifacts: 10 chips give 400001 one level and 20 give 400002 two.
  EXPECT_EQ(player->getArtifactLevel(), 3);
  // Artifacts feed the attributes: 1000 attack at +1 %.
  EXPECT_EQ(player->getPropertyValue(BattleProperty::attack_point), 1010);
  EXPECT_EQ(upgrades(), 2);  // artifacts report no task progress

  player->addItem(501001, BigInteger(10));
  player->addItem(501002, BigInteger(20));
  player->addItem(502001, BigInteger(30));
  EXPECT_EQ(player->ancientWeaponUpgradeAll(), 1);
  EXPECT_EQ(player->ancientClothUpgradeAll(), 1);
  EXPECT_EQ(player->getAncientEquipLevel(), 1 + 2 + 3);
  // The two steps from the skills plus one for each of the three ancient pieces, whatever number
  // of levels each gained.
  EXPECT_EQ(upgrades(), 5);
}

TEST_F(ChipLines, PlacingMovesAPieceAndWearingNeedsItOwned) {
  EXPECT_EQ(player->skillWear(1, 301001), 1);
  EXPECT_EQ(player->skillWear(2, 301001), 1);
  // Placing a skill in a second slot empties the first: its entry stays, with value 0. An entry's
  // id is the slot number and its value the skill.
  EXPECT_EQ(player->skill_wear_array.get(1)->value, 0);
  EXPECT_EQ(player->skill_wear_array.get(2)->value, 301001);
  EXPECT_EQ(player->skill_wear_array.get(2)->id, 2);
  EXPECT_EQ(player->skillWear(3, 301002), 0);  // not owned
  EXPECT_EQ(player->artifactWear(1, 400001), 0);

  EXPECT_EQ(player->ancientWeaponWear(501001), 0);
  player->addItem(501001, BigInteger(10));
  // The first level bought is what makes the piece owned, so the same wear call that was refused
  // above now succeeds.
  player->ancientWeaponUpgrade(501001);
  EXPECT_EQ(player->ancientWeaponWear(501001), 1);
  EXPECT_EQ(player->ancient_weapon_wear_id, 501001);
  EXPECT_EQ(player->ancientWeaponWear(501001), 0);  // already worn
  player->addItem(502001, BigInteger(10));
  player->ancientClothUpgrade(502001);
  EXPECT_EQ(player->ancientClothWear(502001), 1);
  EXPECT_EQ(player->ancientClothWear(502001), 0);
}

TEST_F(ChipLines, GoldAffixesRerollWithAStoneEach) {
  EXPECT_EQ(player->artifactResetGold(400001), 0);  // not owned
  player->addItem(400001, BigInteger(10));
  player->artifactUpgrade(400001, 0);
  EXPECT_EQ(player->artifactResetGold(400001), 0);
  EXPECT_EQ(notices.back(), "材料不足");
  player->addItem(1006, BigInteger(1));
  // The fixed seed makes the roll repeatable; the checks below hold for any draw, including the
  // same affix three times.
  CommonUtil::SetRandomSeed(3);
  EXPECT_EQ(player->artifactResetGold(400001), 1);
  EXPECT_EQ(player->getItemCount(1006), 0);
  const PlyArtifact& a = *player->artifact_array.get(400001);
  for (int32_t g : {a.gold_id_1, a.gold_id_2, a.gold_id_3}) EXPECT_TRUE(g == 1 || g == 2) << g;
  // The affixes feed the attributes with the artifact's level factor.
  int64_t health = 0, attack = 1010;
  // At artifact level 1 each affix is raised by 1 %: 200 becomes 202, and 50 becomes 50.5, cut to
  // 50. The cut applies to each affix separately, so three rolls of affix 2 add 150, not 151.
  for (int32_t g : {a.gold_id_1, a.gold_id_2, a.gold_id_3}) (g == 1 ? health : attack) += g == 1 ? 202 : 50;
  EXPECT_EQ(player->getPropertyValue(BattleProperty::health_point), health);
  EXPECT_EQ(player->getPropertyValue(BattleProperty::attack_point), attack);
}

// The shipped lines of the sword, the role star, forms and role properties.
class RoleLines : public PlayerWorld {
 protected:
  // Most costs below are read from the shipped tables instead of being written out, so those
  // expectations follow the tables when prices change.
  void SetUp() override {
    PlayerWorld::SetUp();
    loadShipped();
    CommonUtil::SetRandomSeed(11);
  }
  // The coin of levels from+1 .. from+n of role property `type`.
  static BigInteger priceOf(int32_t type, int32_t from, int32_t n) {
    BigInteger sum;
    for (int32_t lv = from + 1; lv <= from + n; ++lv) {
      // Row lv holds the price of reaching level lv, so priceOf(1, 4, 1) is the price of level 5
      // alone. The row is used without a null check: from + n must not pass the end of the table.
      sum += MasterManager::Instance().getRoleProperty(lv)->coinArray.at(type);
    }
    return sum;
  }
};

TEST_F(RoleLines, TenLevelsWithCoinForFourGiveFourAndCountTen) {
  const BigInteger four = priceOf(1, 0, 4);
  // One coin short of five levels, so the fifth must fail and its price less 1 must be left over.
  player->coin = four + priceOf(1, 4, 1) - 1;
  EXPECT_EQ(player->upgradeRoleProperty(1, 10), 1);
  EXPECT_EQ(*player->role_property_level_array.get(1), 4);
  EXPECT_EQ(player->coin, priceOf(1, 4, 1) - 1);
  // A purchase cut short by coin still returns 1, but it also gives the notice.
  EXPECT_EQ(notices, std::vector<std::string>{"货币不足"});
  EXPECT_EQ(player->task_array.get(106)->progress, 10);  // the daily task counts what was asked
  EXPECT_EQ(player->task_array.get(106)->state, 1);
  EXPECT_EQ(events("OnSavePlayerData"), 1);

  // Short of the very next level: refused, nothing paid.
  clearRecords();
  EXPECT_EQ(player->upgradeRoleProperty(1, 1), 0);
  EXPECT_EQ(notices, std::vector<std::string>{"货币不足"});
  EXPECT_EQ(*player->role_property_level_array.get(1), 4);
  // Exactly the price is enough.
  player->coin += 1;
  EXPECT_EQ(player->upgradeRoleProperty(1, 1), 1);
  EXPECT_EQ(player->coin, 0);
  EXPECT_EQ(*player->role_property_level_array.get(1), 5);
}

TEST_F(RoleLines, APurchaseStopsAtTheTablesEnd) {
  const int32_t last = static_cast<int32_t>(MasterManager::Instance().MstRolePropertyDict.size());
  // Three levels below the end, so a request for ten can only give three. With coin far beyond the
  // need, only the table can stop the purchase, and it does so without a notice.
  player->role_property_level_array.insert_or_assign(2, last - 3);
  player->coin = big("100000000000000000000");
  EXPECT_EQ(player->upgradeRoleProperty(2, 10), 1);
  EXPECT_EQ(*player->role_property_level_array.get(2), last);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(player->upgradeRoleProperty(2, 10), 0);
  // Property types 0 and 8 are refused, and the refusal must not leave a level entry behind.
  EXPECT_EQ(player->upgradeRoleProperty(0, 1), 0);
  EXPECT_EQ(player->upgradeRoleProperty(8, 1), 0);
  EXPECT_FALSE(player->role_property_level_array.contains(8));
}

TEST_F(RoleLines, APropertyLockedBehindASkillWaitsForIt) {
  // Property 4 opens with skill 301003 at level 1.
  player->coin = big("1000000000");
  // Coin is plentiful here, so the refusal can only come from the locked property, and it must
  // cost nothing.
  EXPECT_EQ(player->upgradeRoleProperty(4, 1), 0);
  EXPECT_EQ(notices.back(), "条件不满足");
  EXPECT_EQ(player->coin, big("1000000000"));
  player->skill_array.insert_or_assign(301003, PlySkill{301003, 1});
  EXPECT_EQ(player->upgradeRoleProperty(4, 1), 1);
  EXPECT_EQ(*player->role_property_level_array.get(4), 1);
  EXPECT_EQ(player->upgradeRoleProperty(1, 1), 1);  // property 1 needs nothing
}

TEST_F(RoleLines, SwordStarsTellMaterialBeforeCoin) {
  const MstSwordStar& s = *MasterManager::Instance().getSwordStar(1);
  // Material and coin are both missing, so the notice shows which is checked first. The test then
  // supplies one at a time, each in the exact amount, so that both end at 0.
  EXPECT_EQ(player->upgradeSwordLevel(), 0);
  EXPECT_EQ(notices.back(), "材料不足");
  player->addItem(s.cost_item_id, BigInteger(s.cost_item_count));
  EXPECT_EQ(player->upgradeSwordLevel(), 0);
  EXPECT_EQ(notices.back(), "货币不足");
  player->coin = BigInteger(s.cost_coin);
  EXPECT_EQ(player->upgradeSwordLevel(), 1);
  EXPECT_EQ(player->sword_level, 1);
  EXPECT_EQ(player->coin, 0);
  EXPECT_EQ(player->getItemCount(s.cost_item_id), 0);

  const MstSwordAdvance& a = *MasterManager::Instance().getSwordAdvance(1);
  EXPECT_EQ(player->upgradeSwordAdvance(), 0);
  EXPECT_EQ(notices.back(), "条件不满足");
  // The level is set directly to pass the first check. Coin is still 0 at the next call, yet the
  // notice names the material, so material comes before coin here too.
  player->sword_level = a.need_sword_level;
  EXPECT_EQ(player->upgradeSwordAdvance(), 0);
  EXPECT_EQ(notices.back(), "材料不足");
  player->addItem(ItemId::SwordAdvance, BigInteger(a.cost_item_count));
  player->coin = BigInteger(a.cost_coin);
  EXPECT_EQ(player->upgradeSwordAdvance(), 1);
  EXPECT_EQ(player->sword_advance_level, 1);

  // The number of rows serves as the highest level. A sword at the end of its table is refused
  // silently.
  player->sword_level = static_cast<int32_t>(MasterManager::Instance().MstSwordStarDict.size());
  clearRecords();
  EXPECT_EQ(player->upgradeSwordLevel(), 0);
  EXPECT_TRUE(notices.empty());
}

TEST_F(RoleLines, RoleStarsNeedTheRealmThenMaterialThenCoin) {
  const MstRoleStar& r = *MasterManager::Instance().getRoleStar(1);
  // One level too low with material and coin missing as well: the level must be reported first.
  // Each later step removes just the obstacle that was reported.
  player->level = r.need_level - 1;
  EXPECT_EQ(player->upgradeRoleStar(), 0);
  EXPECT_EQ(notices.back(), "条件不满足");
  player->level = r.need_level;
  EXPECT_EQ(player->upgradeRoleStar(), 0);
  EXPECT_EQ(notices.back(), "材料不足");
  player->addItem(ItemId::RoleStar, BigInteger(r.cost_item_count));
  EXPECT_EQ(player->upgradeRoleStar(), 0);
  EXPECT_EQ(notices.back(), "货币不足");
  player->coin = BigInteger(r.cost_coin);
  EXPECT_EQ(player->upgradeRoleStar(), 1);
  EXPECT_EQ(player->role_star_level, 1);
}

TEST_F(RoleLines, FormsUnlockOnceAndAreWornByChoice) {
  const MstRoleForm& f = *MasterManager::Instance().getRoleForm(1);
  // Forms check in another order than the sword and role stars: level, then coin, then material.
  EXPECT_EQ(player->unlockRoleForm(1), 0);
  EXPECT_EQ(notices.back(), "境界不足");
  player->level = f.need_level;
  EXPECT_EQ(player->unlockRoleForm(1), 0);
  EXPECT_EQ(notices.back(), "货币不足");
  player->coin = BigInteger(f.cost_coin);
  // The refusal for material must not take the coin, since the unlock below succeeds with the same
  // coin, set only once.
  EXPECT_EQ(player->unlockRoleForm(1), 0);
  EXPECT_EQ(notices.back(), "材料不足");
  player->addItem(ItemId::RoleForm, BigInteger(f.cost_item));
  EXPECT_EQ(player->useRoleForm(1), 0);
  EXPECT_EQ(player->unlockRoleForm(1), 1);
  EXPECT_EQ(player->coin, 0);
  clearRecords();
  EXPECT_EQ(player->unlockRoleForm(1), 0);  // already unlocked: silent
  EXPECT_TRUE(notices.empty());
  // A form id that is not in the table gets the maximum-level notice, whereas a form already
  // unlocked gets none.
  EXPECT_EQ(player->unlockRoleForm(99), 0);
  EXPECT_EQ(notices.back(), "已达最大等级");
  EXPECT_EQ(player->useRoleForm(1), 1);
  EXPECT_EQ(player->role_form_id, 1);
  EXPECT_EQ(player->removeRoleForm(), 1);
  EXPECT_EQ(player->role_form_id, 0);
}

}  // namespace
}  // namespace qy::test
