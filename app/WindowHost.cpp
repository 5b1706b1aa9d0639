/*
 * Runs the game in an SDL window. Opening gathers facts about the machine, picks a software or
 * accelerated renderer from them and may replace it once the real OpenGL driver is known. Each
 * frame then drains SDL's events into Input, steps the Engine by the elapsed time, draws, and
 * sleeps off what is left of the frame's budget. The methods share one Impl, whose window pointer
 * tells whether there is anything to run, so pumping events or running a frame returns false
 * before opening and after closing. Positions cross three spaces on the way: window coordinates,
 * renderer output and canvas.
 */
#include "WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/RectMask2D.h"

namespace qy {

namespace {

// Whether a GPU may be there to draw with. On a desktop Linux every GPU driver, Mesa's and
// NVIDIA's, opens a device node; with none, OpenGL can only run on the processor, and asking
// it (the probe costs a large part of the first frame) can be spared.
bool gpuDeviceMayExist() {
#if defined(__linux__) && !defined(__ANDROID__)
  // With the error code passed in, a missing /dev/dri gives an empty iteration instead of an
  // exception, and the NVIDIA check below still runs.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 is a prefix test: "card0" and "renderD128" match, "by-path" does not.
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", ec) || std::filesystem::exists("/dev/nvidia0", ec);
#else
  return true;
#endif
}

// Tells only what this SDL library was built with, not whether such a renderer can be made on this
// machine; open() therefore still asks the finished renderer whether it is a software one.
bool acceleratedDriverOffered() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED)) return true;
  }
  return false;
}

// The software renderer draws into the window's own pixels, not through a GPU texture.
void drawToWindowSurface() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

}  // namespace

struct WindowHost::Impl {
  Options options;
  std::string rendererReason;
  SDL_Window* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  bool closed = false;
  // True only between a successful SDL_InitSubSystem and its matching quit. SDL counts these
  // calls, so an unmatched quit could take the subsystem from another user.
  bool videoInit = false;
  Uint64 lastTick = 0;

  // Window coordinates (what SDL reports for the mouse) to canvas coordinates.
  Vec2 toCanvas(int x, int y) const {
    // The sizes start at 1 and are clamped again below, so a window reported as zero wide or high
    // cannot cause a division by zero.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    // The renderer's size may differ from the window's. With a window 540 wide and a renderer 1080
    // wide, sx is 2 and a mouse x of 100 becomes 200 before the canvas mapping.
    float sx = static_cast<float>(renderer->width()) / std::max(1, ww);
    float sy = static_cast<float>(renderer->height()) / std::max(1, wh);
    return renderer->outputToCanvas({x * sx, y * sy});
  }

  // Scancodes name physical key positions, so the WASD block stays in place on other keyboard
  // layouts. On false, `key` is left unset and must not be read.
  static bool keyOf(SDL_Scancode sc, Key& key) {
    switch (sc) {
      case SDL_SCANCODE_LEFT: key = Key::Left; return true;
      case SDL_SCANCODE_RIGHT: key = Key::Right; return true;
      case SDL_SCANCODE_UP: key = Key::Up; return true;
      case SDL_SCANCODE_DOWN: key = Key::Down; return true;
      case SDL_SCANCODE_A: key = Key::A; return true;
      case SDL_SCANCODE_D: key = Key::D; return true;
      case SDL_SCANCODE_W: key = Key::W; return true;
      case SDL_SCANCODE_S: key = Key::S; return true;
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER: key = Key::Enter; return true;
      case SDL_SCANCODE_BACKSPACE: key = Key::Backspace; return true;
      case SDL_SCANCODE_ESCAPE: key = Key::Escape; return true;
      default: return false;
    }
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        // Only a flag is set: the window and renderer must outlive the events still queued behind
        // this one, which may use them.
        closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int w = 0, h = 0;
          SDL_GetWindowSize(window, &w, &h);
          renderer->resize(w, h);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Both callbacks are optional, and calling an empty std::function would throw.
          if (options.onFocus) options.onFocus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
          if (e.window.event == SDL_WINDOWEVENT_RESTORED) renderer->expose();
          if (options.onPause) options.onPause(e.window.event == SDL_WINDOWEVENT_MINIMIZED);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
          // Nothing changed in the game, but the display lost what the window showed.
          renderer->expose();
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
        renderer->invalidate();  // the kept picture is gone with the render targets
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) Input::pointerDown(toCanvas(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        // Movement without a press is dropped, so Input hears nothing of mere hovering.
        if (Input::pointerHeld()) Input::pointerMove(toCanvas(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) Input::pointerUp(toCanvas(e.button.x, e.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        // preciseY carries the fractions of a notch that touchpads send; when it is zero the
        // whole-notch count is used.
        float notches = e.wheel.preciseY != 0.f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        // A flipped (natural) scrolling setup reports the opposite sign; negating it gives Input
        // one meaning of direction on every setup.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        Input::wheel(toCanvas(mx, my), notches);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Ctrl+V pastes the clipboard's text into the field that has the focus.
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_V && (e.key.keysym.mod & KMOD_CTRL) &&
            Input::focusedField()) {
          Input::paste();
          break;
        }
        Key key;
        if (!keyOf(e.key.keysym.scancode, key)) break;
        bool down = e.type == SDL_KEYDOWN;
        // While a field has the focus, editing keys edit and letters are text, not axes.
        if (Input::focusedField()) {
          if (down && (key == Key::Backspace || key == Key::Enter || key == Key::Escape)) Input::textEditKey(key);
          break;
        }
        Input::setKey(key, down);
        break;
      }
      case SDL_TEXTINPUT:
        // SDL sends these events only while text input is started, which pumpEvents() switches
        // with the focused field.
        Input::textInput(e.text.text);
        break;
      case SDL_TEXTEDITING:
        // This is text an input method is still composing; the committed text arrives as
        // SDL_TEXTINPUT.
        Input::textComposition(e.edit.text);
        break;
      default:
        break;
    }
  }
};

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {}
WindowHost::~WindowHost() { close(); }

// Closes whatever was open first, so it can be called again with other options. A failure after
// video has started goes through close(), which undoes just the steps that were reached.
bool WindowHost::open(const Options& options) {
  close();
  Impl& m = *impl_;
  m.options = options;
  m.closed = false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::error(std::string("window: no video: ") + SDL_GetError());
    return false;
  }
  m.videoInit = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  RendererFacts facts;
  facts.headlessVideo = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  // SDL_GetHint also reports the environment variable of the same name, so this catches
  // SDL_RENDER_DRIVER=software.
  facts.softwareByEnvironment = named && SDL_strcasecmp(named, "software") == 0;
  facts.acceleratedDriver = acceleratedDriverOffered();
  facts.gpuDevice = gpuDeviceMayExist();
  const RendererPlan plan = planRenderer(options.renderer, facts);
  m.rendererReason = std::string(rendererModeName(options.renderer)) + ": ";
  if (plan == RendererPlan::Software) {
    // Must come before the renderer is made, because SDL reads the hint when it sets up the
    // window's framebuffer.
    drawToWindowSurface();
    // The first matching reason wins: software asked for on a machine with no display is logged as
    // "asked for". The last one is reached by elimination.
    m.rendererReason += options.renderer == RendererMode::Software ? "asked for"
                        : facts.softwareByEnvironment              ? "SDL_RENDER_DRIVER names it"
                        : facts.headlessVideo                      ? "no display"
                        : !facts.acceleratedDriver                 ? "no accelerated renderer"
                                                                   : "no GPU device";
  } else {
    m.rendererReason += plan == RendererPlan::Accelerated ? "asked for" : "OpenGL on a GPU";
  }
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, options.width), std::max(1, options.height), SDL_WINDOW_RESIZABLE);
  if (!m.window) {
    log::error(std::string("window: cannot open: ") + SDL_GetError());
    close();
    return false;
  }
  // 180 x 320 has the same 9:16 shape as the canvas.
  SDL_SetWindowMinimumSize(m.window, 180, 320);
  m.renderer = Renderer::createForWindow(m.window, plan == RendererPlan::Software);
  // An accelerated renderer was wanted but a software one came back; there is then no OpenGL
  // driver to examine, so the probe is skipped.
  if (m.renderer && plan != RendererPlan::Software && m.renderer->software()) {
    m.rendererReason += "; no accelerated renderer could be made";
  } else if (m.renderer && plan == RendererPlan::Probe) {
    // A copy of the name, since it goes into the reason after the renderer it came from is
    // destroyed.
    const std::string gl = m.renderer->glRenderer();
    // OpenGL turned out to run on the processor. The old renderer goes before the new one is made,
    // because SDL allows one renderer per window.
    if (isSoftwareGl(gl)) {
      // The same picture for a fraction of the processor.
      m.renderer.reset();
      drawToWindowSurface();
      m.renderer = Renderer::createForWindow(m.window, true);
      m.rendererReason = std::string(rendererModeName(options.renderer)) + ": OpenGL is " + gl;
    }
  }
  if (!m.renderer) {
    close();
    return false;
  }
  // Sound comes with the window; with no audio device the game plays silent.
  Audio::open();
  // Starts the clock here, so the first frame's delta does not include the time spent opening.
  m.lastTick = SDL_GetPerformanceCounter();
  log::info(std::string("window: ") + std::to_string(options.width) + "x" + std::to_string(options.height) + " (" +
            (driver ? driver : "?") + "), " + rendererName() + " renderer (" + m.rendererReason + ")");
  return true;
}

// The renderer is destroyed before the window it draws into, and video is shut down last. Each
// step checks its own state, so a second call or one after a partial open does nothing extra.
void WindowHost::close() {
  Impl& m = *impl_;
  if (SDL_IsTextInputActive()) SDL_StopTextInput();
  if (m.window) Audio::close();
  m.renderer.reset();
  if (m.window) SDL_DestroyWindow(m.window);
  m.window = nullptr;
  if (m.videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  m.videoInit = false;
}

bool WindowHost::isOpen() const { return impl_->window != nullptr && !impl_->closed; }

bool WindowHost::pumpEvents() {
  Impl& m = *impl_;
  if (!m.window) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) m.handle(e);
  // Input methods show their candidate window only while a field wants text.
  bool wants = Input::wantsTextInput();
  if (wants && !SDL_IsTextInputActive()) {
    // The candidate window opens beside the field.
    Rect r = canvasBounds(Input::focusedField()->node());
    // Canvas y grows upward and output y downward, so the field's top left corner is at r.y + r.h
    // and b.y - a.y comes out positive.
    Vec2 a = m.renderer->canvasToOutput({r.x, r.y + r.h}), b = m.renderer->canvasToOutput({r.x + r.w, r.y});
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m.window, &ww, &wh);
    // The inverse of the scale in toCanvas(): SDL wants the rectangle in window coordinates, so a
    // 540 window over a 1080 output gives 0.5.
    float kx = static_cast<float>(ww) / std::max(1, m.renderer->width());
    float ky = static_cast<float>(wh) / std::max(1, m.renderer->height());
    SDL_Rect rect{static_cast<int>(a.x * kx), static_cast<int>(a.y * ky), static_cast<int>((b.x - a.x) * kx),
                  static_cast<int>((b.y - a.y) * ky)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
  }
  if (!wants && SDL_IsTextInputActive()) SDL_StopTextInput();
  return !m.closed;
}

bool WindowHost::runFrame() {
  Impl& m = *impl_;
  if (!m.window) return false;
  if (!pumpEvents()) return false;
  Uint64 now = SDL_GetPerformanceCounter();
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  float delta = static_cast<float>((now - m.lastTick) / freq);
  m.lastTick = now;
  // The measured time is replaced by a fixed step, 1/30 s at 30 frames a second, however long the
  // frame really took.
  if (m.options.frameClock && m.options.maxFps > 0) delta = 1.f / static_cast<float>(m.options.maxFps);
  Engine::instance().frame(std::min(delta, 0.25f));
  m.renderer->drawFrame();
  // The browser's frame loop keeps to the rate itself; a wait there would hold the page.
  if (m.options.maxFps > 0 && !platform::kFramesOutliveCaller) {
    // At 30 frames a second the budget is 33.3 ms; a frame that took 10 ms sleeps 23 ms, the
    // fraction being cut off. The next delta counts from `now`, so it includes this sleep.
    double spent = (SDL_GetPerformanceCounter() - now) / freq;
    double budget = 1.0 / m.options.maxFps;
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
  }
  return !m.closed && !Engine::instance().quitRequested();
}

void WindowHost::run() {
  while (runFrame()) {
  }
}

bool WindowHost::saveScreenshot(const std::string& path) {
  Impl& m = *impl_;
  if (!m.renderer) return false;
  m.renderer->drawFrame();
  return m.renderer->saveScreenshot(path);
}

// The host keeps ownership: the pointer is null while no renderer exists and dangles after close()
// or another open().
Renderer* WindowHost::renderer() const { return impl_->renderer.get(); }

const std::string& WindowHost::rendererReason() const { return impl_->rendererReason; }

std::string WindowHost::rendererName() const {
  if (!impl_->renderer) return "no";
  std::string name = impl_->renderer->backendName();
  if (impl_->renderer->software()) {
    // Reads the hint as it stands now, whether drawToWindowSurface() or the environment set it.
    const char* fb = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    name += fb && std::strcmp(fb, "0") == 0 ? ", window surface" : ", presented through an accelerated renderer";
  }
  return name;
}

}  // namespace qy
