// The offline payout for a short and for the longest absence, with every timed activity
// running: practice, every mountain of the shipped tables and every travel. The payout is
// computed in closed form, so both spans should cost about the same. Each round starts with
// every monster one hit from death and every trip one second from its end, so that the short
// span takes the same paying paths as the long one (kills, lucky boxes, completed trips).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameHooks.h"
#include "engine/Log.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/PlyPlayer.h"

namespace qy {
namespace {

struct OfflineWorld {
  std::unique_ptr<PlyPlayer> player;
  bool ok = false;

  OfflineWorld() {
    GameHooks::showNotice = [](const std::string&) {};
    GameHooks::showGainNotice = [](int32_t, const BigInteger&) {};
    GameHooks::openView = [](const std::string&) {};
    MasterManager::Instance().Init();
    if (!MasterManager::Instance().loaded()) return;
    player = PlyPlayer::Create();
    PlyPlayer& p = *player;
    // A late player: every mountain and travel open.
    p.level = 0;
    auto& mm = MasterManager::Instance();
    while (mm.getLevel(p.level + 1)) ++p.level;
    p.practice_group = 1;
    p.practice_level = 1;
    for (int32_t id = 1; id <= p.getLevelGroup(); ++id) {
      if (const MstMountain* m = mm.getMountain(id, 1)) {
        PlyMountain pm = PlyMountain::Create(id);
        pm.level = 1;
        pm.choose_level = 1;
        pm.choose_health = m->health;
        p.mountain_array.insert_or_assign(id, pm);
      }
      if (mm.getTravel(id)) {
        PlyTravel t = PlyTravel::Create(id);
        t.state = 1;
        t.remain_count = 1'000'000'000;
        p.travel_array.insert_or_assign(id, t);
      }
    }
    ok = !p.mountain_array.empty() && !p.travel_array.empty();
  }
};

void BM_OfflineReward(benchmark::State& state) {
  static OfflineWorld world;
  if (!world.ok) {
    state.SkipWithError("the shipped tables have no mountains or travels to run");
    return;
  }
  PlyPlayer& p = *world.player;
  const int32_t span = static_cast<int32_t>(state.range(0));
  const int32_t level = p.level;
  std::vector<int32_t> tripTimes;
  for (const auto& [id, t] : p.travel_array) tripTimes.push_back(MasterManager::Instance().getTravel(id)->time);
  for (auto _ : state) {
    for (auto& [id, m] : p.mountain_array) m.choose_health = 1;
    size_t i = 0;
    for (auto& [id, t] : p.travel_array) t.time = tripTimes[i++] - 1;
    p.offline_time = span;
    DropTotals result = p.getOfflineReward();
    benchmark::DoNotOptimize(result);
    // Keep the player where it was so every round does the same work.
    p.level = level;
    p.exp = BigInteger(0);
    p.coin = BigInteger(0);
    for (auto& [id, t] : p.travel_array) {
      t.state = 1;
      t.remain_count = 1'000'000'000;
    }
  }
  state.counters["mountains"] = static_cast<double>(p.mountain_array.size());
  state.counters["travels"] = static_cast<double>(p.travel_array.size());
}
BENCHMARK(BM_OfflineReward)->Arg(1)->Arg(43200);

}  // namespace
}  // namespace qy
