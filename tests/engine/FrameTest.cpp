// The engine's frame walk: which components' frame hooks run and in which order, as the tree
// changes between frames and while the walk itself runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace qy {
namespace {

using Names = std::vector<std::string>;

// Writes its name to the log on each update; `action`, when set, runs once inside the next.
class Ticker : public Component {
 public:
  Ticker(Names* log, std::string name) : log_(log), name_(std::move(name)) {}
  void onUpdate(float) override {
    log_->push_back(name_);
    // The name is logged before the action runs, so a ticker that disables itself or destroys its
    // node still shows in that frame. The exchange empties `action` first and calls the old
    // function from a temporary, so the callable being run does not live in the component it may
    // be tearing down.
    if (action) std::exchange(action, nullptr)();
  }
  const std::string& name() const { return name_; }
  std::function<void()> action;

 private:
  Names* log_;
  std::string name_;
};

// No frame hooks at all, like a label or an image.
class Plain : public Component {};

class StartOnly : public Component {
 public:
  void onStart() override { ++starts; }
  int starts = 0;
};

// Runs `action` once, when it is first enabled.
class OnEnable : public Component {
 public:
  explicit OnEnable(std::function<void()> action) : action_(std::move(action)) {}
  void onEnable() override {
    // Emptied before the call, so enabling the component again does not run the action twice.
    if (action_) std::exchange(action_, nullptr)();
  }

 private:
  std::function<void()> action_;
};

class FrameTest : public ::testing::Test {
 protected:
  // The engine is one shared instance, so without this the roots of one test would be walked in
  // the next. It runs while `log` still exists.
  void TearDown() override { Engine::reset(); }

 public:
  // Public because the change table below calls it through a FrameTest reference, which a derived
  // test class may not do with a protected member.
  Ticker* ticker(Node* n, std::string name) { return n->addComponent<Ticker>(&log, std::move(name)); }
  // Runs one frame and answers the tickers that updated in it, in order.
  Names frame() {
    log.clear();
    Engine::instance().frame(0.1f);
    return log;
  }
  Names log;  // outlives the nodes
};

TEST_F(FrameTest, HooksRunInTreeOrderPersistentNodesFirstAndFollowMovesAndReordering) {
  Engine& e = Engine::instance();
  Node* scene = e.createRoot("Scene");
  Node* boot = e.createRoot("Boot");
  e.dontDestroyOnLoad(boot);
  Node* a = scene->createChild("a");
  scene->createChild("label")->addComponent<Plain>();
  Node* b = scene->createChild("b");
  Node* a1 = a->createChild("a1");
  // Attached out of tree order on purpose.
  ticker(a1, "a1");
  ticker(b, "b");
  ticker(scene, "scene");
  ticker(a, "a");
  a->addComponent<Plain>();
  ticker(a, "a'");
  ticker(boot, "boot");

  // A node's own components run before its children, in the order attached: a, then a', then a1.
  // The label's Plain leaves no trace.
  EXPECT_EQ(frame(), (Names{"boot", "scene", "a", "a'", "a1", "b"}));
  b->setSiblingIndex(0);
  EXPECT_EQ(frame(), (Names{"boot", "scene", "b", "a", "a'", "a1"}));
  a1->setParent(b);
  EXPECT_EQ(frame(), (Names{"boot", "scene", "b", "a1", "a", "a'"}));
  b->setParent(nullptr);  // a top-level node after the others
  EXPECT_EQ(frame(), (Names{"boot", "scene", "a", "a'", "b", "a1"}));
  b->setParent(boot);
  EXPECT_EQ(frame(), (Names{"boot", "b", "a1", "scene", "a", "a'"}));
}

TEST_F(FrameTest, SwitchedOffSiblingsComeBackInTheirPlaceAndInactiveParentsHoldTheirSubtree) {
  Node* map = Engine::instance().createRoot("Map");
  std::vector<Node*> units;
  for (int i = 0; i < 5; ++i) {
    // Tiles without hooks sit between the units, so a unit's sibling index (1, 3, 5, 7, 9) differs
    // from its place among the tickers (0 to 4). A frame that mixed up the two would put a
    // returning unit in the wrong place.
    map->createChild("tile")->addComponent<Plain>();
    units.push_back(map->createChild("unit"));
    ticker(units.back(), 'u' + std::to_string(i));
  }
  Node* hidden = map->createChild("hidden");
  hidden->setActive(false);
  ticker(hidden->createChild("deep"), "deep");

  EXPECT_EQ(frame(), (Names{"u0", "u1", "u2", "u3", "u4"}));
  units[2]->setActive(false);
  units[0]->setActive(false);
  EXPECT_EQ(frame(), (Names{"u1", "u3", "u4"}));
  // u2 returns while u0 is still off, so its place has to be found among the neighbours that are
  // on now: after u1 and before u3.
  units[2]->setActive(true);
  EXPECT_EQ(frame(), (Names{"u1", "u2", "u3", "u4"}));
  units[0]->setActive(true);
  auto built = std::make_unique<Node>("built");  // a subtree made apart, like a template
  ticker(built.get(), "built");
  hidden->addChild(std::move(built));
  EXPECT_EQ(frame(), (Names{"u0", "u1", "u2", "u3", "u4"}));
  hidden->setActive(true);
  EXPECT_EQ(frame(), (Names{"u0", "u1", "u2", "u3", "u4", "deep", "built"}));
  map->setActive(false);
  EXPECT_EQ(frame(), Names{});
}

// Tree for the changes made inside an update:
//   r ── F (first: makes the change) ── L (later) ── LC (child)
//     ├─ O (off: disabled) ── H (hidden: inactive node) ── S (no components)
struct WalkTree {
  Node *f, *l, *lc, *o, *h, *s;
  Ticker *first, *later, *off;
};

TEST_F(FrameTest, ChangesInsideAnUpdateTakeEffectAsTheEnginePromises) {
  struct Case {
    const char* what;
    std::function<void(WalkTree&, FrameTest&)> change;
    // `thisFrame` is what runs in the frame whose first update makes the change, `nextFrame` what
    // runs in the one after. What is switched off or destroyed drops out at once if the walk has
    // not reached it yet. What is added, switched on or moved leaves the running walk as it was
    // and counts from the next frame: enabling `off` gives first, later, child now and first,
    // later, child, off afterwards.
    Names thisFrame, nextFrame;
  } cases[] = {
      {"disable a later component", [](WalkTree& t, FrameTest&) { t.later->setEnabled(false); },
       {"first", "child"}, {"first", "child"}},
      {"deactivate a later node and its subtree", [](WalkTree& t, FrameTest&) { t.l->setActive(false); },
       {"first"}, {"first"}},
      {"destroy a later node", [](WalkTree& t, FrameTest&) { t.lc->destroy(); },
       {"first", "later"}, {"first", "later"}},
      {"destroy its own node", [](WalkTree& t, FrameTest&) { t.f->destroy(); },
       {"first", "later", "child"}, {"later", "child"}},
      {"disable itself", [](WalkTree& t, FrameTest&) { t.first->setEnabled(false); },
       {"first", "later", "child"}, {"later", "child"}},
      {"enable a later component", [](WalkTree& t, FrameTest&) { t.off->setEnabled(true); },
       {"first", "later", "child"}, {"first", "later", "child", "off"}},
      {"activate a later node", [](WalkTree& t, FrameTest&) { t.h->setActive(true); },
       {"first", "later", "child"}, {"first", "later", "child", "hidden"}},
      {"add a component", [](WalkTree& t, FrameTest& f) { f.ticker(t.s, "new"); },
       {"first", "later", "child"}, {"first", "later", "child", "new"}},
      {"move a later node before itself", [](WalkTree& t, FrameTest&) { t.lc->setParent(t.f); },
       {"first", "later", "child"}, {"first", "child", "later"}},
      {"reorder its siblings", [](WalkTree& t, FrameTest&) { t.l->setSiblingIndex(0); },
       {"first", "later", "child"}, {"later", "child", "first"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* r = Engine::instance().createRoot("r");
    WalkTree t{};
    t.f = r->createChild("F");
    t.l = r->createChild("L");
    t.lc = t.l->createChild("LC");
    t.o = r->createChild("O");
    t.h = r->createChild("H");
    t.s = r->createChild("S");
    t.h->setActive(false);
    t.first = ticker(t.f, "first");
    t.later = ticker(t.l, "later");
    ticker(t.lc, "child");
    t.off = ticker(t.o, "off");
    t.off->setEnabled(false);
    ticker(t.h, "hidden");

    EXPECT_EQ(frame(), (Names{"first", "later", "child"}));
    // Armed for the next update of `first`, which leads the walk, so the other tickers are still
    // ahead when the change happens. The references stay valid because both frames run inside this
    // loop pass.
    t.first->action = [&] { c.change(t, *this); };
    EXPECT_EQ(frame(), c.thisFrame);
    EXPECT_EQ(frame(), c.nextFrame);
    Engine::reset();
  }
}

TEST_F(FrameTest, ASceneLoadAskedForInsideAnUpdateReplacesTheSceneOnceTheWalkEnds) {
  Engine& e = Engine::instance();
  e.registerScene(1, [this](Engine& en) {
    Node* lobby = en.createRoot("Lobby");
    ticker(lobby, "lobby");
  });
  Node* boot = e.createRoot("Boot");
  e.dontDestroyOnLoad(boot);
  Ticker* loader = ticker(boot, "boot");
  Node* start = e.createRoot("Start");
  ticker(start, "start");
  ticker(start->createChild("button"), "button");

  // The load is asked for by the first update of the walk. Start and button still run in that
  // frame, and by the time frame() returns the scene number has changed and Start is gone. Boot
  // stays, being persistent.
  loader->action = [&e] { e.loadScene(1); };
  EXPECT_EQ(frame(), (Names{"boot", "start", "button"}));
  EXPECT_EQ(e.currentScene(), 1);
  EXPECT_EQ(e.findRoot("Start"), nullptr);
  EXPECT_EQ(frame(), (Names{"boot", "lobby"}));
}

TEST_F(FrameTest, ComponentsWithoutAnUpdateHookStillStartOnceWhenFirstLive) {
  Node* n = Engine::instance().createRoot("n");
  auto* early = n->addComponent<StartOnly>();
  n->addComponent<Plain>();
  ticker(n, "t");
  auto* late = n->addComponent<StartOnly>();
  late->setEnabled(false);

  EXPECT_EQ(frame(), Names{"t"});
  EXPECT_EQ(frame(), Names{"t"});
  EXPECT_EQ(early->starts, 1);
  EXPECT_EQ(late->starts, 0);
  early->setEnabled(false);
  late->setEnabled(true);
  frame();
  // Enabling an already started component again must not repeat its start: `early` stays at 1.
  // `late` was first live in the frame above, and the second frame does not start it again.
  early->setEnabled(true);
  EXPECT_EQ(frame(), Names{"t"});
  EXPECT_EQ(early->starts, 1);
  EXPECT_EQ(late->starts, 1);
}

TEST_F(FrameTest, ADetachedSubtreeStopsAndMayBeFreedBetweenFrames) {
  Node* root = Engine::instance().createRoot("root");
  Node* a = root->createChild("a");
  ticker(a, "a");
  ticker(a->createChild("a1"), "a1");
  ticker(root->createChild("b"), "b");
  EXPECT_EQ(frame(), (Names{"a", "a1", "b"}));

  std::unique_ptr<Node> held = root->detachChild(a);
  EXPECT_EQ(frame(), Names{"b"});
  root->addChild(std::move(held));
  EXPECT_EQ(frame(), (Names{"b", "a", "a1"}));
  // Frees the nodes at once, with no frame in between, and `a` dangles from here on. The next
  // frame would touch freed memory if the walk still held their components.
  root->detachChild(a).reset();
  EXPECT_EQ(frame(), Names{"b"});
}

TEST_F(FrameTest, HooksThatChangeTheTreeWhileASubtreeWakesLeaveTheFrameRight) {
  Engine& e = Engine::instance();
  Node* root = e.createRoot("root");
  ticker(root, "r");
  Node* elsewhere = e.createRoot("elsewhere");

  // Built with the creation hooks held, as a template is, then woken by attaching it.
  Node::holdCreationHooks(true);
  auto tree = std::make_unique<Node>("tree");
  ticker(tree.get(), "a");
  Ticker* b = ticker(tree.get(), "b");
  Node* kid = tree->createChild("kid");
  ticker(kid, "kid");
  Node* gone = tree->createChild("gone");
  ticker(gone, "gone");
  // Runs in the middle of the wake-up that attaching sets off, and disturbs the very subtree being
  // woken: one component disabled, one child moved to another root, one child destroyed. It works
  // through b, kid and gone rather than `tree`, which has been moved from by then.
  tree->addComponent<OnEnable>([&] {
    b->setEnabled(false);
    kid->setParent(elsewhere);
    gone->destroy();
  });
  Node::holdCreationHooks(false);
  root->addChild(std::move(tree));

  EXPECT_EQ(frame(), (Names{"r", "a", "kid"}));
  b->setEnabled(true);
  EXPECT_EQ(frame(), (Names{"r", "a", "b", "kid"}));
}

// The frame against a plain walk of the whole tree (the components enabled on active nodes, in
// tree order) after each run of random changes.
TEST_F(FrameTest, FrameMatchesAFullWalkOfTheTreeAfterRandomChanges) {
  Engine& e = Engine::instance();
  std::mt19937 rng(20261224);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  int nextName = 0;
  auto name = [&] { return 't' + std::to_string(nextName++); };

  std::function<void(Node*, std::vector<Node*>&)> all = [&](Node* n, std::vector<Node*>& out) {
    out.push_back(n);
    for (auto& c : n->children()) all(c.get(), out);
  };
  // The reference order, recomputed from the tree alone: own components, then children, with the
  // whole subtree skipped below an inactive or destroyed node.
  std::function<void(Node*, Names&)> expected = [&](Node* n, Names& out) {
    if (!n->activeSelf() || n->destroyed()) return;
    for (auto& c : n->components())
      if (auto* t = dynamic_cast<Ticker*>(c.get()); t && t->isActiveAndEnabled()) out.push_back(t->name());
    for (auto& c : n->children()) expected(c.get(), out);
  };
  std::function<bool(const Node*)> holdsDestroyed = [&](const Node* n) {
    if (n->destroyed()) return true;
    for (auto& c : n->children())
      if (holdsDestroyed(c.get())) return true;
    return false;
  };

  ticker(e.createRoot("root"), name());
  for (int step = 0; step < 600; ++step) {
    std::vector<Node*> nodes;
    for (Node* r : e.roots()) all(r, nodes);
    // pick() divides by the size, so the list must not be empty, and the random destroys can take
    // the last root away.
    if (nodes.empty()) nodes.push_back(e.createRoot("root"));
    Node* n = nodes[pick(nodes.size())];
    Node* other = nodes[pick(nodes.size())];
    // Above 40 nodes the step is forced to destroy, which holds the tree's growth down; otherwise
    // one of the ten cases is drawn.
    switch (nodes.size() > 40 ? 6 : pick(10)) {
      case 0: {
        Node* c = n->createChild("c");
        if (rng() % 3) ticker(c, name());
        else c->addComponent<Plain>();
        break;
      }
      case 1:
        ticker(n, name());
        break;
      case 2:
        n->setActive(!n->activeSelf());
        break;
      case 3:
        for (auto& c : n->components()) c->setEnabled(rng() % 2 == 0);
        break;
      case 4:
        n->setSiblingIndex(static_cast<int>(pick(4)));
        break;
      case 5:
        // One time in four the node is sent to the top level. `other` can be n itself or a node
        // below it; the expected order is read from the tree afterwards, so it holds whatever
        // setParent makes of that.
        n->setParent(rng() % 4 ? other : nullptr);
        break;
      case 6:
        n->destroy();
        break;
      case 7:
        e.dontDestroyOnLoad(n);
        break;
      case 8: {
        auto built = std::make_unique<Node>("built");
        ticker(built.get(), name());
        ticker(built->createChild("inner"), name());
        if (rng() % 2) built->setActive(false);
        n->addChild(std::move(built));
        break;
      }
      case 9:
        if (n->parent() && !holdsDestroyed(n)) n->parent()->detachChild(n).reset();
        break;
    }
    // Two steps in three go on without a frame, so several changes pile up before the order is
    // compared.
    if (rng() % 3) continue;
    Names want;
    for (Node* r : e.roots()) expected(r, want);
    ASSERT_EQ(frame(), want) << "step " << step;
  }
}

}  // namespace
}  // namespace qy
