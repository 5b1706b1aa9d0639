// Sign-in, the welfare reward, online and advert-count rewards, the platform reward and task
// rewards on the shipped tables, across a day rollover.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "core/CommonUtil.h"

namespace qy::test {
namespace {

class Daily : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    loadShipped();
    CommonUtil::SetRandomSeed(5);
  }
  const PlyTask& task(int32_t id) const { return *player->task_array.get(id); }
};

TEST_F(Daily, SignInOnceADayAndTheThirtyFirstPaysDayOneAgain) {
  EXPECT_EQ(player->signReward(), 1);
  EXPECT_EQ(player->getItemCount(1003), 20);  // day 1: 20 enhancement stones
  EXPECT_EQ(player->sign_reward_count, 1);
  EXPECT_EQ(task(104).state, 1);  // the daily sign-in task
  EXPECT_GE(events("OnSavePlayerData"), 1);
  EXPECT_EQ(player->signReward(), 0);
  EXPECT_EQ(player->getItemCount(1003), 20);

  player->onCrossDay();
  EXPECT_EQ(task(104).state, 0);
  EXPECT_EQ(player->signReward(), 1);
  EXPECT_EQ(player->getItemCount(1003), 60);  // day 2: 40 more

  player->sign_reward_count = 30;
  player->sign_reward_flag = 0;
  EXPECT_EQ(player->signReward(), 1);
  EXPECT_EQ(player->getItemCount(1003), 80);
  EXPECT_EQ(player->sign_reward_count, 31);
}

TEST_F(Daily, TheWelfareRewardWaitsForTheDaysAdvertAndGrowsWithEachClaim) {
  EXPECT_EQ(player->getFirstReward(), 0);
  EXPECT_EQ(notices.back(), "今日还未观看广告");
  player->advertise_info.cd_time = 0;
  player->onWatchAdSuccess(1, true);
  const BigInteger afterAdvert = player->diamond;
  EXPECT_EQ(player->first_reward_flag, 1);
  EXPECT_EQ(player->getFirstReward(), 1);
  EXPECT_EQ(player->diamond, afterAdvert + 300);
  EXPECT_EQ(player->first_reward_flag, 2);
  EXPECT_EQ(player->getFirstReward(), 0);
  EXPECT_EQ(notices.back(), "今日已领取");

  // The fifth claim pays 500; the next day starts locked again.
  player->history_daily_reward_count = 4;
  player->onCrossDay();
  EXPECT_EQ(player->first_reward_flag, 0);
  player->first_reward_flag = 1;
  const BigInteger before = player->diamond;
  EXPECT_EQ(player->getFirstReward(), 1);
  EXPECT_EQ(player->diamond, before + 500);
  EXPECT_EQ(player->history_daily_reward_count, 5);
}

TEST_F(Daily, ThePlatformRewardPaysOnce) {
  EXPECT_EQ(player->getTapReward(), 1);
  EXPECT_EQ(player->diamond, 3000);
  EXPECT_EQ(player->getTapReward(), 0);
  player->onCrossDay();
  EXPECT_EQ(player->getTapReward(), 0);
  EXPECT_EQ(player->diamond, 3000);
}

TEST_F(Daily, OnlineRewardsWaitForTheirTimeAndPayOnceADay) {
  // Reward 3: two fortune stones after 1200 seconds online today.
  player->daily_online_time = 1199;
  EXPECT_EQ(player->getOnlineReward(3), 0);
  EXPECT_EQ(notices.back(), "条件不满足");
  player->daily_online_time = 1200;
  EXPECT_EQ(player->getOnlineReward(3), 1);
  EXPECT_EQ(player->getItemCount(ItemId::FortuneRefresh), 2);
  clearRecords();
  EXPECT_EQ(player->getOnlineReward(3), 0);
  EXPECT_EQ(player->getOnlineReward(99), 0);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(player->task_array.get(105)->progress, 1);

  player->onCrossDay();
  EXPECT_TRUE(player->online_reward_array.empty());
  player->daily_online_time = 1200;
  EXPECT_EQ(player->getOnlineReward(3), 1);
  EXPECT_EQ(player->getItemCount(ItemId::FortuneRefresh), 4);
}

TEST_F(Daily, AdvertCountRewardsFollowTheDaysAdverts) {
  // Reward 2: two lottery tickets after three adverts today.
  player->advertise_info.watch_count = 2;
  EXPECT_EQ(player->getAccumulativeAdvertiseReward(2), 0);
  EXPECT_EQ(notices.back(), "条件不满足");
  player->advertise_info.watch_count = 3;
  EXPECT_EQ(player->getAccumulativeAdvertiseReward(2), 1);
  EXPECT_EQ(player->getItemCount(ItemId::LotteryTicket), 2);
  EXPECT_EQ(player->getAccumulativeAdvertiseReward(2), 0);
  EXPECT_EQ(player->getAccumulativeAdvertiseReward(77), 0);
  player->onCrossDay();
  player->advertise_info.watch_count = 3;
  EXPECT_EQ(player->getAccumulativeAdvertiseReward(2), 1);
  EXPECT_EQ(player->getItemCount(ItemId::LotteryTicket), 4);
}

TEST_F(Daily, ATaskRewardIsTakenOnceAfterTheTaskCompletes) {
  // Daily task 104: sign in once, for one lottery ticket.
  EXPECT_EQ(player->getTaskReward(104), 0);  // never reported
  player->doTask(5, BigInteger(1));
  ASSERT_EQ(task(104).state, 1);
  EXPECT_EQ(player->getTaskReward(104), 1);
  EXPECT_EQ(task(104).state, 2);
  EXPECT_EQ(player->getItemCount(ItemId::LotteryTicket), 1);
  EXPECT_EQ(player->getTaskReward(104), 0);
  EXPECT_EQ(player->upgradeMonsterRecord(104), 0);
  EXPECT_EQ(player->getTaskReward(424242), 0);

  // A lifetime task keeps its state over the rollover; the daily one starts again.
  player->doTask(9, BigInteger(50));
  ASSERT_EQ(task(209).state, 1);
  player->onCrossDay();
  EXPECT_EQ(task(104).state, 0);
  EXPECT_EQ(task(209).state, 1);
  EXPECT_EQ(player->upgradeMonsterRecord(209), 1);
  EXPECT_EQ(task(209).state, 2);
  EXPECT_EQ(player->getItemCount(ItemId::RoleForm), 1);
}

// Counters from a damaged save: a negative sign-in count starts over at day 1 instead of
// locking the sign-in for good, counters at the top of their range do not wrap, and negative
// welfare or advert counts never pay less than the first claim does.
TEST_F(Daily, DamagedCountersNeverLockARewardOrPayLessThanTheFirstClaim) {
  player->sign_reward_count = -7;
  EXPECT_EQ(player->signReward(), 1);
  EXPECT_EQ(player->getItemCount(1003), 20);  // day 1
  EXPECT_EQ(player->sign_reward_count, 1);

  player->onCrossDay();
  player->sign_reward_count = INT32_MAX;
  EXPECT_EQ(player->signReward(), 1);
  EXPECT_EQ(player->sign_reward_count, INT32_MAX);

  player->history_daily_reward_count = -100;
  player->first_reward_flag = 1;
  BigInteger before = player->diamond;
  EXPECT_EQ(player->getFirstReward(), 1);
  EXPECT_EQ(player->diamond, before + 300);
  EXPECT_EQ(player->history_daily_reward_count, 1);
  player->history_daily_reward_count = INT32_MAX;
  player->first_reward_flag = 1;
  EXPECT_EQ(player->getFirstReward(), 1);
  EXPECT_EQ(player->history_daily_reward_count, INT32_MAX);

  player->advertise_info.total_watch_count = -1000;
  player->advertise_info.watch_count = 0;
  before = player->diamond;
  EXPECT_EQ(player->getAdvertiseReward(true), 1);
  EXPECT_GE(player->diamond, before + 100);
  EXPECT_EQ(player->advertise_info.total_watch_count, 1);

  // An energy buff that ends at the top of the clock's range stays there.
  player->advertise_info.energy_buff_end_time = INT32_MAX - 10;
  player->advertise_info.energy_buff_watch_flag = 0;
  EXPECT_EQ(player->getEnergyBuff(), 1);
  EXPECT_EQ(player->advertise_info.energy_buff_end_time, INT32_MAX);
}

}  // namespace
}  // namespace qy::test
