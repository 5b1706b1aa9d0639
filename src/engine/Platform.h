#pragma once
// What the platform the game is built for can do, for the few places above the engine that
// must choose (constants of the build), and the platform's frame loop and lasting storage.
//
// runFrameLoop(frame, fps): calls `frame` about fps times a second until it answers false.
// Natively a plain loop (the frame keeps to its own rate) that returns when the frame says so.
// In the browser the page's animation frames call it, at most fps times a second, and it
// returns at once: whatever the frame uses must outlive the call (kFramesOutliveCaller).
//
// persistFiles(): the files just written should reach lasting storage. Natively they are there
// once flushed; in the browser the data folder is in memory, mirrored into IndexedDB, and this
// starts the mirror's next copy (one at a time, another one after it when more was written).
//
// The page's script entry (browser): the page hands texts of script commands to the game
// (Module.qyScript in web/index.html); onPageScript names what takes them, answerPageScript
// gives the page what a text printed. A native build has no page: both do nothing there.
//
// shareClipboard(text): the browser's clipboard gets the text as well (SDL keeps the game's own
// copy; the page hands what the player pastes back to it). Natively SDL's clipboard is the
// system's, and this does nothing.
//
// onSuspend(changed): the page calls `changed(true)` when the browser stops giving it frames (the
// tab hidden, the page going away) and `changed(false)` when they come again. Natively the
// frames never stop: nothing calls it.
//
// openInNewTab(url): the browser opens the address in a new tab; false where there is no page
// (natively: the desktop's browser is started instead) or the browser refused (a pop-up blocker).
#include <functional>
#include <string>

namespace qy::platform {

// Whether work may run on a thread of its own. The browser build has no threads: they need the
// page served cross-origin isolated and every library built for them, and the page is served
// plainly, so work that would go to a thread runs where it is handed over.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// Whether runFrameLoop returns before the frames have run (the browser's).
#if defined(__EMSCRIPTEN__)
inline constexpr bool kFramesOutliveCaller = true;
#else
inline constexpr bool kFramesOutliveCaller = false;
#endif

void runFrameLoop(std::function<bool()> frame, int fps);
void persistFiles();
void onPageScript(std::function<void(const std::string& text)> feed);
void answerPageScript(const std::string& out, const std::string& err, int code);
void shareClipboard(const std::string& text);
bool openInNewTab(const std::string& url);
void onSuspend(std::function<void(bool suspended)> changed);

}  // namespace qy::platform
