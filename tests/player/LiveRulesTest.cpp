// Achievements over the record's lifetime counters and the operator's mail the record paid, on
// the shipped tables.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "PlayerFixture.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"

namespace qy::test {
namespace {

// Checks that achievements and operator mail pay a player's record exactly once. The fixture loads
// the shipped tables on top of the shared player world, so goals and rewards are read from real
// rows. Achievement tests set a lifetime counter directly, then follow it through progress, state
// and claim. Mail needs no table row: the test passes the reward in, and the player's record of
// paid ids decides whether it is credited.
class LiveRules : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    loadShipped();
  }
  const MstAchievement& achievement(int32_t id) { return *MasterManager::Instance().getAchievement(id); }
};

TEST_F(LiveRules, TheShippedAchievementsCoverEveryCounterWithSmallRewards) {
  const auto& table = MasterManager::Instance().MstAchievementDict;
  EXPECT_GE(table.size(), 40u);
  std::set<int32_t> kinds;
  for (const MstAchievement& a : table) {
    SCOPED_TRACE(a.id);
    kinds.insert(a.kind);
    EXPECT_FALSE(a.name.empty());
    EXPECT_GT(a.goal, 0);
    ASSERT_FALSE(a.rewardArray.empty());
    // Materials and diamonds only: coin and experience would jump a realm's pacing.
    for (const DropConfigElement& r : a.rewardArray) {
      EXPECT_NE(r.model_id, 6001);
      EXPECT_NE(r.model_id, 6003);
    }
  }
  // Comparing whole sets fails both when a kind has no achievement left and when a row uses a kind
  // outside 1 to 10.
  EXPECT_EQ(kinds, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(LiveRules, EachKindOfAchievementReadsItsOwnCounter) {
  // Map progress is one running level count: the chosen map's total_level plus the level passed on
  // it, so map 2 level 5 must read mapTwo + 5.
  const int32_t mapTwo = MasterManager::Instance().getMap(2)->total_level;
  struct Case {
    AchievementKind kind;
    std::function<void(PlyPlayer&)> set;
    int64_t expected;
  } cases[] = {
      {AchievementKind::Kills, [](PlyPlayer& p) { p.history_kill_monster = 7; }, 7},
      {AchievementKind::Online, [](PlyPlayer& p) { p.history_online_time = 3600; }, 3600},
      {AchievementKind::Level, [](PlyPlayer& p) { p.level = 13; }, 13},
      {AchievementKind::Map, [](PlyPlayer& p) { p.pass_max_map_id = 2, p.pass_max_map_level = 5; }, mapTwo + 5},
      {AchievementKind::Tower, [](PlyPlayer& p) { p.tower_level = 9; }, 9},
      {AchievementKind::Equip, [](PlyPlayer& p) { p.history_equip_count = 11; }, 11},
      {AchievementKind::Lottery, [](PlyPlayer& p) { p.history_lottery_count = 12; }, 12},
      {AchievementKind::Advert, [](PlyPlayer& p) { p.history_advertise_count = 13; }, 13},
      {AchievementKind::Sign, [](PlyPlayer& p) { p.sign_reward_count = 14; }, 14},
      {AchievementKind::Shop, [](PlyPlayer& p) { p.history_shop_buy_count = 15; }, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // A fresh player per case keeps one counter's value from leaking into the next.
    auto p = PlyPlayer::Create();
    const int64_t before = p->achievementProgress(static_cast<int32_t>(c.kind));
    c.set(*p);
    EXPECT_EQ(p->achievementProgress(static_cast<int32_t>(c.kind)), c.expected);
    // Guards the case itself: if a new player already read the expected value, the check above
    // would pass without the counter being used.
    EXPECT_NE(before, c.expected);
  }
  EXPECT_EQ(player->achievementProgress(99), 0);
}

TEST_F(LiveRules, AReachedAchievementPaysOnceAndOneUnderWayPaysNothing) {
  const MstAchievement& first = achievement(101);  // 100 monsters
  const int32_t stone = first.rewardArray.front().model_id;
  const BigInteger paid = first.rewardArray.front().count;
  // One short of the goal is the last value that must still be refused; with a goal of 100 that is
  // 99.
  player->history_kill_monster = static_cast<int32_t>(first.goal - 1);
  EXPECT_EQ(player->achievementState(first), 0);
  EXPECT_EQ(player->claimAchievement(101), 0);
  EXPECT_EQ(notices.back(), "成就尚未达成");
  EXPECT_EQ(player->getItemCount(stone), 0);

  player->history_kill_monster = static_cast<int32_t>(first.goal);
  EXPECT_EQ(player->achievementState(first), 1);
  // Other achievements may be ready too, so the claim is checked as a drop of one from this count,
  // not as zero.
  const int32_t ready = player->readyAchievementCount();
  EXPECT_GE(ready, 1);
  // Earlier events are dropped so that the save counted below comes from the claim.
  clearRecords();
  EXPECT_EQ(player->claimAchievement(101), 1);
  EXPECT_EQ(player->getItemCount(stone), paid);
  EXPECT_EQ(player->achievementState(first), 2);
  EXPECT_EQ(player->readyAchievementCount(), ready - 1);
  EXPECT_GE(events("OnSavePlayerData"), 1);

  EXPECT_EQ(player->claimAchievement(101), 0);
  EXPECT_EQ(notices.back(), "成就奖励已领取");
  EXPECT_EQ(player->getItemCount(stone), paid);
  EXPECT_EQ(player->achievement_array, std::vector<int32_t>{101});
  // An id missing from the table is refused with 0.
  EXPECT_EQ(player->claimAchievement(999999), 0);
}

TEST_F(LiveRules, AMailIsPaidOnceWhateverTheServerAnswers) {
  // Model 6000 is credited to the diamond field, which is why the balance is compared and not an
  // item count.
  const std::vector<DropConfigElement> reward = {{1, 6000, BigInteger(100)}};
  const BigInteger before = player->diamond;
  EXPECT_FALSE(player->mailPaid(7));
  EXPECT_EQ(player->claimMail(7, reward), 1);
  EXPECT_EQ(player->claimMail(7, reward), 0);  // the same reward answered again
  EXPECT_EQ(player->diamond, before + 100);
  EXPECT_TRUE(player->mailPaid(7));
  // Payment is remembered per mail id, so paying 7 leaves 8 open.
  EXPECT_FALSE(player->mailPaid(8));
}

}  // namespace
}  // namespace qy::test
