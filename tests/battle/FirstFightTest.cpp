// The first fight on the shipped tables: a hero fresh from the start, with nothing bought and
// nothing learned, wins map 1 level 1 (boss included) within its first two runs, whatever the
// random source deals it.
#include "BattleFixture.h"

namespace qy::test {
namespace {

TEST_F(BattleWorld, AFreshHeroWinsTheFirstLevelWithinItsFirstTwoRuns) {
  for (uint32_t seed : {1u, 7u, 11u, 23u, 42u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CommonUtil::SetRandomSeed(seed);
    start();
    ASSERT_EQ(player->level, 0);
    ASSERT_EQ(player->choose_map_id, 1);
    ASSERT_EQ(player->choose_map_level, 1);
    ASSERT_EQ(player->auto_refresh_boss, 1);  // the run ends with its boss
    int runsEnded = 0;
    const MapObject* run = battle().map.get();
    // A run lasts at most the waves (7.7 s) and the boss's 40 seconds.
    for (int frame = 0; frame < 30 * 120 && runsEnded < 2 && player->choose_map_level == 1; ++frame) {
      battle().onUpdate(1.f / 30.f);
      if (battle().map.get() != run) {
        run = battle().map.get();
        ++runsEnded;
      }
    }
    EXPECT_EQ(player->choose_map_level, 2) << runsEnded << " runs ended, " << notices.size() << " deaths";
    EXPECT_EQ(player->pass_max_map_level, 1);
    EXPECT_TRUE(notices.empty()) << notices.front();  // no death on the way
    BattleModule::Release();
    Engine::reset();
    notices.clear();
  }
}

}  // namespace
}  // namespace qy::test
