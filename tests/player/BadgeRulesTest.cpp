// The badges on the shipped tables: each one is due exactly when the operation behind its
// button would act, so it appears with its rule, is gone once the claim or purchase is made,
// and stays away while the purchase is one coin short.
#include <gtest/gtest.h>

#include <functional>

#include "PlayerFixture.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstRewards.h"
#include "player/Badges.h"

namespace qy::test {
namespace {

class BadgeRules : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    loadShipped();
    // Nothing to claim: today's sign-in taken, no coin, no time online.
    player->sign_reward_flag = 1;
    player->coin = BigInteger(0);
  }
};

struct Case {
  const char* name;
  Badge badge;
  std::function<void(PlyPlayer&)> arrange;  // makes exactly one claim or purchase possible
  std::function<int(PlyPlayer&)> claim;
  bool pricedInCoin;  // one coin short, the badge is not due
};

TEST_F(BadgeRules, EachBadgeAppearsWithItsRuleAndGoesWithTheClaim) {
  MasterManager& mm = MasterManager::Instance();
  const Case cases[] = {
      {"sign-in", Badge::Sign, [](PlyPlayer& p) { p.sign_reward_flag = 0; }, [](PlyPlayer& p) { return p.signReward(); },
       false},
      {"online reward", Badge::OnlineReward,
       [&](PlyPlayer& p) { p.daily_online_time = mm.getOnlineReward(1)->time; },
       [](PlyPlayer& p) { return p.getOnlineReward(1); }, false},
      {"task", Badge::Task,
       [](PlyPlayer& p) { p.task_array.insert_or_assign(101, PlyTask::Create(101, 3, BigInteger(100), 1)); },
       [](PlyPlayer& p) { return p.getTaskReward(101); }, false},
      {"map box", Badge::MapBox, [](PlyPlayer& p) { p.auto_box_coin = BigInteger(500); },
       [](PlyPlayer& p) { return p.getAutoBoxReward(1); }, false},
      {"practice", Badge::Practice, [&](PlyPlayer& p) { p.coin = mm.getPractice(1, 1)->auto_cost_coin; },
       [](PlyPlayer& p) { return p.upgradePractice(); }, true},
      {"mountain", Badge::Mountain,
       [&](PlyPlayer& p) {
         p.level = 1;
         p.coin = mm.getMountain(1, 1)->auto_cost_coin;
       },
       [](PlyPlayer& p) { return p.upgradeMountain(1); }, true},
      {"role property", Badge::RoleProperty, [&](PlyPlayer& p) { p.coin = mm.getRoleProperty(1)->coinArray.at(1); },
       [](PlyPlayer& p) { return p.upgradeRoleProperty(1, 1); }, true},
      {"sword", Badge::SwordStar,
       [&](PlyPlayer& p) {
         const MstSwordStar* s = mm.getSwordStar(1);
         p.addItem(s->cost_item_id, BigInteger(s->cost_item_count));
         p.coin = BigInteger(s->cost_coin);
       },
       [](PlyPlayer& p) { return p.upgradeSwordLevel(); }, true},
      {"sword advance", Badge::SwordAdvance,
       [&](PlyPlayer& p) {
         const MstSwordAdvance* a = mm.getSwordAdvance(1);
         p.sword_level = a->need_sword_level;
         p.addItem(ItemId::SwordAdvance, BigInteger(a->cost_item_count));
         p.coin = BigInteger(a->cost_coin);
       },
       [](PlyPlayer& p) { return p.upgradeSwordAdvance(); }, true},
      {"role star", Badge::RoleStar,
       [&](PlyPlayer& p) {
         const MstRoleStar* r = mm.getRoleStar(1);
         p.level = r->need_level;
         p.addItem(ItemId::RoleStar, BigInteger(r->cost_item_count));
         p.coin = BigInteger(r->cost_coin);
       },
       [](PlyPlayer& p) { return p.upgradeRoleStar(); }, true},
      {"role form", Badge::RoleForm,
       [&](PlyPlayer& p) {
         const MstRoleForm* f = mm.getRoleForm(1);
         p.level = f->need_level;
         p.addItem(ItemId::RoleForm, BigInteger(f->cost_item));
         p.coin = BigInteger(f->cost_coin);
       },
       [](PlyPlayer& p) { return p.unlockRoleForm(1); }, true},
      {"achievement", Badge::Achievement, [](PlyPlayer& p) { p.history_kill_monster = 100; },
       [](PlyPlayer& p) { return p.claimAchievement(101); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player = PlyPlayer::Create();
    player->sign_reward_flag = 1;
    EXPECT_FALSE(badgeDue(*player, c.badge)) << "before";
    c.arrange(*player);
    EXPECT_TRUE(badgeDue(*player, c.badge));
    if (c.pricedInCoin) {
      player->coin -= BigInteger(1);
      EXPECT_FALSE(badgeDue(*player, c.badge)) << "one coin short";
      player->coin += BigInteger(1);
    }
    ASSERT_EQ(c.claim(*player), 1);
    EXPECT_FALSE(badgeDue(*player, c.badge)) << "after";
  }
  EXPECT_FALSE(badgeDue(*player, Badge::Mail));  // only the mail screen knows
}

// The practice badge follows the steps the rule allows: with every step of the realm's
// group bought, the next group's step waits for its realm however much coin there is, so no badge.
TEST_F(BadgeRules, PracticeAheadOfTheRealmIsNoBadge) {
  PlyPlayer& p = *player;
  ASSERT_EQ(p.getLevelGroup(), 0);
  p.practice_group = 1;
  p.practice_level = 5;
  p.coin = big("1000000000000000000000000000000000000000000");
  EXPECT_EQ(p.canUpgradePractice().why, "境界不足");
  EXPECT_FALSE(badgeDue(p, Badge::Practice));
  // In the next realm the step is offered.
  while (p.getLevelGroup() < 2) ++p.level;
  EXPECT_TRUE(badgeDue(p, Badge::Practice));
}

}  // namespace
}  // namespace qy::test
