#pragma once
// The running world: the top-level nodes of the loaded scene and those kept across scene
// loads, the frame step that runs component hooks and routines, scene loading by number and
// the frame clock. One instance per process (Engine::instance()); tests reset it.
//
// Frame order: component start and update hooks (in tree order, top-level nodes in creation
// order), then the frame callbacks (input, transports), then routines, then the nodes marked
// for destruction are destroyed.
//
// The component hooks run over the components that were enabled on active nodes when the
// frame began: one enabled, added or moved into an active subtree during the walk first runs
// the next frame; one disabled or destroyed during it is skipped from then on; a node moved
// during it keeps its place until the walk ends. The list is taken again only after the tree
// changed, visiting only the nodes on the way to components with a frame hook: static nodes
// cost a frame nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/Routine.h"

namespace qy {

// The state of an asynchronous scene load, as a loading routine watches it.
struct SceneLoad {
  int scene = -1;
  float progress = 0.f;              // reaches 0.9 when loaded and waiting for activation
  bool allowSceneActivation = true;  // when false, the load stops at 0.9
  bool isDone = false;
};

struct FrameClock {
  float deltaTime = 0.f;   // seconds of the current frame
  double time = 0.0;       // seconds of frame time since the engine started
  long long frameCount = 0;
};

class Engine {
 public:
  static Engine& instance();
  // Destroys every node and forgets scenes, routines and callbacks (tests).
  static void reset();

  // --- nodes ---
  // A new top-level node of the current scene.
  Node* createRoot(std::string name);
  Node* addRoot(std::unique_ptr<Node> node);
  Node* findRoot(std::string_view name) const;
  // Marks the top-level node above `node` to survive scene loads.
  void dontDestroyOnLoad(Node* node);
  bool isPersistent(const Node* root) const;
  std::vector<Node*> roots() const;
  // The first component of type T on any node (persistent ones first).
  template <class T>
  T* findComponent() const {
    for (Node* r : roots())
      if (auto* t = r->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  // Looks a node up by a path whose first part names a top-level node.
  Node* findPath(std::string_view path) const;

  // --- scenes ---
  using SceneBuilder = std::function<void(Engine&)>;
  void registerScene(int index, SceneBuilder builder);
  // Replaces the loaded scene at once; asked for from a component's start or update hook, as
  // soon as the frame's component hooks have run (the walk holds the old scene's components).
  void loadScene(int index);
  // Starts an asynchronous load: the scene is read over the next frame, then waits at 0.9
  // while activation is held back; once allowed it activates on the following frame.
  std::shared_ptr<SceneLoad> loadSceneAsync(int index, bool allowActivation);
  int currentScene() const { return currentScene_; }

  // --- routines ---
  // Runs `routine` from the next frame on; it ends early when `owner` (if any) is destroyed.
  void startRoutine(Routine routine, Node* owner = nullptr);
  void stopRoutines(Node* owner);
  size_t routineCount() const { return routines_.size(); }

  // --- frame ---
  using FrameCallback = std::function<void(float delta)>;
  // A callback run every frame after the component updates; returns an id for removal.
  int addFrameCallback(FrameCallback cb);
  void removeFrameCallback(int id);
  void frame(float delta);
  const FrameClock& clock() const { return clock_; }

  // Called by Node::destroy.
  void scheduleDestroy(Node* node);

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  Engine() = default;
  struct TopLevel {
    std::unique_ptr<Node> node;
    bool persistent = false;
  };
  struct RunningRoutine {
    Routine routine;
    Node* owner;
    bool stopped = false;  // its owner went; it is dropped after the frame's walk
  };
  void activateScene(int index);
  void flushDestroyed();
  void collectFrameComponents(Node* node);

  friend class Node;
  std::vector<TopLevel> tops_;
  std::vector<std::pair<int, SceneBuilder>> scenes_;
  std::vector<RunningRoutine> routines_;
  std::vector<RunningRoutine> newRoutines_;
  // The components whose hooks a frame runs, in tree order; taken again after a change to the
  // tree, its storage kept.
  std::vector<class Component*> frameComponents_;
  // Each callback in its own allocation: one may add another, or remove itself, while it runs.
  struct FrameCallbackEntry {
    int id;
    FrameCallback fn;
    bool removed = false;
  };
  std::vector<std::unique_ptr<FrameCallbackEntry>> frameCallbacks_;
  int nextCallbackId_ = 1;
  std::vector<Node*> toDestroy_;
  std::shared_ptr<SceneLoad> pendingLoad_;
  int pendingLoadFrames_ = 0;
  int currentScene_ = -1;
  bool walkingComponents_ = false;
  std::optional<int> sceneAfterWalk_;  // a scene load asked for during the walk
  FrameClock clock_;
  bool quitRequested_ = false;
};

}  // namespace qy
