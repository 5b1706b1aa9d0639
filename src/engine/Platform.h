#pragma once
// What the platform the game is built for can do, for the few places above the engine that
// must choose. Each fact is a constant of the build.
namespace qy::platform {

// Whether work may run on a thread of its own. The browser build has no threads: they need the
// page served cross-origin isolated and every library built for them, and the page is served
// plainly, so work that would go to a thread runs where it is handed over.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

}  // namespace qy::platform
