// qy_bot: plays the game greedily, headless, for a number of game days and prints what it
// measured. See tools/README.md, "Balance run".
//
//   qy_bot [--days N] [--seed N] [--fps N] [--data-dir DIR]
//          [--samples FILE] [--nights FILE] [--summary FILE]
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

#include "bot/BalanceBot.h"
#include "engine/Log.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream f(path);
  f << text;
  if (f) return true;
  std::cerr << "qy_bot: " << path << " cannot be written\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  qy::BotOptions o;
  std::string samples, nights, summary, dir;
  const char* usage =
      "usage: qy_bot [--days N] [--seed N] [--fps N] [--data-dir DIR] [--samples FILE] [--nights FILE] "
      "[--summary FILE]\n";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!v) {
      std::cerr << "qy_bot: " << a << " wants a value\n" << usage;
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
    } else if (a == "--nights") {
      nights = v;
    } else if (a == "--summary") {
      summary = v;
    } else if (a == "--data-dir") {
      dir = v;
    } else {
      std::cerr << usage;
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
  bool written = true;
  if (!samples.empty()) written = writeFile(samples, qy::formatBotSamples(r)) && written;
  if (!nights.empty()) written = writeFile(nights, qy::formatBotNights(r)) && written;
  if (!summary.empty()) written = writeFile(summary, qy::formatBotSummary(r)) && written;
  return written ? 0 : 1;
}
