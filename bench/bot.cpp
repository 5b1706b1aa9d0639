// The greedy bot's whole run: game days simulated per second of wall time, for runs of 1 to
// 90 days (the goal: 90 days in under two minutes on one core, Release). A run plays every
// session frame by frame at 30 frames a second with the battle, restarts the game for every
// absence, and writes its save into a RAM folder where the machine has one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

#include "bot/BalanceBot.h"

namespace qy {
namespace {

void BM_BotRun(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  double played = 0;
  for (auto _ : state) {
    std::string dir = (std::filesystem::path(botScratchRoot()) / "qingyun-bench-bot-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
      state.SkipWithError("no temporary folder");
      return;
    }
    BotOptions o;
    o.days = days;
    o.dataDir = dir;
    BotReport r = runBalanceBot(o);
    std::filesystem::remove_all(dir);
    if (!r.ok) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    played += days + 1;  // day 0, the first evening, counts as a day of the calendar
    benchmark::DoNotOptimize(r.samples.data());
  }
  state.counters["game_days_per_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotRun)->Arg(1)->Arg(7)->Arg(30)->Arg(90)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace qy
