#pragma once
// The host that runs the game's frames, one for the program and its tests.
//
// Headless (no window), each frame is 1/fps seconds of game time, run as fast as the machine
// goes, and network time is free: a frame that leaves a game-server request in flight waits in
// real time, polling it, until it has finished or timed out, so its reply is handed over in the
// next frame. A script thus sees the same replies at the same frames on any machine.
// Screenshots are drawn offscreen.
//
// With a window, frames keep to real time, are drawn to it and never wait on the network; so
// does the game's own loop (runUntilQuit) without one: a headless run that no script drives.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ScriptDriver.h"

namespace qy {

class Renderer;
class WindowHost;

class GameHost : public ScriptHost {
 public:
  struct Options {
    int fps = 30;
    // The size of headless screenshots.
    int shotWidth = 540;
    int shotHeight = 960;
  };

  // A headless host.
  explicit GameHost(Options options);
  GameHost() : GameHost(Options{}) {}
  // A host of the open window `window` (kept by the caller, outliving the host).
  GameHost(Options options, WindowHost& window);
  ~GameHost() override;
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  bool headless() const { return window_ == nullptr; }
  float frameTime() const override { return frameTime_; }
  // One frame of `dt` seconds; headless, it then waits for the request in flight.
  void advance(float dt) override;
  bool screenshot(const std::string& path) override;

  // The game's own loop, in real time: frames until the engine asks to quit, the window closes
  // or `stop` answers true (checked before every frame). With a window, the platform's frame
  // loop runs them: in the browser this returns at once and the page calls the frames
  // (platform::kFramesOutliveCaller), so the host and its window must live on.
  void runUntilQuit(const std::function<bool()>& stop);
  // Frames until `done` answers true after a frame or the engine asks to quit, at most
  // `maxFrames`; whether `done` held.
  bool runUntil(const std::function<bool()>& done, long long maxFrames);

 private:
  void waitForNetwork();
  // Sleeps until `dt` seconds have passed since the last frame on the steady clock.
  void keepToClock(float dt);

  Options options_;
  float frameTime_;
  WindowHost* window_ = nullptr;
  std::chrono::steady_clock::time_point lastFrame_{};
  std::unique_ptr<Renderer> offscreen_;
};

}  // namespace qy
