// What watched adverts pay.
#include <gtest/gtest.h>

#include "PlayerFixture.h"

namespace qy::test {
namespace {

// Checks what a watched advert gives: diamonds, the daily energy buff, or three times a coin bank.
// The fixture adds one task and loads the tables; the tests then report an advert by its kind
// through onWatchAdSuccess or call a reward method directly. They preset the player's counters, so
// each expected amount follows from known values.
class Adverts : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
    // Adverts of different kinds all move this task by one, and the third completes it.
    tables["Task"].push_back(taskJson(1, 1, 9, 3));
    load();
  }
};

TEST_F(Adverts, DiamondsGrowWithAdvertsEverAndStopAtFiftyADay) {
  player->advertise_info.total_watch_count = 23;
  player->onWatchAdSuccess(1);
  EXPECT_EQ(player->diamond, 110);
  EXPECT_EQ(player->advertise_info.watch_count, 1);
  EXPECT_EQ(player->advertise_info.total_watch_count, 24);
  EXPECT_EQ(player->advertise_info.cd_time, now() + 10);
  EXPECT_EQ(player->history_advertise_count, 1);
  EXPECT_EQ(player->first_reward_flag, 1);  // the welfare reward unlocks
  EXPECT_EQ(player->task_array.get(1)->progress, 1);
  EXPECT_EQ(events("OnUIAdvertiseRefresh"), 1);

  player->advertise_info.cd_time = 0;
  // At 2 the welfare reward is already claimed, and a further advert must not reopen it.
  player->first_reward_flag = 2;
  EXPECT_EQ(player->getAdvertiseReward(true), 1);
  EXPECT_EQ(player->advertise_info.cd_time, 0);  // a free advert starts no cooldown
  EXPECT_EQ(player->first_reward_flag, 2);

  // The cooldown is still 0, so the day's count causes the refusal, and the diamonds stay at 110 +
  // 110.
  player->advertise_info.watch_count = 50;
  EXPECT_EQ(player->getAdvertiseReward(false), 0);
  EXPECT_EQ(player->diamond, 220);
}

TEST_F(Adverts, TheEnergyBuffOncePerDayExtendsWhatIsLeft) {
  EXPECT_EQ(player->getEnergyBuff(), 1);
  EXPECT_EQ(player->advertise_info.energy_buff_end_time, now() + 86400);
  EXPECT_EQ(player->getEnergyBuff(), 0);
  // The next day, with three hours left: 27 hours.
  advance(21 * 3600);
  // The rollover reopens the buff but keeps its end time.
  player->onCrossDay();
  EXPECT_EQ(player->getEnergyBuff(), 1);
  EXPECT_EQ(player->advertise_info.energy_buff_end_time, now() + 27 * 3600);
}

TEST_F(Adverts, TheBanksPayThreeTimesAfterTheirAdverts) {
  player->hook_reward_count = 5;
  player->hook_coin = BigInteger(7);
  player->auto_box_coin = BigInteger(11);
  player->onWatchAdSuccess(2);
  EXPECT_EQ(player->coin, 21);
  player->onWatchAdSuccess(4);
  EXPECT_EQ(player->coin, 21 + 33);
  EXPECT_EQ(player->task_array.get(1)->state, 0);
  player->onWatchAdSuccess(3);
  EXPECT_EQ(player->task_array.get(1)->state, 1);
}

}  // namespace
}  // namespace qy::test
