/*
 * Resets the engine and settings around each test, and waits by running frames on the calling
 * thread until a condition holds.
 */
#include "NetWorld.h"

#include <chrono>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "net/SimpleHttp.h"

namespace qy::test {

void NetWorld::SetUp() {
  Engine::reset();
  Settings::instance().reset();
  log::setCapture(true);
  log::clearCaptured();
}

void NetWorld::TearDown() {
  Engine::reset();
  Settings::instance().reset();
  log::setCapture(false);
}

void NetWorld::frame() {
  Engine::instance().frame(1.f / 30.f);
  ++frames;
  std::this_thread::sleep_for(std::chrono::microseconds(500));
}

bool NetWorld::runUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    frame();
  }
  // The last frame may have met the condition; with maxFrames 0 this is the only check and no
  // frame runs.
  return done();
}

bool NetWorld::runUntilIdle(int maxFrames) {
  // Without a SimpleHttp instance the wait ends at once, before Instance() is called.
  return runUntil([] { return !SimpleHttp::HasInstance() || (!SimpleHttp::Instance().busy() && SimpleHttp::Instance().queued() == 0); },
                  maxFrames);
}

std::string NetWorld::logged() const { return log::captured(); }

}  // namespace qy::test
