// The derived attribute table, the battle point and the effect sums of artifacts.
#include <gtest/gtest.h>

#include "PlayerFixture.h"

namespace qy::test {
namespace {

// Puts artifacts, fortunes, gold affixes and medicine box slots straight into the player, calls
// recalculate and checks the derived values. A bonus is either a flat amount or a rate in
// ten-thousandths that is applied to the flat sum of the same attribute. Such direct writes need
// the recalculate call before getPropertyValue shows them, whereas getArtifactValue answers from
// the current holdings without it.
class Attributes : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
    auto& arts = tables["Artifact"];
    arts.push_back(artifactJson(400001, 1, 1, 1000));  // flat attack
    arts.push_back(artifactJson(400002, 2, 1, 1000));  // attack rate, effect type 2
    arts.push_back(artifactJson(400003, 1, 5, 5000));  // flat critical rate
    arts.push_back(artifactJson(400004, 9, 6, 300));   // effect type 9
    tables["ArtifactGold"].push_back(artifactGoldJson(1, 1, 3, 200));
    tables["ArtifactGold"].push_back(artifactGoldJson(2, 2, 3, 2500));
    tables["RoleTalent"].push_back(roleTalentJson(10, 1, 1, "500"));
    tables["RoleTalent"].push_back(roleTalentJson(11, 2, 1, "2000"));
    tables["RoleTalent"].push_back(roleTalentJson(12, 1, 6, "10000"));
    tables["SpiritTalent"].push_back(spiritTalentJson(1, 9, 25));
    load();
  }
  // Replaces an artifact already held under this id, so a loop can walk one artifact through
  // several levels.
  void own(int32_t id, int32_t level) { player->artifact_array.insert_or_assign(id, PlyArtifact::Create(id, level)); }
  void fortune(int32_t slot, int32_t talent) {
    player->role_talent_array.insert_or_assign(slot, PlyRoleTalent::Create(slot, talent));
  }
};

TEST_F(Attributes, ArtifactLevelsAddOnePercentEach) {
  struct Case {
    int32_t level;
    int64_t attack;
  };
  // The value is multiplied by (100 + level) / 100: level 10 gives 1000 × 110 / 100 = 1100, and
  // level 0 still gives the full 1000.
  for (const Case& c : {Case{0, 1000}, Case{1, 1010}, Case{10, 1100}, Case{100, 2000}}) {
    own(400001, c.level);
    player->recalculate(1);
    EXPECT_EQ(player->getPropertyValue(1), c.attack) << "level " << c.level;
  }
}

TEST_F(Attributes, ARateWithoutAFlatBaseGivesNothingButCountsAsEffect) {
  own(400002, 1);
  player->recalculate(1);
  EXPECT_EQ(player->getPropertyValue(1), 0);
  // Level 1 would raise an attribute bonus to 1010; as an effect the plain 1000 counts.
  EXPECT_EQ(player->getArtifactValue(2), 1000);
  // Level 0 artifacts do not count toward effects; the level does not scale them.
  own(400004, 0);
  EXPECT_EQ(player->getArtifactValue(9), 0);
  own(400004, 7);
  player->spirit_talent_array.insert_or_assign(1, PlySpiritTalent{1, 3});
  EXPECT_EQ(player->getArtifactValue(9), 300 + 3 * 25);
  player->spirit_talent_array.insert_or_assign(99, PlySpiritTalent{99, 3});  // no master record
  EXPECT_EQ(player->getArtifactValue(9), 375);
}

TEST_F(Attributes, FortunesAddFlatThenRate) {
  fortune(1, 10);
  fortune(2, 11);
  fortune(3, 777);  // unknown fortune: skipped
  player->recalculate(1);
  // Flat 500 first, then the rate of 2000, which is 20 %: 500 × 1.2 = 600.
  EXPECT_EQ(player->getPropertyValue(1), 600);
}

TEST_F(Attributes, GoldAffixesScaleWithTheArtifactLevel) {
  own(400001, 100);  // factor 2
  PlyArtifact* a = player->artifact_array.get(400001);
  a->gold_id_1 = 1;      // +200 health, scaled to 400
  a->gold_id_2 = 2;      // +25 % health, scaled to +50 %
  a->gold_id_3 = 12345;  // missing affix
  player->recalculate(1);
  // 200 × 2 = 400 flat and 2500 × 2 = 5000 as the rate, so 400 × 1.5 = 600. The missing affix adds
  // nothing.
  EXPECT_EQ(player->getPropertyValue(3), 600);
  EXPECT_EQ(player->getPropertyValue(1), 2000);
}

TEST_F(Attributes, MedicineBoxSlotsAreFlatAndTypeZeroIsEmpty) {
  PlyMedicineBox& box = player->medicine_box;
  box.property_type_1 = 12;
  box.property_value_1 = 40;
  box.property_type_2 = 0;
  box.property_value_2 = 999;
  box.property_type_4 = 12;
  box.property_value_4 = 10;
  player->recalculate(1);
  // Slots 1 and 4 name the same attribute and add up: 40 + 10.
  EXPECT_EQ(player->getPropertyValue(12), 50);
  for (int32_t id = 1; id <= 20; ++id) {
    if (id != 12) {
      EXPECT_EQ(player->getPropertyValue(id), 0) << id;
    }
  }
  // Ids outside 1..20 read as 0, so the 999 of the empty slot does not surface under id 0 either.
  EXPECT_EQ(player->getPropertyValue(0), 0);
  EXPECT_EQ(player->getPropertyValue(21), 0);
}

TEST_F(Attributes, BattlePointIsTheExpectedHitWithCriticals) {
  own(400001, 0);  // attack 1000
  own(400003, 0);  // critical rate 5000
  fortune(1, 12);  // critical damage 10000
  player->recalculate(1);
  EXPECT_EQ(player->getPropertyValue(1), 1000);
  // Half of the hits deal the plain 1000 and the other half, as criticals, deal 2000: 0.5 × 1000 +
  // 0.5 × 2000 = 1500.
  EXPECT_EQ(player->battle_point, 500 + 1000);
  // Without criticals the point is the attack.
  player->artifact_array.erase(400003);
  player->recalculate(1);
  // The critical damage fortune is still held, but with a critical rate of 0 it has no weight.
  EXPECT_EQ(player->battle_point, 1000);
}

TEST_F(Attributes, HealthCountsATenthInItsBattlePoint) {
  // 1234 / 10 is cut to the whole number 123.
  EXPECT_EQ(PlyPlayer::getPropertyBattlePoint(3, BigInteger(1234)), 123);
  EXPECT_EQ(PlyPlayer::getPropertyBattlePoint(1, BigInteger(1234)), 1234);
}

}  // namespace
}  // namespace qy::test
