// Every timer of the record after the clock is set back or put forward: a stored moment
// further ahead than its period restarts from now, so the timer pays again one period later,
// never stalls for as long as the clock was ahead, and never pays twice.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PlayerFixture.h"
#include "engine/Log.h"
#include "player/PlayerClocks.h"

namespace qy::test {
namespace {

constexpr int64_t kHour = 3600, kDay = 86400;

class ClockSetBack : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
    addMapIncome();
    // Map index = total_level + level: map 2 at level 1 is index 50, which opens both banks.
    std::string& second = tables["Map"].back();
    second.replace(second.find("\"total_level\":0"), 15, "\"total_level\":49");
    tables["War"].push_back(warJson(1, 1000, 600));
    load();
    log::setCapture(true);
  }
  void TearDown() override {
    log::setCapture(false);
    PlayerWorld::TearDown();
  }
  // A player whose every timer runs: the banks open, a tower floor, a passed level, twenty war
  // attempts recharging.
  void startEverything() {
    player->choose_map_id = 2;
    player->choose_map_time = 20;
    player->pass_max_map_id = 2;
    player->pass_max_map_level = 3;
    player->tower_level = 1;
    player->checkWar();
    player->coin = BigInteger(1000);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(player->startWar(1), 1);  // the recharge starts now
    player->checkHookReward();
    player->checkAutoBoxReward();
    player->checkTowerReward();
    player->checkSkillItemReward();
  }
  // The per-second tick's part that these timers take.
  void tick() {
    reanchorClocks(*player);
    player->checkWar();
    player->checkTowerReward();
    player->checkSkillItemReward();
    player->checkHookReward();
    player->checkAutoBoxReward();
  }
};

// What each income timer has paid so far, and its stored moment.
struct Income {
  const char* name;
  int32_t period;
  std::function<int32_t&(PlyPlayer&)> moment;
  std::function<BigInteger(PlyPlayer&)> paid;
};

const Income kIncomes[] = {
    {"idle bank", 60, [](PlyPlayer& p) -> int32_t& { return p.hook_time; },
     [](PlyPlayer& p) { return BigInteger(p.hook_reward_count); }},
    {"treasure box", 600, [](PlyPlayer& p) -> int32_t& { return p.auto_box_time; },
     [](PlyPlayer& p) { return p.auto_box_coin; }},
    {"tower currency", 300, [](PlyPlayer& p) -> int32_t& { return p.tower_reward_time; },
     [](PlyPlayer& p) { return p.getItemCount(1005); }},
    {"skill material", 10, [](PlyPlayer& p) -> int32_t& { return p.skill_item_reward_time; },
     [](PlyPlayer& p) { return p.getItemCount(1009); }},
    {"war recharge", 600, [](PlyPlayer& p) -> int32_t& { return p.war_array.get(1)->last_add_time; },
     [](PlyPlayer& p) { return BigInteger(p.war_array.get(1)->remain_count); }},
};

TEST_F(ClockSetBack, EveryIncomeTimerPaysOnePeriodAfterTheClockMovesAndNeverTwice) {
  for (const Income& in : kIncomes) {
    // What one period pays with the clock left alone.
    load();
    startEverything();
    const BigInteger before = in.paid(*player);
    advance(in.period);
    tick();
    const BigInteger onePeriod = in.paid(*player) - before;
    ASSERT_GT(onePeriod, BigInteger(0)) << in.name;

    for (int64_t shift : {-kHour, -kDay, -30 * kDay, kHour}) {
      SCOPED_TRACE(std::string(in.name) + ", clock moved by " + std::to_string(shift) + " s");
      setNow(1'700'000'000);
      load();
      startEverything();
      const int32_t started = in.moment(*player);
      const BigInteger start = in.paid(*player);
      advance(shift);
      tick();
      if (shift < 0) {
        EXPECT_EQ(in.moment(*player), now()) << "restarted from now";
        EXPECT_EQ(in.paid(*player), start) << "nothing for the time the clock was ahead";
      } else {
        EXPECT_EQ(in.moment(*player), started + shift) << "every elapsed period used";
        EXPECT_EQ(in.paid(*player), start + onePeriod * BigInteger(shift / in.period));
      }
      const BigInteger atShift = in.paid(*player);
      advance(in.period - 1);
      tick();
      EXPECT_EQ(in.paid(*player), atShift) << "not before a whole period";
      advance(1);
      tick();
      EXPECT_EQ(in.paid(*player), atShift + onePeriod) << "one period, one payment";
    }
  }
}

// The advert pause and the energy buff end in the future by design: only an end further off
// than they ever are in play is brought back, to one period from now.
TEST_F(ClockSetBack, TheAdvertPauseAndTheEnergyBuffEndNoLaterThanTheyCouldInPlay) {
  struct Case {
    int64_t shift;
    int64_t pauseLeft, buffLeft;  // seconds left after the tick
  };
  const Case cases[] = {
      {-kHour, 10, kDay + kHour},  // the buff may run two days when watched again after midnight
      {-kDay, 10, 2 * kDay},
      {-30 * kDay, 10, kDay},
      {kHour, 0, kDay - kHour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("clock moved by " + std::to_string(c.shift) + " s");
    setNow(1'700'000'000);
    load();
    ASSERT_EQ(player->getAdvertiseReward(false), 1);
    ASSERT_EQ(player->getEnergyBuff(), 1);
    advance(c.shift);
    tick();
    EXPECT_EQ(std::max<int64_t>(player->advertise_info.cd_time - now(), 0), c.pauseLeft);
    EXPECT_EQ(player->advertise_info.energy_buff_end_time - now(), c.buffLeft);
  }
}

// Saved times ahead of the clock: this start pays nothing ("玩家修改了时间"), but the
// measure restarts from now, so the next start pays its time away again.
TEST_F(ClockSetBack, TheTimeAwayIsPaidAgainFromTheStartAfterTheClockWasSetBack) {
  for (int64_t back : {kHour, kDay, 30 * kDay}) {
    SCOPED_TRACE("clock set back by " + std::to_string(back) + " s");
    setNow(1'700'000'000);
    load();
    player->offline_calculate_time = now() - kHour;
    player->last_save_time = now();
    advance(-back);
    log::clearCaptured();
    player->reculateOfflineTime();
    EXPECT_EQ(player->offline_time, 0);
    EXPECT_NE(log::captured().find("玩家修改了时间"), std::string::npos);
    tick();
    EXPECT_EQ(player->offline_calculate_time, now());

    // The run's last save stamps its own time; the next start is two hours later.
    advance(600);
    const int32_t savedAt = now();
    auto next = PlyPlayer::Create();
    next->offline_calculate_time = player->offline_calculate_time;
    next->last_save_time = savedAt;
    advance(2 * kHour);
    next->reculateOfflineTime();
    EXPECT_EQ(next->offline_time, 2 * kHour);
  }
}

}  // namespace
}  // namespace qy::test
