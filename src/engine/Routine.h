#pragma once
// Routines: functions that run across frames. A routine is a C++ coroutine returning
// `Routine`; inside it, `co_await WaitSeconds{0.5f}` resumes it after that much frame time
// and `co_await NextFrame{}` on the next frame. The engine resumes routines once per frame,
// after the components' update hooks; a routine tied to a node ends when the node goes.
#include <exception>
#include <utility>

#include "engine/compat/Coroutine.h"

namespace qy {

class Routine {
 public:
  struct promise_type {
    float waitSeconds = 0.f;
    int waitFrames = 0;
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  // Advances the routine by one frame of `delta` seconds; resumes it when its wait is over.
  void tick(float delta) {
    if (done()) return;
    auto& p = handle_.promise();
    if (p.waitFrames > 0) {
      --p.waitFrames;
      if (p.waitFrames > 0) return;
    } else if (p.waitSeconds > 0.f) {
      p.waitSeconds -= delta;
      if (p.waitSeconds > 0.f) return;
    }
    p.waitSeconds = 0.f;
    p.waitFrames = 0;
    handle_.resume();
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitFrames = 1; }
  void await_resume() const noexcept {}
};

}  // namespace qy
