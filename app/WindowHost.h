#pragma once
// The windowed host: a resizable SDL window (default 540 x 960) showing the 1080 x 1920
// portrait canvas with bars on the long side, frames run with real time, SDL events pumped
// into the input routing, and screenshots. A frame where nothing changed presents nothing;
// exposing or restoring the window shows the picture again. With SDL_VIDEODRIVER=offscreen and
// the software renderer it runs with no display (CI screenshots).
//
// The renderer follows RendererChoice: SDL's software renderer, drawing straight to the
// window's surface, where OpenGL would run on the processor (or when asked), else an
// accelerated one.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/RendererChoice.h"

namespace qy {

class Renderer;

class WindowHost {
 public:
  struct Options {
    int width = 540;
    int height = 960;
    RendererMode renderer = RendererMode::Auto;
    std::string title = "青云";
    int maxFps = 30;        // frames are capped at this rate
    bool frameClock = false;  // each frame is 1/maxFps s of game time (else the clock's time)
    // The window gained (true) or lost (false) the keyboard focus.
    std::function<void(bool)> onFocus;
    // The window was minimised (true) or restored (false): the desktop's pause.
    std::function<void(bool)> onPause;
  };

  WindowHost();
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the window and its renderer, and the audio device (none: logged, silent); false
  // (logged) when SDL cannot make the window.
  bool open(const Options& options);
  void close();
  bool isOpen() const;

  // Passes the window's events to the input routing; false once the window was closed.
  bool pumpEvents();
  // One frame: events, Engine::frame with the real time since the last frame (capped at a
  // quarter second, so a stall does not jump the game), drawing. False once the window was
  // closed or the engine asked to quit.
  bool runFrame();
  // Frames until the window closes or the engine asks to quit.
  void run();

  // Draws the current frame and writes it as PNG.
  bool saveScreenshot(const std::string& path);
  Renderer* renderer() const;
  // The name of SDL's renderer drawing into the window ("software", "opengl", ...), and how
  // the software one reaches the screen ("software, window surface").
  std::string rendererName() const;
  // Why that renderer: the mode and what decided it, as the log says it.
  const std::string& rendererReason() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qy
