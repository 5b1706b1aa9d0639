#include "engine/Engine.h"

#include <algorithm>
#include <utility>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Messenger.h"

namespace qy {

namespace {
Engine* g_engine = nullptr;
}

Engine& Engine::instance() {
  if (!g_engine) g_engine = new Engine();
  return *g_engine;
}

void Engine::reset() {
  if (!g_engine) return;
  Engine* e = g_engine;
  for (auto& t : e->tops_) t.node->destroyNow();
  e->routines_.clear();
  e->newRoutines_.clear();
  e->tops_.clear();
  e->toDestroy_.clear();
  delete e;
  g_engine = nullptr;
  Node::markFrameTreeChanged();
}

Node* Engine::createRoot(std::string name) { return addRoot(std::make_unique<Node>(std::move(name))); }

Node* Engine::addRoot(std::unique_ptr<Node> node) {
  Node* raw = node.get();
  tops_.push_back(TopLevel{std::move(node), false});
  Node::markFrameTreeChanged();
  raw->onActivationChanged();
  return raw;
}

Node* Engine::findRoot(std::string_view name) const {
  for (auto& t : tops_)
    if (t.node->name() == name && !t.node->destroyed()) return t.node.get();
  return nullptr;
}

void Engine::dontDestroyOnLoad(Node* node) {
  if (!node) return;
  Node* r = node->root();
  for (auto& t : tops_)
    if (t.node.get() == r) t.persistent = true;
  Node::markFrameTreeChanged();  // persistent top-level nodes come first
}

bool Engine::isPersistent(const Node* root) const {
  for (auto& t : tops_)
    if (t.node.get() == root) return t.persistent;
  return false;
}

std::vector<Node*> Engine::roots() const {
  std::vector<Node*> out;
  out.reserve(tops_.size());
  for (auto& t : tops_)
    if (t.persistent) out.push_back(t.node.get());
  for (auto& t : tops_)
    if (!t.persistent) out.push_back(t.node.get());
  return out;
}

Node* Engine::findPath(std::string_view path) const {
  size_t slash = path.find('/');
  Node* r = findRoot(path.substr(0, slash));
  if (!r || slash == std::string_view::npos) return r;
  return r->find(NodePath(path.substr(slash + 1)));
}

void Engine::registerScene(int index, SceneBuilder builder) {
  for (auto& s : scenes_) {
    if (s.first == index) {
      s.second = std::move(builder);
      return;
    }
  }
  scenes_.emplace_back(index, std::move(builder));
}

void Engine::activateScene(int index) {
  // Everything not marked to survive goes; so do the listeners of non-permanent events.
  std::vector<Node*> doomed;
  for (auto& t : tops_)
    if (!t.persistent) doomed.push_back(t.node.get());
  for (Node* n : doomed) n->destroyNow();
  std::erase_if(tops_, [](const TopLevel& t) { return !t.persistent; });
  std::erase_if(toDestroy_, [this](Node* n) {
    Node* r = n->root();
    return std::none_of(tops_.begin(), tops_.end(), [r](const TopLevel& t) { return t.node.get() == r; });
  });
  Messenger::Cleanup();
  currentScene_ = index;
  for (auto& s : scenes_) {
    if (s.first == index) {
      if (s.second) s.second(*this);
      return;
    }
  }
  log::error("scene " + std::to_string(index) + " is not registered; it loads empty");
}

void Engine::loadScene(int index) {
  if (walkingComponents_) {
    sceneAfterWalk_ = index;
    return;
  }
  activateScene(index);
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(int index, bool allowActivation) {
  pendingLoad_ = std::make_shared<SceneLoad>();
  pendingLoad_->scene = index;
  pendingLoad_->allowSceneActivation = allowActivation;
  pendingLoadFrames_ = 0;
  return pendingLoad_;
}

void Engine::startRoutine(Routine routine, Node* owner) {
  // Like a coroutine started in a frame: it runs at once up to its first wait.
  routine.tick(0.f);
  if (!routine.done()) newRoutines_.push_back(RunningRoutine{std::move(routine), owner, false});
}

void Engine::stopRoutines(Node* owner) {
  if (!owner) return;
  auto owned = [owner](const RunningRoutine& r) { return r.owner == owner; };
  // Routines being resumed right now finish their step; they are dropped when it ends.
  for (auto& r : routines_)
    if (r.owner == owner) r.stopped = true;
  std::erase_if(newRoutines_, owned);
}

int Engine::addFrameCallback(FrameCallback cb) {
  int id = nextCallbackId_++;
  frameCallbacks_.push_back(std::make_unique<FrameCallbackEntry>(FrameCallbackEntry{id, std::move(cb)}));
  return id;
}

void Engine::removeFrameCallback(int id) {
  // Marked only: the callback may be the one running; it goes after the frame's callbacks.
  for (auto& e : frameCallbacks_)
    if (e->id == id) e->removed = true;
}

void Engine::scheduleDestroy(Node* node) { toDestroy_.push_back(node); }

void Engine::collectFrameComponents(Node* node) {
  if (!node->active_ || node->destroyed_) return;
  for (auto& c : node->components_)
    if (c->live_ && c->frameHook_) frameComponents_.push_back(c.get());
  for (Node* ch : node->frameChildren()) collectFrameComponents(ch);
}

void Engine::frame(float delta) {
  clock_.deltaTime = delta;
  clock_.time += delta;
  ++clock_.frameCount;

  // A scene load in progress: read on the first frame, activated once allowed.
  if (pendingLoad_) {
    auto load = pendingLoad_;
    if (pendingLoadFrames_++ == 0) {
      load->progress = 0.9f;
    } else if (load->allowSceneActivation) {
      pendingLoad_.reset();
      activateScene(load->scene);
      load->progress = 1.f;
      load->isDone = true;
    }
  }

  // Component hooks over the list taken before the first runs: the hooks may change the tree.
  // The list is walked again only after a change; persistent top-level nodes come first, as
  // roots() orders them.
  if (Node::takeFrameTreeChanged()) {
    frameComponents_.clear();
    for (auto& t : tops_)
      if (t.persistent && t.node->frameCount_ > 0) collectFrameComponents(t.node.get());
    for (auto& t : tops_)
      if (!t.persistent && t.node->frameCount_ > 0) collectFrameComponents(t.node.get());
  }
  walkingComponents_ = true;
  for (size_t i = 0; i < frameComponents_.size(); ++i) {
    Component* c = frameComponents_[i];
    if (!c->live_ || c->node_->destroyed_) continue;
    if (!c->started_) {
      c->started_ = true;
      c->onStart();
      if (!c->live_ || c->node_->destroyed_) continue;
    }
    c->onUpdate(delta);
  }
  walkingComponents_ = false;
  if (auto scene = std::exchange(sceneAfterWalk_, std::nullopt)) activateScene(*scene);

  for (size_t i = 0; i < frameCallbacks_.size(); ++i) {
    FrameCallbackEntry* e = frameCallbacks_[i].get();
    if (!e->removed && e->fn) e->fn(delta);
  }
  std::erase_if(frameCallbacks_, [](const auto& e) { return e->removed; });

  // Routines: those started during the last frame join now.
  for (auto& r : newRoutines_) routines_.push_back(std::move(r));
  newRoutines_.clear();
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].stopped) continue;
    routines_[i].routine.tick(delta);
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return r.routine.done() || r.stopped; });

  flushDestroyed();
}

void Engine::flushDestroyed() {
  while (!toDestroy_.empty()) {
    std::vector<Node*> batch;
    batch.swap(toDestroy_);
    // A node under another marked one goes with it. Decided before anything is freed: the
    // batch may name a child after its parent. Every marked node is in the batch, so a
    // marked ancestor is one of the batch.
    std::erase_if(batch, [](Node* n) {
      for (Node* p = n->parent(); p; p = p->parent())
        if (p->destroyed()) return true;
      return false;
    });
    for (Node* n : batch) {
      n->destroyNow();
      if (Node* p = n->parent()) {
        p->detachChild(n);  // frees it
      } else {
        std::erase_if(tops_, [n](const TopLevel& t) { return t.node.get() == n; });
      }
    }
  }
}

}  // namespace qy
