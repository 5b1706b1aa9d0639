// qy_bot: plays the game greedily, headless, for a number of game days and prints what it
// measured. See tools/README.md, "Balance run".
//
//   qy_bot [--days N] [--seed N] [--fps N] [--samples FILE] [--data-dir DIR] [--nights]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

#include "bot/BalanceBot.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
  qy::BotOptions o;
  std::string samples, dir;
  bool nights = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--nights") {
      nights = true;
      continue;
    }
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!v) {
      std::cerr << "qy_bot: " << a << " wants a value\n";
      return 2;
    }
    ++i;
    if (a == "--days") {
      o.days = std::atoi(v);
    } else if (a == "--seed") {
      o.seed = std::strtoull(v, nullptr, 10);
    } else if (a == "--fps") {
      o.fps = std::atoi(v);
    } else if (a == "--samples") {
      samples = v;
    } else if (a == "--data-dir") {
      dir = v;
    } else {
      std::cerr << "usage: qy_bot [--days N] [--seed N] [--fps N] [--samples FILE] [--data-dir DIR] [--nights]\n";
      return 2;
    }
  }
  // A fresh data folder of its own unless one is named (a named one must be empty to start
  // a new player).
  namespace fs = std::filesystem;
  bool own = dir.empty();
  if (own) {
    dir = (fs::path(qy::botScratchRoot()) / ("qy_bot_" + std::to_string(::getpid()))).string();
  }
  fs::create_directories(dir);
  o.dataDir = dir;
  qy::log::openFile(dir);
  qy::BotReport r = qy::runBalanceBot(o);
  if (own) fs::remove_all(dir);
  if (!r.ok) {
    std::cerr << "qy_bot: " << r.error << "\n";
    return 1;
  }
  std::cout << qy::formatBotReport(r);
  if (nights) {
    for (const qy::BotAbsence& a : r.absences) {
      if (a.awaySeconds < 12 * 3600) continue;
      std::printf("night ending day %.1f: %d s paid, experience %.1f h, coin %.1f h of the hour before\n",
                  a.seconds / 86400.0, a.paidSeconds, a.expHours, a.coinHours);
    }
  }
  if (!samples.empty()) {
    std::ofstream f(samples);
    f << qy::formatBotSamples(r);
    if (!f) {
      std::cerr << "qy_bot: " << samples << " cannot be written\n";
      return 1;
    }
  }
  return 0;
}
