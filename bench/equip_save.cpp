// Saving a player whose equipment bag is full (500 pieces, every field of each piece filled,
// as many advance affixes as its quality) against the late-game save of bench/save.cpp (300
// bag pieces): the save text (record, JSON, cipher, Base64) and the whole save with the store.
// Goal: a full bag costs no more than its share of the record, so the full-bag save text stays
// within 1.5 times the late-game one.
// Measured (Release, median of 5, a machine shared with other builds): save text 124 us late
// game, 147 us full bag, 1.19 times for 1.30 times the JSON bytes (78 kB, 102 kB). With the
// store the wall time is the disk's flush and varies tenfold between runs; CPU time 369 us
// against 593 us.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "../tests/persistence/RichPlayer.h"
#include "core/GameClock.h"
#include "engine/Device.h"
#include "persistence/DBPlayer.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveText.h"
#include "player/PlyPlayer.h"

namespace {

using namespace qy;

struct World {
  World() {
    dir = std::filesystem::temp_directory_path() / ("qy-bench-equip-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Device::setDataDir(dir.string());
    GameClock::instance().setServerTime(1766400000);
    lateGame = test::makeRichPlayer();
    fullBag = test::makeRichPlayer();
    for (int i = 0; fullBag->getEquipCount() < PlyPlayer::getEquipBagLimit(); ++i) {
      PlyEquip e = test::richEquip(3000000 + i, 1 + i % 5, 1000 + i);
      e.quality = 1 + i % 5;
      e.advance_property_array.resize(static_cast<size_t>(e.quality), IdValuePairLong{1005, 123456});
      fullBag->addEquip(e);
    }
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<PlyPlayer> lateGame, fullBag;
};

World& world() {
  static World w;
  return w;
}

// Argument 1: the whole save with the store's write and flush; 0: the save text alone.
void save(benchmark::State& state, const PlyPlayer& p) {
  for (auto _ : state) {
    std::string text = SaveText::encode(p);
    if (state.range(0)) benchmark::DoNotOptimize(SaveManager::Instance().SaveData("e9mt709q", text));
    benchmark::DoNotOptimize(text);
  }
  const size_t bytes = p.saveToData().toJson().size();
  state.counters["json_bytes"] = static_cast<double>(bytes);
  state.counters["bag"] = static_cast<double>(p.getEquipCount());
}

void BM_SaveLateGame(benchmark::State& state) { save(state, *world().lateGame); }
BENCHMARK(BM_SaveLateGame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SaveFullBag(benchmark::State& state) { save(state, *world().fullBag); }
BENCHMARK(BM_SaveFullBag)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
