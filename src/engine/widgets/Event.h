#pragma once
// A list of listeners of one widget event (a button's click, a field's edit). Listeners may be
// added or removed while the event runs: the call goes to the list as it was when it started,
// minus those removed meanwhile.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace qy {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = int;  // 0 is never a listener

  ListenerId addListener(Listener listener) {
    ListenerId id = next_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void removeListener(ListenerId id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
    if (depth_ == 0) compact();
  }
  void removeAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
    if (depth_ == 0) compact();
  }
  size_t listenerCount() const {
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](auto& l) { return bool(l.fn); }));
  }
  void invoke(Args... args) {
    ++depth_;
    size_t n = listeners_.size();  // those added during the call wait for the next one
    for (size_t i = 0; i < n; ++i) {
      if (!listeners_[i].fn) continue;
      Listener fn = listeners_[i].fn;  // a copy: the listener may remove itself
      fn(args...);
    }
    if (--depth_ == 0) compact();
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  void compact() { std::erase_if(listeners_, [](const Entry& e) { return !e.fn; }); }
  std::vector<Entry> listeners_;
  ListenerId next_ = 1;
  int depth_ = 0;
};

}  // namespace qy
