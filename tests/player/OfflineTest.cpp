// Income for the time away, the day rollover, the idle bank and the treasure box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "core/CommonUtil.h"
#include "core/GameClock.h"
#include "engine/Device.h"
#include "engine/Log.h"

namespace qy::test {
namespace {

class Offline : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
    auto& levels = tables["Level"];
    levels.clear();
    for (int32_t lv = 0; lv <= 5; ++lv) levels.push_back(levelJson(lv, lv / 2 + 1, "1.0e30"));
    tables["Practice"].push_back(practiceJson(1, 1, 1, "100", "0"));
    tables["Mountain"].push_back(mountainJson(1, 1, 1, 250, "0", "10", "20"));
    tables["Travel"].push_back(travelJson(1, "0", 60, 3, "50"));
    const std::string herbs = "[{\"type\":1,\"model_id\":1011,\"rate\":10000,\"count\":2}]";
    // Map index = total_level + level: map 1 opens the idle bank, map 2 the treasure box.
    tables["Map"].push_back(mapJson(1, 9, 20, "10.0", "2.0", herbs));
    tables["Map"].push_back(mapJson(2, 49, 20, "100.0", "10.0", herbs));
    tables["Task"].push_back(taskJson(1, 1, 5, 1));  // daily
    tables["Task"].push_back(taskJson(2, 2, 5, 1));  // lifetime
    load();
    log::setCapture(true);
    log::clearCaptured();
  }
  void TearDown() override {
    log::setCapture(false);
    PlayerWorld::TearDown();
  }
  // The record as the last run left it: saved `away` seconds ago.
  void awayFor(int32_t away) {
    player->offline_calculate_time = now() - away - 3600;
    player->last_save_time = now() - away;
  }
  void everyActivityRunning() {
    player->practice_level = 1;
    PlyMountain m = PlyMountain::Create(1);
    m.level = 1;
    m.choose_level = 1;
    player->mountain_array.insert_or_assign(1, m);
    ASSERT_EQ(player->startTravel(1, 0, 1000), 1);
  }
};

TEST_F(Offline, TwentyHoursAwayPayTwelve) {
  everyActivityRunning();
  awayFor(20 * 3600);
  player->reculateOfflineTime();
  EXPECT_EQ(player->offline_time, 72000);
  EXPECT_EQ(player->history_offline_time, 72000);
  EXPECT_EQ(player->offline_calculate_time, now());
  EXPECT_NE(log::captured().find("计算出本次离线时间:72000 累积未领奖时间 72000"), std::string::npos);

  const DropTotals result = player->getOfflineReward();
  ASSERT_EQ(offlineViews.size(), 1u);
  EXPECT_EQ(offlineViews[0].first, 43200);  // 720 minutes
  EXPECT_EQ(player->offline_time, 0);
  EXPECT_EQ(*result.get(1), 100 * 43200);
  EXPECT_EQ(*result.get(3), 10 * (43200 * 100 / 250));
  EXPECT_EQ(*result.get(2), 20 * (43200 * 100 / 250));
  EXPECT_EQ(*result.get(4), 50 * 720);
  EXPECT_EQ(*result.get(5), 3 * 720);
  EXPECT_EQ(offlineViews[0].second.at(1), *result.get(1));
  EXPECT_EQ(player->coin, *result.get(3));
  EXPECT_NE(log::captured().find("离线时间 43200  4320000"), std::string::npos);
  // The rest of the absence is lost: a second payout has nothing left.
  player->getOfflineReward();
  EXPECT_EQ(offlineViews[1].first, 0);
  EXPECT_EQ(offlineViews[1].second.at(1), 0);
}

TEST_F(Offline, ThirtySecondsAwayShowThirtySeconds) {
  awayFor(30);
  player->reculateOfflineTime();
  player->getOfflineReward();
  ASSERT_EQ(offlineViews.size(), 1u);
  EXPECT_EQ(offlineViews[0].first, 30);
}

TEST_F(Offline, ClockChangesAddNothing) {
  struct Case {
    const char* log;
    int32_t calculated;  // relative to now
    int32_t saved;
  };
  for (const Case& c : {Case{"玩家修改了时间1，直接返回 当前时间:", 100, 200},      // clock set back
                        Case{"玩家修改了时间2，直接返回 上一次存储时间:", -10, -20},  // saved before the last count
                        Case{"玩家修改了时间3，直接返回 当前时间:", -20, 500}}) {     // saved in the future
    log::clearCaptured();
    player = PlyPlayer::Create();  // each case is a start of its own
    player->offline_calculate_time = now() + c.calculated;
    player->last_save_time = now() + c.saved;
    player->reculateOfflineTime();
    EXPECT_EQ(player->offline_time, 0) << c.log;
    EXPECT_EQ(player->offline_calculate_time, now() + c.calculated) << c.log;
    EXPECT_NE(log::captured().find(c.log), std::string::npos) << c.log << "\n" << log::captured();
  }
}

TEST_F(Offline, ASecondCountInTheSameRunAddsNothing) {
  awayFor(600);
  player->reculateOfflineTime();
  advance(50);
  player->reculateOfflineTime();
  EXPECT_EQ(player->offline_time, 600);
}

// No server time at start-up: the lobby's payout measures the time away itself, on the clock
// there is; a server time arriving later adds nothing more.
TEST_F(Offline, ThePayoutMeasuresTheTimeAwayWhenNoServerTimeCame) {
  everyActivityRunning();
  awayFor(7200);
  player->getOfflineReward();
  ASSERT_EQ(offlineViews.size(), 1u);
  EXPECT_EQ(offlineViews[0].first, 7200);
  EXPECT_EQ(offlineViews[0].second.at(1), 100 * 7200);
  EXPECT_EQ(player->history_offline_time, 7200);
  EXPECT_EQ(player->offline_time, 0);

  advance(30);
  player->reculateOfflineTime();
  EXPECT_EQ(player->offline_time, 0);
  EXPECT_EQ(player->history_offline_time, 7200);
}

// A hidden browser tab: the time between the suspend and the resume is time away, once; the
// play before it is not; a suspend before the start's own count leaves that count whole.
TEST_F(Offline, TheTimeASuspendedGameWasHiddenIsPaidAsTimeAwayOnce) {
  awayFor(600);
  player->reculateOfflineTime();
  player->getOfflineReward();
  ASSERT_EQ(offlineViews.size(), 1u);
  advance(120);  // played
  player->onSuspend();
  advance(3600);  // hidden
  EXPECT_TRUE(player->onResume());
  EXPECT_EQ(player->offline_time, 3600);
  EXPECT_EQ(player->history_offline_time, 600 + 3600);
  player->getOfflineReward();
  ASSERT_EQ(offlineViews.size(), 2u);
  EXPECT_EQ(offlineViews[1].first, 3600);
  // A second resume, or one without a suspend, adds nothing; neither does a clock set back.
  advance(60);
  EXPECT_FALSE(player->onResume());
  player->onSuspend();
  advance(-7200);
  EXPECT_FALSE(player->onResume());
  EXPECT_EQ(player->offline_time, 0);

  // Suspended on the start view, before the time away was measured: the start's count runs
  // from the last run's save, as without the suspend.
  player = PlyPlayer::Create();
  awayFor(900);
  player->onSuspend();
  advance(100);
  EXPECT_FALSE(player->onResume());
  player->reculateOfflineTime();
  EXPECT_EQ(player->offline_time, 1000);
}

TEST_F(Offline, TheDayRollsOverOnceAtLocalMidnight) {
  // A new player rolls over on its first tick.
  player->checkOnCrossDay();
  const int32_t midnight = CommonUtil::GetCurrentDayTime() + 86400;
  EXPECT_EQ(player->cross_day_time, midnight + 1);

  auto playToday = [this] {
    player->sign_reward_flag = 1;
    player->first_reward_flag = 2;
    player->daily_online_time = 500;
    player->advertise_info.watch_count = 7;
    player->advertise_info.energy_buff_watch_flag = 1;
    player->advertise_info.total_watch_count = 30;
    player->online_reward_array = {1, 2};
    player->accumulative_advertise_array = {1};
    player->shop_item_array.insert_or_assign(3, PlyShopItem::Create(3, 2));
    player->challenge_array.insert_or_assign(4, PlyChallenge{4, 3});
    player->doTask(5, BigInteger(1));
  };
  playToday();
  ASSERT_EQ(player->task_array.get(1)->state, 1);

  setNow(midnight - 1);  // 23:59:59
  player->checkOnCrossDay();
  EXPECT_EQ(player->sign_reward_flag, 1);
  setNow(midnight + 1);  // 00:00:01
  player->checkOnCrossDay();
  EXPECT_EQ(player->sign_reward_flag, 0);
  EXPECT_EQ(player->first_reward_flag, 0);
  EXPECT_EQ(player->daily_online_time, 0);
  EXPECT_EQ(player->advertise_info.watch_count, 0);
  EXPECT_EQ(player->advertise_info.energy_buff_watch_flag, 0);
  EXPECT_EQ(player->advertise_info.total_watch_count, 30);
  EXPECT_TRUE(player->online_reward_array.empty());
  EXPECT_TRUE(player->accumulative_advertise_array.empty());
  EXPECT_TRUE(player->shop_item_array.empty());
  EXPECT_EQ(player->challenge_array.get(4)->count, 0);
  EXPECT_EQ(player->task_array.get(1)->state, 0);  // daily task starts again
  EXPECT_EQ(player->task_array.get(1)->progress, 0);
  EXPECT_EQ(player->task_array.get(2)->state, 1);  // lifetime task keeps its state
  EXPECT_EQ(player->cross_day_time, midnight + 86400 + 1);

  // Once: later the same day nothing resets.
  playToday();
  setNow(midnight + 3600);
  player->checkOnCrossDay();
  EXPECT_EQ(player->sign_reward_flag, 1);
  setNow(midnight + 86400 + 1);
  player->checkOnCrossDay();
  EXPECT_EQ(player->sign_reward_flag, 0);
}

// The day turns at midnight of the game clock (the server's time and the play since), in the
// device's time zone, wherever the device clock stands: two days of one-second ticks from
// 22:00 give the first-tick rollover of a new player, then one at each 00:00:01.
TEST_F(Offline, TheDayTurnsOnTheGameClockWhereverTheDeviceClockStands) {
  struct Case {
    const char* name;
    int64_t deviceAhead;   // device clock minus server clock, seconds
    int64_t savedAhead;    // a saved next rollover this far past the start; 0 = a new player
    int firstTickRolls;    // 1 when the first tick rolls over
  };
  constexpr int64_t kDay = 86400;
  const Case cases[] = {
      {"device three days behind", -3 * kDay, 0, 1},
      {"device an hour behind", -3600, 0, 1},
      {"device agrees", 0, 0, 1},
      {"device an hour ahead", 3600, 0, 1},
      {"device a month ahead", 30 * kDay, 0, 1},
      {"saved while the device was a month ahead", 0, 30 * kDay, 0},
      {"saved while the device was three days behind", 0, -3 * kDay, 1},
  };
  const char* oldTz = std::getenv("TZ");
  const std::string keptTz = oldTz ? oldTz : "";
  setenv("TZ", "CST-8", 1);
  tzset();
  constexpr int64_t kStart = 1798034400;     // 2026-12-23 22:00 in UTC+8
  constexpr int64_t kMidnight = 1798041600;  // 2026-12-24 00:00 in UTC+8
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player = PlyPlayer::Create();
    player->cross_day_time = c.savedAhead ? static_cast<int32_t>(kStart + c.savedAhead) : 0;
    int64_t played = 0;
    Device::setClockForTests([&] { return kStart + c.deviceAhead + played; });
    GameClock::instance().setServerTime(kStart);
    std::vector<int64_t> rollovers;
    for (played = 0; played < 2 * kDay; ++played) {
      if (played > 0) GameClock::instance().addFrameTime(1.0);
      player->sign_reward_flag = 1;
      player->checkOnCrossDay();
      if (player->sign_reward_flag == 0) rollovers.push_back(played);
    }
    std::vector<int64_t> want{kMidnight + 1 - kStart, kMidnight + kDay + 1 - kStart};
    if (c.firstTickRolls) want.insert(want.begin(), 0);
    EXPECT_EQ(rollovers, want);
    EXPECT_EQ(player->cross_day_time, kMidnight + 2 * kDay + 1);
  }
  if (oldTz) {
    setenv("TZ", keptTz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// A clock set back across midnight, into the day before the one the record already turned
// into, does not turn that day a second time: what was claimed in it stays claimed until the
// next midnight after it.
TEST_F(Offline, AClockSetBackAcrossMidnightDoesNotTurnTheSameDayTwice) {
  const int64_t midnight = CommonUtil::GetCurrentDayTime() + 86400;  // tonight, local time
  setNow(midnight + 60);                                            // 00:01 tomorrow
  player->checkOnCrossDay();
  ASSERT_EQ(player->cross_day_time, midnight + 86400 + 1);
  player->sign_reward_flag = 1;  // signed in that day

  setNow(midnight - 60);  // back to 23:59 the evening before
  player->checkOnCrossDay();
  for (int s = 0; s < 180; ++s) {  // on past midnight again
    advance(1);
    player->checkOnCrossDay();
  }
  EXPECT_EQ(player->sign_reward_flag, 1);
  EXPECT_EQ(player->cross_day_time, midnight + 86400 + 1);
  setNow(midnight + 86400 + 1);
  player->checkOnCrossDay();
  EXPECT_EQ(player->sign_reward_flag, 0);
}

// In the last day of the 32-bit clock (January 2038) the next rollover is past its end: it
// stays at the last second the record can hold.
TEST_F(Offline, TheRolloverInTheLastDayOfThe32BitClockStaysInRange) {
  setNow(INT32_MAX - 600);
  player->checkOnCrossDay();
  EXPECT_EQ(player->sign_reward_flag, 0);
  EXPECT_EQ(player->cross_day_time, INT32_MAX);
}

TEST_F(Offline, TheIdleBankFillsUpToOneDay) {
  player->hook_time = now() - 7200;
  player->hook_reward_count = 1400;
  player->choose_map_time = 20;
  player->checkHookReward();
  EXPECT_EQ(player->hook_reward_count, 1440);  // 40 of the 120 periods
  EXPECT_EQ(player->hook_time, now());          // all 120 are used up
  // 40 periods → floor(40 × 60 × 0.3 / 20) = 36 clears of (10 + 2 × 1) coin, × 51.
  EXPECT_EQ(player->hook_coin, 12 * 36 * 51);
  ASSERT_TRUE(player->hook_item_array.contains(1011));
  EXPECT_EQ(player->hook_item_array.get(1011)->count, 80);

  // Full: time still moves, nothing more is banked.
  advance(600);
  player->checkHookReward();
  EXPECT_EQ(player->hook_reward_count, 1440);
  EXPECT_EQ(player->hook_time, now());
  EXPECT_EQ(player->hook_coin, 12 * 36 * 51);

  // Collecting after an advert pays three times and empties the bank.
  EXPECT_EQ(player->getHookReward(3), 1);
  EXPECT_EQ(player->coin, 3 * 12 * 36 * 51);
  EXPECT_EQ(player->getItemCount(1011), 240);
  EXPECT_EQ(player->hook_reward_count, 0);
  EXPECT_EQ(player->hook_coin, 0);
  EXPECT_TRUE(player->hook_item_array.empty());
  EXPECT_EQ(player->getHookReward(3), 0);
}

// Banked one period a minute, as the per-second tick does, the bank keeps the clears that each
// period adds too little of on its own: a 41-second clear earns 18/41 of a clear a period.
TEST_F(Offline, TheIdleBankBankedAPeriodAtATimePaysItsClearsInFull) {
  player->choose_map_time = 41;
  player->hook_reward_count = 192;
  player->hook_time = now();
  for (int i = 0; i < 67; ++i) {
    advance(60);
    player->checkHookReward();
  }
  EXPECT_EQ(player->hook_reward_count, 259);
  // floor(259 × 18 / 41) − floor(192 × 18 / 41) = 113 − 84 = 29 clears of 12 coin, × 51.
  EXPECT_EQ(player->hook_coin, 12 * 29 * 51);
}

TEST_F(Offline, TheIdleBankStartsItsClockAndWaitsForTheMapIndex) {
  player->choose_map_id = 99;  // unknown map: index 1, closed
  player->checkHookReward();
  EXPECT_EQ(player->hook_time, 0);
  player->choose_map_id = 1;
  player->checkHookReward();
  EXPECT_EQ(player->hook_time, now());
  advance(59);
  player->checkHookReward();
  EXPECT_EQ(player->hook_reward_count, 0);
  advance(1);
  player->checkHookReward();
  // No clear time yet: map 1 level 1 in 10 seconds; floor(60 × 0.3 / 10) = 1 clear.
  EXPECT_EQ(player->hook_reward_count, 1);
  EXPECT_EQ(player->hook_coin, 12 * 51);
}

TEST_F(Offline, TheTreasureBoxCountsWholeTenMinutePeriods) {
  player->choose_map_id = 2;  // index 50
  player->auto_box_time = now() - 1300;
  player->checkAutoBoxReward();
  // Neither a current nor a passed clear time: nothing to measure by.
  EXPECT_EQ(player->auto_box_coin, 0);
  EXPECT_EQ(player->auto_box_time, now() - 100);

  // The last passed level: at level 1 of map 2 that is level 20 of map 1, paying
  // 10 + 2 × 20 = 50 per clear; 1200 s / 30 s × 100 = 4000.
  player->pass_max_map_time = 30;
  advance(1100);
  player->checkAutoBoxReward();
  EXPECT_EQ(player->auto_box_time, now());
  EXPECT_EQ(player->auto_box_coin, 50 * 4000);

  EXPECT_EQ(player->getAutoBoxReward(3), 1);
  EXPECT_EQ(player->coin, 3 * 50 * 4000);
  EXPECT_EQ(player->auto_box_coin, 0);
  EXPECT_EQ(player->getAutoBoxReward(1), 0);
}

TEST_F(Offline, TheTreasureBoxUsesTheCurrentLevelAndAtLeastSevenSeconds) {
  player->choose_map_id = 2;
  player->choose_map_level = 3;
  player->choose_map_time = 3;  // counted as 7
  player->auto_box_time = now() - 600;
  player->checkAutoBoxReward();
  // ceil(600 / 7 × 100) = 8572 boxes of 100 + 10 × 3 coin.
  EXPECT_EQ(player->auto_box_coin, 130 * 8572);
}

}  // namespace
}  // namespace qy::test

namespace qy::test {
namespace {

// A damaged save can hold any 32-bit value in any counter or clock; the per-second rules and
// the offline payout must run on it without overflowing.
TEST_F(Offline, ExtremeSavedValuesNeitherOverflowNorCrash) {
  for (int32_t v : {INT32_MIN, -1, INT32_MAX}) {
    PlyPlayer& p = *player;
    p.level = 1;
    p.practice_level = 1;
    p.offline_calculate_time = INT32_MIN;
    p.last_save_time = INT32_MIN + 1;
    p.offline_time = INT32_MAX;
    p.history_offline_time = v;
    p.hook_time = v;
    p.hook_reward_count = v;
    p.auto_box_time = v;
    p.choose_map_id = v;
    p.choose_map_level = v;
    p.choose_map_time = v;
    p.pass_max_map_time = v;
    p.mountain_array.insert_or_assign(1, PlyMountain{1, v, 1, v, v, v});
    p.travel_array.insert_or_assign(1, PlyTravel{1, 1, v, v, v, v, v});
    p.war_array.insert_or_assign(1, PlyWar{1, v, v});
    p.reculateOfflineTime();
    p.getOfflineReward();
    p.checkOnCrossDay();
    p.checkPractice(1);
    p.checkMountain(1);
    p.checkTravel(1);
    p.checkWar();
    p.checkHookReward();
    p.checkAutoBoxReward();
    p.handMountain(1);
    EXPECT_EQ(p.offline_time, 0);
    EXPECT_EQ(offlineViews.back().first, 43200);
  }
}

}  // namespace
}  // namespace qy::test
