// The greedy bot plays the real game for one game day: the first evening, a night away, and a
// day of three sessions with breaks between them. It must see the first level within the
// first minute and the first realm well under way after the first hour, and each start after
// a break must load the save of the last one and pay the time away.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bot/BalanceBot.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"

namespace qy {
namespace {

class BotDay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string tmpl = (std::filesystem::path(botScratchRoot()) / "qingyun-bot-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    BotOptions o;
    o.days = 1;
    o.seed = 1;  // the balance run's
    o.fps = 10;  // the battle's steps stay well below a monster's size at this rate
    o.dataDir = dir_;
    report_ = new BotReport(runBalanceBot(o));
  }
  static void TearDownTestSuite() {
    delete report_;
    report_ = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const BotReport& report() { return *report_; }
  // The last sample at or before `seconds` since the first start.
  const BotSample& at(std::int64_t seconds) {
    const BotSample* found = &report_->samples.front();
    for (const BotSample& s : report_->samples)
      if (s.seconds <= seconds) found = &s;
    return *found;
  }

  static inline std::string dir_;
  static inline BotReport* report_ = nullptr;
};

TEST_F(BotDay, FirstLevelWithinAMinuteFirstRealmWellUnderWayWithinAnHourAndMapsClearedInOrder) {
  ASSERT_TRUE(report().ok) << report().error;
  EXPECT_GT(report().firstLevelSeconds, 0);
  EXPECT_LE(report().firstLevelSeconds, 60);

  MasterManager::Instance().Init();
  ASSERT_TRUE(MasterManager::Instance().loaded());
  int firstRealmLevels = 0;
  for (int lv = 0; const MstLevel* l = MasterManager::Instance().getLevel(lv); ++lv) firstRealmLevels += l->group == 1;
  MasterManager::Release();
  const BotSample& hour = at(3600);
  EXPECT_EQ(hour.seconds, 3600);
  EXPECT_EQ(hour.group, 1) << hour.realm;
  EXPECT_GE(hour.level, firstRealmLevels / 2) << hour.realm;
  // Coin came in and was spent: the hunts and the battle pay, the upgrades took it.
  EXPECT_GT(report().purchases.at("practice"), 1);
  EXPECT_GT(report().purchases.at("mountain"), 1);
  EXPECT_GT(hour.mapId * 100 + hour.mapLevel, 100) << "the battle won no map level";

  // The first clears agree with the samples: before a map's first clear the hero had not moved
  // past it, from then on it had; the tiers come in order.
  ASSERT_GT(report().mapCount, 0);
  ASSERT_FALSE(report().mapCleared.empty()) << "no map cleared in a day";
  std::int64_t previous = 0;
  for (auto& [map, seconds] : report().mapCleared) {
    SCOPED_TRACE(map);
    EXPECT_GE(seconds, previous);
    previous = seconds;
    const BotSample& before = at(seconds - 1);
    if (before.seconds < seconds) {
      EXPECT_LE(before.mapId, map);
    }
    for (const BotSample& s : report().samples) {
      if (s.seconds >= seconds && map < report().mapCount) {
        EXPECT_GT(s.mapId, map) << "at " << s.seconds;
      }
    }
  }
  // A map not in the list was never passed.
  const std::int32_t next = report().mapCleared.rbegin()->first + 1;
  for (const BotSample& s : report().samples) EXPECT_LE(s.mapId, next);
  std::int32_t tier = 0;
  for (auto& [t, seconds] : report().tierReached) EXPECT_EQ(t, ++tier);
}

// The day goes through the battles for territory, alchemy and the equipment bag: each was
// used, paid experience or battle point, and the bag was emptied by selling; the shop sold
// for its materials and the tickets were drawn.
TEST_F(BotDay, FightsBrewsWearsBuysAndDraws) {
  ASSERT_TRUE(report().ok) << report().error;
  for (const char* line : {"war", "pill", "equipment worn", "equipment sold", "shop", "lottery draw"}) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(report().purchases.contains(line));
    EXPECT_GT(report().purchases.at(line), 0);
  }
  for (const char* source : {"battles for territory", "pills"}) {
    SCOPED_TRACE(source);
    ASSERT_TRUE(report().expFrom.contains(source));
    EXPECT_GT(report().expFrom.at(source), 0);
  }
}

TEST_F(BotDay, EveryStartLoadsTheLastSaveAndPaysTheTimeAway) {
  ASSERT_TRUE(report().ok) << report().error;
  // The evening, the night, then three sessions with a 4-hour and a 6-hour break.
  ASSERT_EQ(report().absences.size(), 3u);
  const int expectedAway[] = {12 * 3600, 4 * 3600, 6 * 3600};
  for (std::size_t i = 0; i < report().absences.size(); ++i) {
    const BotAbsence& a = report().absences[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(a.awaySeconds, expectedAway[i]);
    EXPECT_NEAR(a.paidSeconds, expectedAway[i], 5);  // less the few seconds of the last start-up
    EXPECT_GT(a.exp, 0);
    // What the last session ended with, plus the payout: the save was loaded, not a new player.
    const BotSample& before = at(a.seconds - a.awaySeconds);
    const BotSample& after = at(a.seconds);
    EXPECT_EQ(after.seconds, a.seconds);
    EXPECT_GE(after.earnedExp, before.earnedExp + a.exp);
    EXPECT_GE(after.level, before.level);
  }
}

}  // namespace
}  // namespace qy

namespace qy {
namespace {

// The first evening, played twice with the same seed in fresh folders: the same purchases,
// the same kills and the same samples, so a balance run can be repeated.
TEST(BotSeed, TheSameSeedPlaysTheSameEvening) {
  auto evening = [] {
    std::string tmpl = (std::filesystem::path(botScratchRoot()) / "qingyun-bot-XXXXXX").string();
    EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
    BotOptions o;
    o.days = 0;
    o.seed = 11;
    o.fps = 10;
    o.dataDir = tmpl;
    BotReport r = runBalanceBot(o);
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return r;
  };
  const BotReport a = evening();
  const BotReport b = evening();
  ASSERT_TRUE(a.ok && b.ok) << a.error << b.error;
  EXPECT_EQ(a.purchases, b.purchases);
  ASSERT_EQ(a.samples.size(), b.samples.size());
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    SCOPED_TRACE(a.samples[i].seconds);
    EXPECT_EQ(a.samples[i].level, b.samples[i].level);
    EXPECT_EQ(a.samples[i].coin, b.samples[i].coin);
    EXPECT_EQ(a.samples[i].battlePoint, b.samples[i].battlePoint);
    EXPECT_EQ(a.samples[i].mapIndex, b.samples[i].mapIndex);
  }
}

}  // namespace
}  // namespace qy
