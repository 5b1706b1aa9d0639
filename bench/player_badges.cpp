// What the player watch works out after a change of the record: every badge (each the check
// of the operation behind it), the fingerprint that tells whether the lines of the game may
// have changed, and the lines themselves, built only when the fingerprint moved. A player in
// the middle of the game: a realm of mountains, some tasks, every growth line started.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/GameHooks.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "player/Badges.h"
#include "player/PlyPlayer.h"
#include "player/Unlocks.h"

namespace qy {
namespace {

struct Midgame {
  std::unique_ptr<PlyPlayer> player;
  bool ok = false;
  Midgame() {
    GameHooks::showNotice = [](const std::string&) {};
    GameHooks::showGainNotice = [](int32_t, const BigInteger&) {};
    MasterManager::Instance().Init();
    if (!MasterManager::Instance().loaded()) return;
    player = PlyPlayer::Create();
    PlyPlayer& p = *player;
    while (p.getLevelGroup() < 5) ++p.level;
    p.coin = BigInteger(123456789);
    p.sword_level = 20;
    p.pass_max_map_id = 6;
    p.choose_map_id = 6;
    p.choose_map_level = 3;
    for (const MstTask& t : MasterManager::Instance().MstTaskDict)
      p.task_array.insert_or_assign(t.id, PlyTask::Create(t.id, t.finish_type, BigInteger(1), 0));
    ok = true;
  }
};

Midgame& world() {
  static Midgame w;
  return w;
}

void BM_EveryBadge(benchmark::State& state) {
  if (!world().ok) return state.SkipWithError("the shipped tables did not load");
  const PlyPlayer& p = *world().player;
  for (auto _ : state) {
    int due = 0;
    for (int b = 0; b < static_cast<int>(Badge::Count); ++b) due += badgeDue(p, static_cast<Badge>(b));
    benchmark::DoNotOptimize(due);
  }
}
BENCHMARK(BM_EveryBadge);

void BM_LinesFingerprint(benchmark::State& state) {
  if (!world().ok) return state.SkipWithError("the shipped tables did not load");
  for (auto _ : state) benchmark::DoNotOptimize(linesFingerprint(*world().player));
}
BENCHMARK(BM_LinesFingerprint);

void BM_LineStates(benchmark::State& state) {
  if (!world().ok) return state.SkipWithError("the shipped tables did not load");
  for (auto _ : state) benchmark::DoNotOptimize(lineStates(*world().player));
}
BENCHMARK(BM_LineStates);

}  // namespace
}  // namespace qy
