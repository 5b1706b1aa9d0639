#include "GameRunner.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>

#include "GameHost.h"
#include "ScriptDriver.h"
#include "WindowHost.h"
#include "core/CommandLine.h"
#include "core/CommonUtil.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/FolderLock.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/render/RendererChoice.h"
#include "GameSetup.h"
#include "game/GameLaunch.h"
#include "game/GameManager.h"
#include "persistence/DBPlayer.h"
#include "persistence/DataManager.h"
#include "persistence/SaveBackups.h"
#include "persistence/SaveTransfer.h"
#include "player/PlyPlayer.h"
#include "ui/UIManager.h"

namespace qy {
namespace {

// The exit code of a run whose last save could not be written.
constexpr int kExitSaveFailed = 4;

// A signal handler may do very little, so it only sets this flag; the game loop reads it before
// its next frame and ends in the ordinary way, pending save included.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// Opens the game window at `fps` frames a second, drawing with the renderer the command line or
// else the setting chose; its focus and minimising are the game's focus and pause.
bool openWindow(WindowHost& window, int fps, const std::string& renderer, bool frameClock) {
  WindowHost::Options wo;
  wo.maxFps = fps;
  wo.frameClock = frameClock;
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
  // With no player loaded, print-player still prints a valid JSON object.
  if (!dm.player) return "{}";
  return dm.player->saveToData().toJson();
}

// The end of the run: the game manager hears of the quit once and writes a pending save.
bool g_quitDone = false;
void writePendingSave() {
  // A script's quit command gets here through the host, and runGame calls again after the script;
  // the flag makes the second call do nothing.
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
  // At 30 fps the limit is about 300 frames. Once the view is open, one more frame runs before the
  // caller takes its picture; if the limit is reached first, that frame is left out.
  if (host.runUntil(started, static_cast<long long>(10.f / host.frameTime()))) host.advance(host.frameTime());
}

}  // namespace

namespace {

const cli::Program& program() {
  static const cli::Program p(
      "qingyun", Device::appVersion(),
      "usage: qingyun [--data-dir DIR] [--server URL] [--fps N] [--seed N]    the game in its window\n"
      "       qingyun --headless [--script FILE|-] [--screenshot FILE] [...]  no window\n"
      "       qingyun [--data-dir DIR] --export FILE                          copy the stored save out\n"
      "       qingyun [--data-dir DIR] --import FILE                          check a save text and store it\n",
      "A headless run with a script or a screenshot plays on a frame clock as fast as the machine\n"
      "goes (each frame is 1/fps seconds of game time); without either it keeps to real time, as\n"
      "the window does, until SIGINT or SIGTERM.\n"
      "Exit codes: 0 done; 1 a script line failed, an export or import was refused, the window\n"
      "cannot be opened or another process holds the data folder; 2 a bad command line; 3 the\n"
      "start-up failed; 4 the last save could not be written. Reasons go to standard error.\n");
  return p;
}

std::vector<cli::Option> optionTable() {
  return {
      {"data-dir", "DIR", "save, settings, backups and logs", Device::defaultDataDir()},
      {"server", "URL", "game server base address for this run (else the setting server_url)"},
      {"headless", "", "no window (screenshots are drawn offscreen)"},
      {"script", "FILE", "run script commands from FILE, - for standard input, then end"},
      {"screenshot", "FILE", "write the first frame after start-up as PNG and end"},
      {"renderer", "", "how the window draws, for this run", "the setting renderer, auto", std::nullopt,
       {"auto", "software", "gpu"}},
      {"fps", "N", "frames a second", "30", std::pair<long long, long long>{1, 1000}},
      {"frame-clock", "", "each window frame is 1/fps s of game time, so a seed replays in the window too"},
      {"seed", "N", "seed of the game's random numbers, so a headless run replays exactly", "random",
       std::pair<long long, long long>{0, std::numeric_limits<long long>::max()}},
      {"export", "FILE", "write the stored save text to FILE (relative to the current folder) and end"},
      {"import", "FILE", "check the save text of FILE whole, back up the stored save, store it and end"},
  };
}

// What a data folder held before a command that may fail (--export, --import): what the
// command added is taken away again when it fails, so a refused one leaves the disk as it
// found it (no settings, logs, lock file or folder of its own making).
class FolderBefore {
 public:
  explicit FolderBefore(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path = fs::absolute(dir, ec);
    // The outermost folder that is not there yet: making DIR makes it and everything in it.
    for (fs::path p = path; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      missing_ = p;
      if (p == p.parent_path()) break;
    }
    if (missing_.empty())
      for (const auto& e : fs::directory_iterator(path, ec)) names_.push_back(e.path().filename().string());
    dir_ = path;
  }
  // Removes what is new; the lock file last, while the lock is still held, then the lock.
  void undo(FolderLock& lock) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!missing_.empty()) {
      lock.release();
      fs::remove_all(missing_, ec);
      return;
    }
    bool lockFileAdded = false;
    std::vector<fs::path> added;
    for (const auto& e : fs::directory_iterator(dir_, ec)) {
      const std::string name = e.path().filename().string();
      if (std::find(names_.begin(), names_.end(), name) != names_.end()) continue;
      if (name == FolderLock::kFileName) {
        lockFileAdded = true;
      } else {
        added.push_back(e.path());
      }
    }
    for (const fs::path& p : added) fs::remove_all(p, ec);
    if (lockFileAdded) fs::remove(dir_ / FolderLock::kFileName, ec);
    lock.release();
  }

 private:
  std::filesystem::path dir_, missing_;
  std::vector<std::string> names_;
};

}  // namespace

std::optional<RunOptions> parseOptions(int argc, char** argv, std::ostream& out, std::ostream& err, int& exitCode) {
  const cli::Program& prog = program();
  auto p = prog.parse(std::vector<std::string>(argv + 1, argv + argc), optionTable(), out, err, exitCode);
  if (!p) return std::nullopt;
  RunOptions o;
  o.headless = p->has("headless");
  o.dataDir = p->get("data-dir");
  o.script = p->get("script");
  o.screenshot = p->get("screenshot");
  o.server = p->get("server");
  o.exportFile = p->get("export");
  o.importFile = p->get("import");
  o.renderer = p->get("renderer");
  o.fps = static_cast<int>(p->number("fps", 30));
  o.frameClock = p->has("frame-clock");
  if (p->has("seed")) o.seed = static_cast<std::uint64_t>(p->number("seed", 0));
  exitCode = 2;
  for (const char* name : {"data-dir", "script", "screenshot", "export", "import"})
    if (p->has(name) && p->get(name).empty()) return prog.refuse(err, std::string("--") + name + " needs a name"), std::nullopt;
  const bool transfer = p->has("export") || p->has("import");
  if (transfer && ((p->has("export") && p->has("import")) || p->has("script") || p->has("screenshot")))
    return prog.refuse(err, "--export and --import run alone, one at a time (with --data-dir)"), std::nullopt;
  if (p->has("script") && p->has("screenshot"))
    return prog.refuse(err, "--script and --screenshot run one at a time (a script has its own screenshot command)"),
           std::nullopt;
  exitCode = 0;
  return o;
}

int runGame(const RunOptions& options) {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  const std::string dataDir = options.dataDir.empty() ? Device::defaultDataDir() : options.dataDir;
  const bool transfer = !options.exportFile.empty() || !options.importFile.empty();
  const std::optional<FolderBefore> before = transfer ? std::optional<FolderBefore>(dataDir) : std::nullopt;
  Device::setDataDir(dataDir);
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
  if (transfer) {
    // The stored save itself, as the game would read it: no window, no game run.
    TransferResult r = options.exportFile.empty() ? SaveTransfer::importStored(options.importFile)
                                                  : SaveTransfer::exportStored(options.exportFile);
    (r.ok ? std::cout : std::cerr) << "qingyun: " << r.notice << std::endl;
    if (r.ok) return 0;
    if (lock.held()) before->undo(lock);
    return 1;
  }
  if (!options.server.empty()) Settings::instance().overrideForRun("server_url", options.server);
  if (options.seed) CommonUtil::SetRandomSeed(*options.seed);

  registerGame();
  auto windowOf = std::make_unique<WindowHost>();
  WindowHost& window = *windowOf;
  if (!options.headless && !openWindow(window, options.fps, options.renderer, options.frameClock)) {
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
  } else if constexpr (platform::kFramesOutliveCaller) {
    // The page calls the frames from now on: the window and its host stay with it, and the
    // game saves as it goes (the page copies each save into its lasting storage). The page may
    // hand it script commands, run between its frames as --script runs them.
    host.printPlayer = playerJson;
    host.writePendingSave = writePendingSave;
    static ScriptSession session(host, platform::answerPageScript);
    platform::onPageScript([](const std::string& text) { session.feed(text); });
    platform::onSuspend([](bool suspended) {
      if (GameManager::HasInstance()) GameManager::Instance().OnApplicationSuspend(suspended);
    });
    host.runUntilQuit([] { return !session.betweenFrames(); });
    static_cast<void>(windowOf.release());
    static_cast<void>(hostOf.release());
    return code;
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
