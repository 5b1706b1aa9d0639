// The growth lines in the attribute table, on the shipped tables: every purchase shows in the
// attribute it names and in the battle point, and a damaged save counts no step it never paid.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PlayerFixture.h"
#include "core/Property.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "player/GrowthSteps.h"
#include "engine/Log.h"
#include "persistence/DBPlayer.h"

namespace qy::test {
namespace {

class GrowthAttributes : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    loadShipped();
    PlyPlayer& p = *player;
    p.level = 200;
    p.coin = big("1000000000000000");
    for (int32_t id : {1002, 1007, 1010, 301002, 301003, 301004, 301005, 301006, 501001, 502001}) {
      p.addItem(id, BigInteger(100000));
    }
    const MstSwordStar* first = MasterManager::Instance().getSwordStar(1);
    ASSERT_NE(first, nullptr);
    p.addItem(first->cost_item_id, BigInteger(100000));
    p.recalculate(0);
  }
  BigInteger attr(int32_t id) const { return player->getPropertyValue(id); }
};

TEST_F(GrowthAttributes, EveryPurchaseRaisesItsAttributeAndTheBattlePoint) {
  using Step = std::function<int(PlyPlayer&)>;
  struct Case {
    const char* line;
    int32_t attribute;
    Step prepare;  // what the purchase needs first
    Step buy;
  };
  const Step nothing = [](PlyPlayer&) { return 1; };
  // Role properties 4..7 open with skills 301003..301006 at level 1.
  const Step skills = [](PlyPlayer& p) {
    for (int32_t id = 301003; id <= 301006; ++id) p.skillUpgrade(id, 0);
    return 1;
  };
  const Case cases[] = {
      {"talent", 1, nothing, [](PlyPlayer& p) { return p.studyTalent(1011); }},
      {"skill", 1, nothing, [](PlyPlayer& p) { return p.skillUpgrade(301002, 1); }},
      {"ancient weapon", 1, nothing, [](PlyPlayer& p) { return p.ancientWeaponUpgrade(501001); }},
      {"ancient weapon worn", 1, [](PlyPlayer& p) { return p.ancientWeaponUpgrade(501001); },
       [](PlyPlayer& p) { return p.ancientWeaponWear(501001); }},
      {"ancient cloth", 3, nothing, [](PlyPlayer& p) { return p.ancientClothUpgrade(502001); }},
      {"sword star", 1, nothing, [](PlyPlayer& p) { return p.upgradeSwordLevel(); }},
      {"sword advance", 1,
       [](PlyPlayer& p) {
         p.sword_level = 10;
         return 1;
       },
       [](PlyPlayer& p) { return p.upgradeSwordAdvance(); }},
      {"role star", 1, nothing, [](PlyPlayer& p) { return p.upgradeRoleStar(); }},
      {"role form", 1, [](PlyPlayer& p) { return p.unlockRoleForm(1); },
       [](PlyPlayer& p) { return p.useRoleForm(1); }},
      {"role property attack", 1, nothing, [](PlyPlayer& p) { return p.upgradeRoleProperty(1, 1); }},
      {"role property health", 3, nothing, [](PlyPlayer& p) { return p.upgradeRoleProperty(2, 1); }},
      {"role property critical rate", 5, skills, [](PlyPlayer& p) { return p.upgradeRoleProperty(4, 1); }},
      {"role property critical damage", 6,
       [skills](PlyPlayer& p) {
         skills(p);
         return p.upgradeRoleProperty(4, 10);  // criticals must happen for their damage to count
       },
       [](PlyPlayer& p) { return p.upgradeRoleProperty(5, 1); }},
      {"role property final damage", 9, skills, [](PlyPlayer& p) { return p.upgradeRoleProperty(6, 1); }},
      {"role property coin income", 8, skills, [](PlyPlayer& p) { return p.upgradeRoleProperty(7, 1); }},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(c.prepare(*player), 1) << c.line;
    player->recalculate(0);
    const BigInteger before = attr(c.attribute);
    const BigInteger point = player->battle_point;
    ASSERT_EQ(c.buy(*player), 1) << c.line;
    EXPECT_GT(attr(c.attribute), before) << c.line;
    // The battle point is the expected hit: attack, and critical damage once criticals happen.
    if (c.attribute == 1 || c.attribute == 6) {
      EXPECT_GT(player->battle_point, point) << c.line;
    }
  }
}

TEST_F(GrowthAttributes, EachLineCountsItsRecordsValues) {
  auto& mm = MasterManager::Instance();
  PlyPlayer& p = *player;
  p.level = 0;  // level 0 gives attack 10, health 100, armour 5
  p.skill_array.clear();
  p.recalculate(0);
  const BigInteger baseHealth = attr(3);
  const BigInteger baseArmor = attr(2);

  // The sword's star row holds the sword's values at that level, not an increment.
  p.sword_level = 3;
  p.recalculate(0);
  const MstSwordStar* s3 = mm.getSwordStar(3);
  EXPECT_EQ(attr(3), baseHealth + BigInteger(s3->health_point));
  EXPECT_EQ(attr(2), baseArmor + BigInteger(s3->armor_point));
  p.sword_level = 0;

  // Role stars add every star reached: stars 1..3 cover attack, health and armour in turn.
  p.role_star_level = 3;
  p.recalculate(0);
  BigInteger health = baseHealth;
  BigInteger armor = baseArmor;
  for (int32_t star = 1; star <= 3; ++star) {
    const MstProperty& prop = mm.getRoleStar(star)->property;
    ASSERT_EQ(prop.type, 1);
    if (prop.id == 3) health += prop.value;
    if (prop.id == 2) armor += prop.value;
  }
  EXPECT_EQ(attr(3), health);
  EXPECT_EQ(attr(2), armor);
  p.role_star_level = 0;

  // A talent's value counts once a level; the level past its limit counts as the limit.
  const MstTalent* t = mm.getTalent(1023);  // the third place of floor 2 of the first tree
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->property.type, 1);
  for (const auto& [saved, counted] : {std::pair{2, 2}, std::pair{99, t->level_limit}, std::pair{-4, 0}}) {
    p.talent_array.insert_or_assign(t->id, PlyTalent::Create(t->id, saved));
    p.recalculate(0);
    EXPECT_EQ(p.getPropertyValue(t->property.id), t->property.value * BigInteger(counted)) << "saved " << saved;
  }
  p.talent_array.clear();

  // A role property's row holds its value at that level: type 7 is coin income (per 10000).
  p.role_property_level_array.insert_or_assign(7, 5);
  p.recalculate(0);
  EXPECT_EQ(attr(8), mm.getRoleProperty(5)->valueArray.at(7));

  // The worn form adds its three triples; an unlocked form in the wardrobe adds nothing.
  const MstRoleForm* form = mm.getRoleForm(2);
  p.role_form_array.insert_or_assign(2, PlyRoleForm::Create(2));
  p.recalculate(0);
  EXPECT_EQ(attr(3), baseHealth);
  p.role_form_id = 2;
  p.recalculate(0);
  EXPECT_EQ(attr(3), baseHealth + form->property2.value);
  EXPECT_EQ(p.removeRoleForm(), 1);
  EXPECT_EQ(attr(3), baseHealth);
}

TEST_F(GrowthAttributes, SavedStepsPastTheTablesCountAsTheLastRowAndBuyNothing) {
  auto& mm = MasterManager::Instance();
  PlyPlayer& p = *player;
  const int32_t lastSword = static_cast<int32_t>(mm.MstSwordStarDict.size());
  const int32_t lastProperty = static_cast<int32_t>(mm.MstRolePropertyDict.size());
  const int32_t lastChip = growth::chipLevelCap();
  ASSERT_EQ(lastChip, static_cast<int32_t>(mm.MstChipUpgradeDict.size()));

  auto attributesAt = [&](int32_t sword, int32_t property, int32_t skill, int32_t artifact) {
    p.sword_level = sword;
    p.role_property_level_array.insert_or_assign(2, property);
    p.skill_array.insert_or_assign(301002, PlySkill{301002, skill});
    p.artifact_array.insert_or_assign(400001, PlyArtifact::Create(400001, artifact));
    p.recalculate(0);
    std::string all;
    for (int32_t id = 1; id <= 20; ++id) all += p.getPropertyValue(id).toString() + " ";
    return all;
  };
  const std::string last = attributesAt(lastSword, lastProperty, lastChip, lastChip);
  EXPECT_EQ(attributesAt(lastSword + 500, lastProperty + 1, 1'000'000, 2'000'000'000), last);
  // Negative steps count as none.
  const std::string none = attributesAt(0, 0, 0, 0);
  EXPECT_EQ(attributesAt(-3, -7, -1, -5), none);

  // Nothing beyond the last row is sold, whatever the wallet.
  p.sword_level = lastSword + 500;
  p.role_property_level_array.insert_or_assign(2, lastProperty + 1);
  const BigInteger coin = p.coin;
  EXPECT_EQ(p.upgradeSwordLevel(), 0);
  EXPECT_EQ(p.upgradeRoleProperty(2, 10), 0);
  EXPECT_EQ(p.skillUpgrade(301002, 0), 0);
  EXPECT_EQ(p.coin, coin);

  // Unknown ids add nothing and break nothing.
  p.talent_array.insert_or_assign(424242, PlyTalent::Create(424242, 3));
  p.skill_array.insert_or_assign(999999, PlySkill{999999, 5});
  p.ancient_weapon_array.insert_or_assign(777, PlyAncientWeapon{777, 5});
  p.ancient_weapon_wear_id = 777;
  p.role_form_id = 99;  // neither unlocked nor in the table
  p.role_property_level_array.insert_or_assign(12, 5);
  EXPECT_EQ(attributesAt(0, 0, 0, 0), none);
}

TEST_F(GrowthAttributes, UnknownIdsInASaveAreNamedOnceWhenItIsRead) {
  PlyPlayer& p = *player;
  p.skill_array.insert_or_assign(999999, PlySkill{999999, 5});
  p.talent_array.insert_or_assign(424242, PlyTalent::Create(424242, 3));
  const DBPlayer saved = p.saveToData();
  log::setCapture(true);
  log::clearCaptured();
  auto back = PlyPlayer::Create();
  back->loadFromData(saved);
  back->recalculate(0);
  back->recalculate(0);
  const std::string lines = log::captured();
  log::setCapture(false);
  for (const char* named : {"skill_array holds id 999999", "talent_array holds id 424242"}) {
    SCOPED_TRACE(named);
    ASSERT_NE(lines.find(named), std::string::npos) << lines;
    EXPECT_EQ(lines.find(named), lines.rfind(named));
  }
  EXPECT_TRUE(back->skill_array.get(999999));  // kept for a table that may know it again
}

TEST_F(GrowthAttributes, ANegativeRolePropertyLevelBuysItsFirstLevelAtItsPrice) {
  PlyPlayer& p = *player;
  p.role_property_level_array.insert_or_assign(1, -9);
  const BigInteger price = MasterManager::Instance().getRoleProperty(1)->coinArray.at(1);
  p.coin = price;
  ASSERT_EQ(p.upgradeRoleProperty(1, 1), 1);
  EXPECT_EQ(*p.role_property_level_array.get(1), 1);
  EXPECT_EQ(p.coin, 0);
}

TEST_F(GrowthAttributes, NegativeTalentLevelsFreeNoPoints) {
  PlyPlayer& p = *player;
  p.level = 20;  // two points
  p.talent_array.insert_or_assign(1011, PlyTalent::Create(1011, 2));
  EXPECT_EQ(p.getRemainTalentPoint(), 0);
  p.talent_array.insert_or_assign(1012, PlyTalent::Create(1012, -50));
  EXPECT_EQ(p.getRemainTalentPoint(), 0);
  EXPECT_EQ(p.studyTalent(1013), 0);
}

}  // namespace
}  // namespace qy::test
