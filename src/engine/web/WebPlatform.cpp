// The browser's frame loop: the page's animation frames (about 60 a second, none while the tab
// is hidden) call the game's frame at most fps times a second. The data folder lives in memory
// and is mirrored into IndexedDB (the page mounts it, web/index.html); persistFiles starts the
// mirror's copy.
#include <emscripten/emscripten.h>

#include "engine/Platform.h"

namespace qy::platform {

namespace {

struct Loop {
  std::function<bool()> frame;
  double interval = 1000.0 / 30;
  double last = 0;
};

Loop& loop() {
  static Loop l;
  return l;
}

void onAnimationFrame() {
  Loop& l = loop();
  const double now = emscripten_get_now();
  // Within a millisecond of the rate, so a 60 Hz display gives every other frame at 30 fps.
  if (now - l.last < l.interval - 1.0) return;
  l.last = now;
  if (!l.frame()) {
    emscripten_cancel_main_loop();
    l.frame = nullptr;
  }
}

}  // namespace

void runFrameLoop(std::function<bool()> frame, int fps) {
  Loop& l = loop();
  l.frame = std::move(frame);
  l.interval = 1000.0 / (fps > 0 ? fps : 30);
  l.last = 0;
  emscripten_set_main_loop(onAnimationFrame, 0, 0);
}

void persistFiles() {
  // The page's qyPersist (web/index.html) copies the folder into IndexedDB, one copy at a
  // time; a call while one runs asks for another one after it.
  EM_ASM({
    if (Module.qyPersist) Module.qyPersist();
  });
}

}  // namespace qy::platform
