#include "GameHost.h"

#include <chrono>
#include <thread>

#include "WindowHost.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/render/Renderer.h"
#include "net/SimpleHttp.h"

namespace qy {

namespace {
float frameTimeOf(int fps) { return 1.f / static_cast<float>(fps > 0 ? fps : 30); }
}  // namespace

GameHost::GameHost(Options options) : options_(options), frameTime_(frameTimeOf(options.fps)) {}

GameHost::GameHost(Options options, WindowHost& window) : GameHost(options) { window_ = &window; }

GameHost::~GameHost() = default;

void GameHost::advance(float dt) {
  if (!window_) {
    Engine::instance().frame(dt);
    waitForNetwork();
    return;
  }
  keepToClock(dt);
  window_->pumpEvents();
  Engine::instance().frame(dt);
  if (window_->renderer()) window_->renderer()->drawFrame();
}

void GameHost::keepToClock(float dt) {
  // The frame's game time passes on the clock as well.
  using Clock = std::chrono::steady_clock;
  const auto due = lastFrame_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(dt));
  if (Clock::now() < due) std::this_thread::sleep_until(due);
  lastFrame_ = Clock::now();
}

void GameHost::waitForNetwork() {
  if (!SimpleHttp::HasInstance()) return;
  SimpleHttp& http = SimpleHttp::Instance();
  // The transport's time-out ends a request the server never answers.
  while (!http.settled()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

bool GameHost::screenshot(const std::string& path) {
  if (window_) return window_->saveScreenshot(path);
  // Made at the first headless screenshot and kept for later ones.
  if (!offscreen_) offscreen_ = Renderer::createOffscreen(options_.shotWidth, options_.shotHeight);
  if (!offscreen_) return false;
  offscreen_->invalidate();
  offscreen_->drawFrame();
  return offscreen_->saveScreenshot(path);
}

void GameHost::runUntilQuit(const std::function<bool()>& stop) {
  if (window_) {
    // The platform's loop: in the browser the page calls the frames and this returns at once.
    platform::runFrameLoop(
        [this, stop] { return !Engine::instance().quitRequested() && !(stop && stop()) && window_->runFrame(); },
        options_.fps);
    return;
  }
  while (!Engine::instance().quitRequested() && !(stop && stop())) {
    // The game's own loop without a window keeps to real time too: nothing drives it but the
    // clock, and frames raced ahead would carry the game clock past the device's.
    keepToClock(frameTime_);
    Engine::instance().frame(frameTime_);
  }
}

bool GameHost::runUntil(const std::function<bool()>& done, long long maxFrames) {
  // done is asked only after a frame, so a maxFrames of 0 answers false without asking it.
  for (long long i = 0; i < maxFrames && !Engine::instance().quitRequested(); ++i) {
    advance(frameTime_);
    if (done()) return true;
  }
  return false;
}

}  // namespace qy
