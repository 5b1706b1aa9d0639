/*
 * Keeps listeners by event name in process-wide tables and calls them when the name is broadcast.
 * Removal has two stages: the removing methods set a flag, and prune erases flagged entries once
 * no broadcast is walking that channel, so indexes stay valid during a walk. The tables have no
 * lock, so use from several threads needs ordering from outside.
 */
#include "engine/Messenger.h"

#include <map>
#include <set>
#include <vector>

namespace qy {
namespace {

struct Listener {
  Messenger::ListenerId id;
  Messenger::Handler handler;
  const void* owner;
  bool removed = false;
};

struct Channel {
  std::vector<Listener> listeners;
  int broadcasting = 0;  // nesting depth of broadcasts walking this list
  void prune() {
    if (broadcasting > 0) return;
    std::erase_if(listeners, [](const Listener& l) { return l.removed; });
  }
};

struct State {
  std::map<std::string, Channel, std::less<>> channels;
  std::set<std::string, std::less<>> permanent;
  Messenger::ListenerId nextId = 1;
};

State& state() {
  static State s;
  return s;
}

Channel& channel(std::string_view name) {
  auto& ch = state().channels;
  auto it = ch.find(name);
  // Channels are not erased, and std::map keeps references valid on insertion, so the Channel&
  // held by Broadcast survives handlers that add new names.
  if (it == ch.end()) it = ch.emplace(std::string(name), Channel{}).first;
  return it->second;
}

}  // namespace

Messenger::ListenerId Messenger::AddListener(std::string_view name, Handler handler, const void* owner) {
  ListenerId id = state().nextId++;
  channel(name).listeners.push_back(Listener{id, std::move(handler), owner});
  return id;
}

void Messenger::RemoveListener(std::string_view name, ListenerId id) {
  auto& ch = state().channels;
  auto it = ch.find(name);
  if (it == ch.end()) return;
  for (auto& l : it->second.listeners)
    if (l.id == id) l.removed = true;
  it->second.prune();
}

void Messenger::RemoveListener(std::string_view name, const void* owner) {
  auto& ch = state().channels;
  auto it = ch.find(name);
  // A null owner matches nothing; otherwise it would drop each listener added without an owner.
  if (it == ch.end() || owner == nullptr) return;
  for (auto& l : it->second.listeners)
    if (l.owner == owner) l.removed = true;
  it->second.prune();
}

void Messenger::Broadcast(std::string_view name) {
  auto& ch = state().channels;
  auto it = ch.find(name);
  if (it == ch.end()) return;
  Channel& c = it->second;
  // Walk by index over the listeners present when the broadcast began; the vector may grow
  // (new listeners) during the walk, and removals only mark entries.
  const size_t count = c.listeners.size();
  // A depth rather than a flag: when a handler broadcasts the same name it goes 1, 2, 1, 0, and
  // erasing waits for the outer walk to end.
  ++c.broadcasting;
  for (size_t i = 0; i < count && i < c.listeners.size(); ++i) {
    if (c.listeners[i].removed) continue;
    Handler h = c.listeners[i].handler;  // a copy: the handler may remove itself
    h();
  }
  --c.broadcasting;
  c.prune();
}

void Messenger::MarkAsPermanent(std::string_view name) { state().permanent.emplace(name); }

void Messenger::Cleanup() {
  auto& s = state();
  for (auto& [name, c] : s.channels) {
    if (s.permanent.count(name)) continue;
    for (auto& l : c.listeners) l.removed = true;
    c.prune();
  }
}

void Messenger::Reset() {
  auto& s = state();
  for (auto& [name, c] : s.channels) {
    for (auto& l : c.listeners) l.removed = true;
    c.prune();
  }
  // nextId keeps counting, so a Connection that outlives Reset holds an id no later listener gets.
  s.permanent.clear();
}

size_t Messenger::ListenerCount(std::string_view name) {
  auto& ch = state().channels;
  auto it = ch.find(name);
  if (it == ch.end()) return 0;
  size_t n = 0;
  for (auto& l : it->second.listeners) n += l.removed ? 0 : 1;
  return n;
}

}  // namespace qy
