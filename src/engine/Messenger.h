#pragma once
// Named events. Handlers of a name are called in the order they were added, at once, in the
// broadcaster's frame. A handler may add or remove listeners while a broadcast runs: removed
// ones are not called again, added ones are called from the next broadcast on. Every scene
// load drops the listeners of names not marked permanent.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qy {

class Messenger {
 public:
  using Handler = std::function<void()>;
  using ListenerId = std::uint64_t;  // 0 is never a listener

  // Adds a handler; `owner` (may be null) lets a caller remove all of its handlers of a name.
  static ListenerId AddListener(std::string_view name, Handler handler, const void* owner = nullptr);
  static void RemoveListener(std::string_view name, ListenerId id);
  static void RemoveListener(std::string_view name, const void* owner);
  static void Broadcast(std::string_view name);
  static void MarkAsPermanent(std::string_view name);
  // Drops every listener of a name not marked permanent (scene loads call this).
  static void Cleanup();
  // Forgets everything, permanent marks included (tests).
  static void Reset();
  static size_t ListenerCount(std::string_view name);
};

// A listener that removes itself when it goes out of scope, so a view that is destroyed
// cannot leave a handler behind.
class Connection {
 public:
  Connection() = default;
  Connection(std::string_view name, Messenger::Handler handler)
      : name_(name), id_(Messenger::AddListener(name, std::move(handler))) {}
  Connection(Connection&& o) noexcept : name_(std::move(o.name_)), id_(o.id_) { o.id_ = 0; }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      disconnect();
      name_ = std::move(o.name_);
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  ~Connection() { disconnect(); }
  void disconnect() {
    if (id_) Messenger::RemoveListener(name_, id_);
    id_ = 0;
  }
  bool connected() const { return id_ != 0; }

 private:
  std::string name_;
  Messenger::ListenerId id_ = 0;
};

}  // namespace qy
