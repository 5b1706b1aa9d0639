#include "GameRunner.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "GameHost.h"
#include "ScriptDriver.h"
#include "WindowHost.h"
#include "core/CommonUtil.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/FolderLock.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/render/RendererChoice.h"
#include "GameSetup.h"
#include "game/GameLaunch.h"
#include "game/GameManager.h"
#include "persistence/DBPlayer.h"
#include "persistence/DataManager.h"
#include "persistence/SaveBackups.h"
#include "persistence/SaveTransfer.h"
#include "ui/UIManager.h"

namespace qy {
namespace {

// The exit code of a run whose last save could not be written.
constexpr int kExitSaveFailed = 4;

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

const char* kUsage =
    "usage: qingyun [--headless] [--data-dir DIR] [--script FILE|-] [--fps N] [--seed N]\n"
    "               [--screenshot FILE] [--server URL] [--renderer auto|software|gpu]\n"
    "       qingyun [--data-dir DIR] --export FILE | --import FILE\n";

// Opens the game window at `fps` frames a second, drawing with the renderer the command line or
// else the setting chose; its focus and minimising are the game's focus and pause.
bool openWindow(WindowHost& window, int fps, const std::string& renderer) {
  WindowHost::Options wo;
  wo.maxFps = fps;
  wo.renderer = chosenRendererMode(renderer);
  wo.onFocus = [](bool focus) {
    if (GameManager::HasInstance()) GameManager::Instance().OnApplicationFocus(focus);
  };
  wo.onPause = [](bool pause) {
    if (GameManager::HasInstance()) GameManager::Instance().OnApplicationPause(pause);
  };
  return window.open(wo);
}

std::string playerJson() {
  DataManager& dm = DataManager::Instance();
  if (!dm.player) return "{}";
  return dm.player->saveToData().toJson();
}

// The end of the run: the game manager hears of the quit once and writes a pending save.
bool g_quitDone = false;
void writePendingSave() {
  if (g_quitDone) return;
  g_quitDone = true;
  if (GameManager::HasInstance()) GameManager::Instance().OnApplicationQuit();
}

// Frames until start-up has opened the start view (or the version view), or failed; at most
// ten seconds of game time. A headless frame waits for the game server's reply, so a slow
// server still answers in time.
void runStartUp(GameHost& host) {
  auto started = [] {
    if (!UIManager::HasInstance()) return false;
    for (auto& v : UIManager::Instance().openViews())
      if (v.name == "UIStart" || v.name == "UIVersion") return true;
    return false;
  };
  if (host.runUntil(started, static_cast<long long>(10.f / host.frameTime()))) host.advance(host.frameTime());
}

}  // namespace

std::optional<RunOptions> parseOptions(int argc, char** argv, std::ostream& err) {
  RunOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir" && value(o.dataDir)) {
    } else if (a == "--script" && value(o.script)) {
    } else if (a == "--screenshot" && value(o.screenshot)) {
    } else if (a == "--server" && value(o.server)) {
    } else if (a == "--renderer" && value(o.renderer)) {
      if (!parseRendererMode(o.renderer)) {
        err << "qingyun: --renderer wants auto, software or gpu\n" << kUsage;
        return std::nullopt;
      }
    } else if (a == "--export" && value(o.exportFile) && !o.exportFile.empty()) {
    } else if (a == "--import" && value(o.importFile) && !o.importFile.empty()) {
    } else if (a == "--fps" && value(v)) {
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (*end || n < 1 || n > 1000) {
        err << "qingyun: --fps wants a whole number from 1 to 1000\n" << kUsage;
        return std::nullopt;
      }
      o.fps = static_cast<int>(n);
    } else if (a == "--seed" && value(v)) {
      char* end = nullptr;
      unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      if (*end || v.empty()) {
        err << "qingyun: --seed wants a whole number\n" << kUsage;
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--help" || a == "-h") {
      err << kUsage;
      return std::nullopt;
    } else {
      err << "qingyun: unknown or incomplete option " << a << "\n" << kUsage;
      return std::nullopt;
    }
  }
  const bool transfer = !o.exportFile.empty() || !o.importFile.empty();
  if (transfer && ((!o.exportFile.empty() && !o.importFile.empty()) || !o.script.empty() || !o.screenshot.empty())) {
    err << "qingyun: --export and --import run alone, one at a time (with --data-dir)\n" << kUsage;
    return std::nullopt;
  }
  return o;
}

int runGame(const RunOptions& options) {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  Device::setDataDir(options.dataDir.empty() ? Device::defaultDataDir() : options.dataDir);
  // One process owns the data folder: a second one would write over the first one's saves.
  // Refused before anything in the folder is touched, the log included.
  FolderLock lock = FolderLock::take(Device::dataDir());
  if (lock.state() == FolderLock::State::Busy) {
    std::cerr << "qingyun: 数据文件夹正被另一个游戏进程使用，请先关闭它：" << Device::dataDir() << std::endl;
    return 1;
  }
  log::openFile(Device::dataDir());
  if (lock.held()) {
    // Writers killed mid-write left their temporary files; none of them is live now.
    for (const std::string& folder : {Device::dataDir(), SaveBackups::folder()})
      if (int n = removeLeftoverTemporaries(folder)) log::info(std::to_string(n) + " unfinished write(s) removed from " + folder);
  } else {
    log::error("the data folder is not locked (" + lock.why() + "); going on without the lock");
  }
  loadSettings(Device::dataDir());
  if (!options.exportFile.empty() || !options.importFile.empty()) {
    // The stored save itself, as the game would read it: no window, no game run.
    TransferResult r = options.exportFile.empty() ? SaveTransfer::importStored(options.importFile)
                                                  : SaveTransfer::exportStored(options.exportFile);
    (r.ok ? std::cout : std::cerr) << "qingyun: " << r.notice << std::endl;
    return r.ok ? 0 : 1;
  }
  if (!options.server.empty()) Settings::instance().overrideForRun("server_url", options.server);
  if (options.seed) CommonUtil::SetRandomSeed(*options.seed);

  registerGame();
  WindowHost window;
  if (!options.headless && !openWindow(window, options.fps, options.renderer)) {
    log::error("the game window cannot be opened; try --headless");
    return 1;
  }
  GameHost::Options ho;
  ho.fps = options.fps;
  std::unique_ptr<GameHost> hostOf = options.headless ? std::make_unique<GameHost>(ho)
                                                      : std::make_unique<GameHost>(ho, window);
  GameHost& host = *hostOf;
  Engine::instance().loadScene(0);

  int code = 0;
  if (!options.screenshot.empty()) {
    runStartUp(host);
    if (!GameLaunch::startupFailed() && !host.screenshot(options.screenshot)) code = 1;
  } else if (!options.script.empty()) {
    host.printPlayer = playerJson;
    host.writePendingSave = writePendingSave;
    if (options.script == "-") {
      code = runScript(std::cin, host);
    } else {
      std::ifstream in(options.script);
      if (!in) {
        log::error("script " + options.script + " cannot be read");
        code = 1;
      } else {
        code = runScript(in, host);
      }
    }
  } else {
    host.runUntilQuit([] { return g_stop != 0; });
  }
  if (GameLaunch::startupFailed()) return 3;
  writePendingSave();
  // A run whose last save did not reach the disk must not look like one that ended well.
  if (DataManager::HasInstance() && !DataManager::Instance().finishSaves()) {
    const DataManager& dm = DataManager::Instance();
    std::cerr << "qingyun: 最后的存档没有写入（" << dm.lastWriteReason() << "）：" << dm.lastWriteError() << std::endl;
    return kExitSaveFailed;
  }
  return code;
}

}  // namespace qy
