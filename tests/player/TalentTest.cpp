// Talents, fortunes and spirit talents on the shipped tables.
#include <gtest/gtest.h>

#include <set>

#include "PlayerFixture.h"
#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "engine/Messenger.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"

namespace qy::test {
namespace {

// Drives the fortune, talent and spirit-talent calls of one player on the shipped tables and reads
// the outcome from return codes, notices, balances and the stored arrays. The steps of a test
// build on each other: the stones, points or locks one call leaves are the starting state of the
// next, so reordering them changes the expected numbers. The fixture fixes the random seed, which
// makes the rolls repeatable, and counts the refresh message in a counter that the fortune tests
// compare before and after a refused roll.
class Talents : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    loadShipped();
    CommonUtil::SetRandomSeed(7);
    Messenger::AddListener("OnUILobbyRefreshTalent", [this] { ++rerolls; });
  }
  // A set drops duplicates, so a size of six proves six different fortunes. The slot is lost, so
  // this can't tell which slot holds which fortune.
  std::set<int32_t> fortuneIds() const {
    std::set<int32_t> ids;
    for (const auto& [slot, f] : player->role_talent_array) ids.insert(f.talent_id);
    return ids;
  }
  int rerolls = 0;
};

TEST_F(Talents, TheFirstFortuneRollIsFreeAndFillsSixDifferentSlots) {
  // The roll below counts as free only if the player holds no stone to pay with.
  ASSERT_EQ(player->getItemCount(ItemId::FortuneRefresh), 0);
  EXPECT_EQ(player->refreshRoleTalent(), 1);
  ASSERT_EQ(player->role_talent_array.size(), 6u);
  for (int32_t slot = 1; slot <= 6; ++slot) {
    const PlyRoleTalent* f = player->role_talent_array.get(slot);
    // A missing slot yields null, so the test must stop here before the pointer is read.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->id, slot);
    EXPECT_NE(MasterManager::Instance().getRoleTalent(f->talent_id), nullptr) << "slot " << slot;
  }
  EXPECT_EQ(fortuneIds().size(), 6u);
  EXPECT_EQ(rerolls, 1);
  EXPECT_EQ(events("OnSavePlayerData"), 1);

  // The next roll costs a stone, and without one nothing changes.
  const auto before = fortuneIds();
  EXPECT_EQ(player->refreshRoleTalent(), 0);
  // The whole notice list is compared, which also proves that the free roll before it raised none.
  EXPECT_EQ(notices, std::vector<std::string>{"材料不足"});
  EXPECT_EQ(fortuneIds(), before);
  EXPECT_EQ(rerolls, 1);
}

TEST_F(Talents, LockedFortunesStayAndRaiseTheCostOpenOnesAllChange) {
  player->refreshRoleTalent();
  // Ids are copied before the roll, so the later comparison doesn't read the slots it is checking.
  const int32_t kept[] = {player->role_talent_array.get(1)->talent_id, player->role_talent_array.get(2)->talent_id,
                          player->role_talent_array.get(5)->talent_id};
  struct Step {
    int32_t locked;
    int32_t cost;
  };
  EXPECT_EQ(player->getRoleTalentRefreshCost(), 1);
  // Each step adds one lock to those before it, and the cost doubles each time: 1 with none, then
  // 2, 4 and 8.
  const Step steps[] = {{1, 2}, {2, 4}, {5, 8}};
  for (const Step& s : steps) {
    EXPECT_EQ(player->lockRoleTalent(s.locked), 1);
    EXPECT_EQ(player->getRoleTalentRefreshCost(), s.cost) << "after locking slot " << s.locked;
  }
  player->addItem(ItemId::FortuneRefresh, BigInteger(10));
  const int32_t open3 = player->role_talent_array.get(3)->talent_id;
  const int32_t open4 = player->role_talent_array.get(4)->talent_id;
  const int32_t open6 = player->role_talent_array.get(6)->talent_id;
  EXPECT_EQ(player->refreshRoleTalent(), 1);
  // Three locks make the roll cost 8, so 10 stones leave 2.
  EXPECT_EQ(player->getItemCount(ItemId::FortuneRefresh), 2);
  EXPECT_EQ(player->role_talent_array.get(1)->talent_id, kept[0]);
  EXPECT_EQ(player->role_talent_array.get(2)->talent_id, kept[1]);
  EXPECT_EQ(player->role_talent_array.get(5)->talent_id, kept[2]);
  // An open slot never keeps its old fortune, and no fortune is held twice.
  EXPECT_NE(player->role_talent_array.get(3)->talent_id, open3);
  EXPECT_NE(player->role_talent_array.get(4)->talent_id, open4);
  EXPECT_NE(player->role_talent_array.get(6)->talent_id, open6);
  // The three locked fortunes are in this count, so an open slot can't have drawn one of them
  // either.
  EXPECT_EQ(fortuneIds().size(), 6u);
  // Eight stones are due now; two are left.
  EXPECT_EQ(player->refreshRoleTalent(), 0);
  EXPECT_EQ(player->getItemCount(ItemId::FortuneRefresh), 2);
}

TEST_F(Talents, AtMostFiveFortunesLockAndUnlockingAlwaysWorks) {
  for (int32_t slot = 1; slot <= 5; ++slot) EXPECT_EQ(player->lockRoleTalent(slot), 1);
  // Five locks double the base cost of 1 five times: 32.
  EXPECT_EQ(player->getRoleTalentRefreshCost(), 32);
  EXPECT_EQ(player->lockRoleTalent(6), 0);
  EXPECT_EQ(notices, std::vector<std::string>{"最多锁住5条气运"});
  // The refused lock still leaves slot 6 readable as 0, so the entry must exist for this
  // dereference.
  EXPECT_EQ(*player->role_talent_lock_array.get(6), 0);
  // The same call toggles: on a locked slot it unlocks. That brings the locks down to four, which
  // is why slot 6 can be locked next.
  EXPECT_EQ(player->lockRoleTalent(3), 1);
  EXPECT_EQ(*player->role_talent_lock_array.get(3), 0);
  EXPECT_EQ(player->lockRoleTalent(6), 1);
  for (int32_t bad : {0, 7, -1}) EXPECT_EQ(player->lockRoleTalent(bad), 0) << bad;
  // Slot numbers outside 1 to 6 must not create entries of their own.
  EXPECT_EQ(player->role_talent_lock_array.size(), 6u);
}

TEST_F(Talents, AFortuneRollFeedsTheAttributes) {
  // Fortune 1 gives +80 attack; a roll that draws it shows in the attribute table.
  player->role_talent_array.insert_or_assign(1, PlyRoleTalent::Create(1, 1));
  // The lock keeps fortune 1 in its slot through the roll, and one lock makes that roll cost the 2
  // stones added next.
  player->lockRoleTalent(1);
  player->addItem(ItemId::FortuneRefresh, BigInteger(2));
  ASSERT_EQ(player->refreshRoleTalent(), 1);
  // A lower bound, because the other five fortunes are random and may add attack too.
  EXPECT_GE(player->getPropertyValue(BattleProperty::attack_point), 80);
}

TEST_F(Talents, PointsComeWithLevelsAndFloorsOpenWithPointsInTheGroup) {
  // Group 1: floor 1 (1011..1013) opens at once, floor 2 (1021..) after 2 learned levels.
  player->level = 25;
  EXPECT_EQ(player->getMaxTalentPoint(), 2);
  EXPECT_EQ(player->getRemainTalentPoint(), 2);
  // Two points are free here, so the refusal comes from the floor: no level is learned in group 1
  // yet.
  EXPECT_EQ(player->studyTalent(1021), 0);
  EXPECT_EQ(notices.back(), "条件不满足");
  EXPECT_EQ(player->studyTalent(1011), 1);
  EXPECT_EQ(player->studyTalent(1012), 1);
  EXPECT_EQ(player->getRemainTalentPoint(), 0);
  EXPECT_EQ(player->studyTalent(1013), 0);
  // With both points spent the notice differs from the one for a closed floor.
  EXPECT_EQ(notices.back(), "操作失败");
  EXPECT_EQ(player->studyTalent(999999), 0);

  player->level = 100;
  // Levels in 1011 and 1012 make the 2 that floor 2 asks for.
  EXPECT_EQ(player->studyTalent(1021), 1);
  EXPECT_EQ(player->getTalentStudyPointByGroup(1), 3);
  EXPECT_EQ(player->getTalentStudyPointByGroup(2), 0);
  const auto floors = player->getTalentStudyPointByGroupAndFloor(1);
  EXPECT_EQ(*floors.get(1), 2);
  EXPECT_EQ(*floors.get(2), 1);
  // Four more levels on top of the first take 1011 to 5, its highest.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(player->studyTalent(1011), 1);
  EXPECT_EQ(player->talent_array.get(1011)->level, 5);
  EXPECT_EQ(player->studyTalent(1011), 0);
  EXPECT_EQ(notices.back(), "已达最大等级");
  // Points above the learned levels never go negative after the level drops.
  player->level = 10;
  // Seven levels are learned by now, more than level 10 gives points for, so the remainder stops
  // at 0.
  EXPECT_EQ(player->getRemainTalentPoint(), 0);
}

TEST_F(Talents, ForgettingTalentsCostsOneStone) {
  EXPECT_EQ(player->resetTalent(), 0);
  // The player has no stone either, so the test for learned talents comes before the price.
  EXPECT_EQ(notices.back(), "无法遗忘，请选研习");
  player->level = 30;
  player->studyTalent(1011);
  EXPECT_EQ(player->resetTalent(), 0);
  EXPECT_EQ(notices.back(), "材料不足");
  EXPECT_EQ(player->talent_array.size(), 1u);
  player->addItem(ItemId::FortuneRefresh, BigInteger(1));
  EXPECT_EQ(player->resetTalent(), 1);
  EXPECT_TRUE(player->talent_array.empty());
  EXPECT_EQ(player->getItemCount(ItemId::FortuneRefresh), 0);
  // Level 30 gives 3 points, and the one spent on 1011 is back.
  EXPECT_EQ(player->getRemainTalentPoint(), 3);
}

TEST_F(Talents, SpiritPointsAreBoughtWithCoinAndSpentOnEffects) {
  EXPECT_EQ(player->upgradeSpiritTalent(), 0);
  EXPECT_EQ(notices.back(), "货币不足");
  // The first point costs 5000 and the second 6250. One coin less than both leaves 6249, just too
  // little for the second.
  player->coin = BigInteger(5000 + 6250 - 1);
  EXPECT_EQ(player->upgradeSpiritTalent(), 1);
  EXPECT_EQ(player->spirit_talent_level, 1);
  EXPECT_EQ(player->coin, 6249);
  EXPECT_EQ(player->upgradeSpiritTalent(), 0);

  int syncs = 0;
  GameHooks::syncHeroSkills = [&syncs] { ++syncs; };
  EXPECT_EQ(player->studySpiritTalent(1), 1);  // type 2, 500 a level
  EXPECT_EQ(player->getSpiritTalentTotalPoint(), 1);
  EXPECT_EQ(player->getArtifactValue(2), 500);
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(player->studySpiritTalent(2), 0);
  EXPECT_EQ(notices.back(), "天赋点不够");
  // Points are set directly to skip their coin price. Ten levels of effect 1 use half of them, so
  // the refusal after the loop is due to the level cap and not to missing points.
  player->spirit_talent_level = 20;
  EXPECT_EQ(player->studySpiritTalent(424242), 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(player->studySpiritTalent(1), 1);
  EXPECT_EQ(player->studySpiritTalent(1), 0);
  EXPECT_EQ(notices.back(), "已达最大等级");

  // Forgetting costs 500 diamonds and keeps the bought points.
  EXPECT_EQ(player->resetSpiritTalent(), 0);
  EXPECT_EQ(notices.back(), "货币不足");
  player->diamond = BigInteger(600);
  EXPECT_EQ(player->resetSpiritTalent(), 1);
  EXPECT_EQ(player->diamond, 100);
  EXPECT_TRUE(player->spirit_talent_array.empty());
  EXPECT_EQ(player->spirit_talent_level, 20);
  EXPECT_EQ(player->getArtifactValue(2), 0);
  // The 100 diamonds left are too few as well, yet the notice names the empty talent list, so that
  // is tested first.
  EXPECT_EQ(player->resetSpiritTalent(), 0);
  EXPECT_EQ(notices.back(), "暂未学习任何天赋点，无法遗忘");
  // The hook holds a reference to the local counter, so it must be replaced before the test
  // returns.
  GameHooks::syncHeroSkills = [] {};
}

TEST_F(Talents, TheLastSpiritPointEndsTheLine) {
  const int32_t points = static_cast<int32_t>(MasterManager::Instance().MstSpiritTalentPointDict.size());
  player->spirit_talent_level = points;
  // Far more coin than a 64-bit number holds, so the price can't be what refuses the purchase.
  player->coin = big("1000000000000000000000");
  EXPECT_EQ(player->upgradeSpiritTalent(), 0);
  EXPECT_EQ(notices.back(), "已达最多天赋点");
  EXPECT_EQ(player->spirit_talent_level, points);
}

}  // namespace
}  // namespace qy::test
