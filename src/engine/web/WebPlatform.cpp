// The browser's frame loop: the page's animation frames (about 60 a second, none while the tab
// is hidden) call the game's frame at most fps times a second. The data folder lives in memory
// and is mirrored into IndexedDB (the page mounts it, web/index.html); persistFiles starts the
// mirror's copy.
#include <SDL.h>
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

std::function<void(bool)>& suspendChanged() {
  static std::function<void(bool)> changed;
  return changed;
}

std::function<void(const std::string&)>& pageScript() {
  static std::function<void(const std::string&)> feed;
  return feed;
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

void onPageScript(std::function<void(const std::string&)> feed) { pageScript() = std::move(feed); }

void answerPageScript(const std::string& out, const std::string& err, int code) {
  EM_ASM({ if (Module.qyScriptDone) Module.qyScriptDone(UTF8ToString($0), UTF8ToString($1), $2); }, out.c_str(),
         err.c_str(), code);
}

void shareClipboard(const std::string& text) {
  // Allowed while the press that asked for it is recent (the browser's user activation); a
  // refusal leaves the game's own copy, which the game goes on reading.
  EM_ASM(
      {
        const text = UTF8ToString($0);
        if (navigator.clipboard && navigator.clipboard.writeText)
          navigator.clipboard.writeText(text).catch((e) => console.warn('the clipboard refused the text: ' + e));
      },
      text.c_str());
}

bool openInNewTab(const std::string& url) {
  return EM_ASM_INT(
             {
               const tab = window.open(UTF8ToString($0), '_blank');
               if (!tab) return 0;
               tab.opener = null;  // the page opened is not handed this one
               return 1;
             },
             url.c_str()) != 0;
}

void onSuspend(std::function<void(bool)> changed) { suspendChanged() = std::move(changed); }

}  // namespace qy::platform

// Called by the page (web/index.html).
extern "C" {

// A text of script commands for the running game; answered through Module.qyScriptDone.
EMSCRIPTEN_KEEPALIVE void qy_page_script(const char* text) {
  auto& feed = qy::platform::pageScript();
  if (!feed) return qy::platform::answerPageScript("", "the game is not running yet", 1);
  feed(text);
}

// What the player pasted into the page, or what the page read from the browser's clipboard:
// the game's clipboard from now on.
EMSCRIPTEN_KEEPALIVE void qy_page_clipboard(const char* text) { SDL_SetClipboardText(text); }

// The page is hidden (1: no more frames until it shows again) or shown (0).
EMSCRIPTEN_KEEPALIVE void qy_page_hidden(int hidden) {
  if (auto& changed = qy::platform::suspendChanged()) changed(hidden != 0);
}

}
