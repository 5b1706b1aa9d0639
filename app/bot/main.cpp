// qy_bot: plays the game greedily, headless, for a number of game days and prints what it
// measured. See tools/README.md, "Balance run"; `qy_bot --help` lists the options.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <unistd.h>

#include "bot/BalanceBot.h"
#include "core/CommandLine.h"
#include "engine/Device.h"
#include "engine/Log.h"

namespace {

// A file that could not be opened also fails the insertion, so the one test of the stream covers
// both cases. An existing file is replaced.
bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream f(path);
  f << text;
  if (f) return true;
  std::cerr << "qy_bot: " << path << " cannot be written\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const qy::cli::Program program(
      "qy_bot", qy::Device::appVersion(),
      "usage: qy_bot [--days N] [--seed N] [--fps N] [--data-dir DIR]\n"
      "              [--samples FILE] [--nights FILE] [--summary FILE]\n"
      "Plays the real game greedily, headless, for game days (day 0 is one evening hour, every later\n"
      "day three sessions) and prints its report: milestones, nights away, payouts, purchases.\n",
      "Exit codes: 0 done; 1 the run failed or a FILE cannot be written; 2 a bad command line.\n");
  // The help text quotes these values, so the defaults it shows follow BotOptions.
  const qy::BotOptions defaults;
  const std::vector<qy::cli::Option> table = {
      {"days", "N", "game days after the first evening", std::to_string(defaults.days),
       std::pair<long long, long long>{0, 3650}},
      {"seed", "N", "seed of the game's random numbers", std::to_string(defaults.seed),
       std::pair<long long, long long>{0, std::numeric_limits<long long>::max()}},
      {"fps", "N", "frames a second of game time", std::to_string(defaults.fps), std::pair<long long, long long>{1, 1000}},
      {"data-dir", "DIR", "the run's save, settings and logs, kept afterwards (empty: a new player)",
       "a fresh folder in " + qy::botScratchRoot() + ", removed afterwards"},
      {"samples", "FILE", "write one line a sample of play, tab-separated, to FILE"},
      {"nights", "FILE", "write one line a night of 12 hours away or more, tab-separated, to FILE"},
      {"summary", "FILE", "write the milestones, first clears, nights and windfalls, tab-separated, to FILE"},
  };
  // When parse yields no options, the value it leaves here becomes the exit code.
  int code = 0;
  auto parsed = program.parse(std::vector<std::string>(argv + 1, argv + argc), table, std::cout, std::cerr, code);
  if (!parsed) return code;
  qy::BotOptions o;
  o.days = static_cast<int>(parsed->number("days", o.days));
  // The table limits the seed to 0 up to the largest long long, so the casts between signed and
  // unsigned lose nothing.
  o.seed = static_cast<std::uint64_t>(parsed->number("seed", static_cast<long long>(o.seed)));
  o.fps = static_cast<int>(parsed->number("fps", o.fps));
  const std::string samples = parsed->get("samples"), nights = parsed->get("nights"), summary = parsed->get("summary");
  std::string dir = parsed->get("data-dir");
  // An empty name would otherwise pass for an option that was not given: with --data-dir "" the
  // run would use its own folder and delete it at the end.
  for (const char* name : {"data-dir", "samples", "nights", "summary"})
    if (parsed->has(name) && parsed->get(name).empty()) return program.refuse(std::cerr, std::string("--") + name + " needs a name");
  // A fresh data folder of its own unless one is named (a named one must be empty to start
  // a new player).
  namespace fs = std::filesystem;
  // Decided before dir is filled in, because only a folder chosen here may be deleted after the
  // run.
  bool own = dir.empty();
  if (own) {
    // The process id keeps bots running at the same time in separate folders.
    dir = (fs::path(qy::botScratchRoot()) / ("qy_bot_" + std::to_string(::getpid()))).string();
  }
  // runBalanceBot expects the folder to exist. One that is already there is left as it is.
  fs::create_directories(dir);
  o.dataDir = dir;
  qy::log::openFile(dir);
  qy::BotReport r = qy::runBalanceBot(o);
  // Comes before the check of r.ok, so a failed run leaves no folder behind either. The report is
  // held in memory and does not need it.
  if (own) fs::remove_all(dir);
  if (!r.ok) {
    std::cerr << "qy_bot: " << r.error << "\n";
    return 1;
  }
  std::cout << qy::formatBotReport(r);
  bool written = true;
  // writeFile stands left of && so that it runs even after an earlier failure: if the samples
  // fail, the nights and the summary are still written, and the exit code is 1.
  if (!samples.empty()) written = writeFile(samples, qy::formatBotSamples(r)) && written;
  if (!nights.empty()) written = writeFile(nights, qy::formatBotNights(r)) && written;
  if (!summary.empty()) written = writeFile(summary, qy::formatBotSummary(r)) && written;
  return written ? 0 : 1;
}
