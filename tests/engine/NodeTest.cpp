/*
 * Checks how a tree of nodes behaves: path lookup, active flags, component hooks, deferred
 * destruction, rectangle layout and sibling order. The hook tests attach a component that writes
 * its calls into the fixture's log, then compare the whole log with an expected sequence, so an
 * extra, missing or misplaced call fails. Nodes that need frames or a root list come from the
 * Engine singleton, which is reset after each test. The last test makes the same random changes to
 * the tree and to plain vectors and compares the two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace qy {
namespace {

// Appends one entry per hook call to a log it does not own. The name goes in front of the hook's,
// so "c." gives "c.create" and two recorders sharing one log can be told apart.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>* log, std::string name = "") : log_(log), name_(std::move(name)) {}
  void onCreate() override { log_->push_back(name_ + "create"); }
  void onEnable() override { log_->push_back(name_ + "enable"); }
  void onStart() override { log_->push_back(name_ + "start"); }
  void onUpdate(float) override { log_->push_back(name_ + "update"); }
  void onDisable() override { log_->push_back(name_ + "disable"); }
  void onDestroy() override { log_->push_back(name_ + "destroy"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

class NodeTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so log still exists for hooks that the reset
  // may set off.
  void TearDown() override { Engine::reset(); }
  std::vector<std::string> log;  // outlives the nodes, whose destroy hooks write to it
};

TEST_F(NodeTest, PathLookupFindsNestedChildrenAndAnswersNoneForMissingOnes) {
  Node root("ViewRoot");
  Node* content = root.createChild("ContentRoot");
  Node* btn = content->createChild("StartGameBtn");
  btn->createChild("Text");

  EXPECT_EQ(root.find("ContentRoot/StartGameBtn"), btn);
  EXPECT_EQ(root.find("ContentRoot/StartGameBtn/Text")->name(), "Text");
  EXPECT_EQ(root.find(""), &root);
  EXPECT_EQ(root.find("/ContentRoot//StartGameBtn/"), btn);  // stray slashes do not matter

  // The last case names a node that exists, but as a grandchild: each path segment matches direct
  // children only.
  struct Case {
    const char* path;
  } missing[] = {{"Nope"}, {"ContentRoot/Nope"}, {"ContentRoot/StartGameBtn/Text/Deeper"}, {"StartGameBtn"}};
  for (const auto& c : missing) EXPECT_EQ(root.find(c.path), nullptr) << c.path;

  // Capture is a global switch. Clearing first keeps older messages from satisfying the check, and
  // EXPECT, unlike ASSERT, goes on after a failure, so capture is still turned off.
  log::setCapture(true);
  log::clearCaptured();
  EXPECT_EQ(root.require("ContentRoot/Missing"), nullptr);
  EXPECT_NE(log::captured().find("ViewRoot has no child ContentRoot/Missing"), std::string::npos);
  log::setCapture(false);
}

TEST_F(NodeTest, ActiveFlagFollowsTheHierarchy) {
  Node root("r");
  Node* a = root.createChild("a");
  Node* b = a->createChild("b");
  a->setActive(false);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(b->activeInHierarchy());
  a->setActive(true);
  EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(NodeTest, HooksRunInEngineOrder) {
  Node* n = Engine::instance().createRoot("n");
  // Create and enable run inside addComponent, before any frame; start waits for the first frame
  // and comes just before its update.
  n->addComponent<Recorder>(&log);
  EXPECT_EQ(log, (std::vector<std::string>{"create", "enable"}));
  Engine::instance().frame(0.1f);
  Engine::instance().frame(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"create", "enable", "start", "update", "update"}));
  // Disable and enable follow the flag at once, and switching back on repeats neither create nor
  // start.
  n->setActive(false);
  Engine::instance().frame(0.1f);  // inactive: no update
  n->setActive(true);
  n->destroy();
  EXPECT_TRUE(n->destroyed());
  EXPECT_EQ(Engine::instance().roots().size(), 1u);  // still there until the frame ends
  Engine::instance().frame(0.1f);
  EXPECT_TRUE(Engine::instance().roots().empty());
  EXPECT_EQ(log, (std::vector<std::string>{"create", "enable", "start", "update", "update", "disable",
                                           "enable", "disable", "destroy"}));
}

TEST_F(NodeTest, NodesDestroyedInOneFrameGoOnceWhicheverOrderTheyWereMarkedIn) {
  Node* root = Engine::instance().createRoot("root");
  Node* parent = root->createChild("parent");
  Node* child = parent->createChild("child");
  child->addComponent<Recorder>(&log, "c.");
  Node* other = root->createChild("other");
  Node* otherChild = other->createChild("otherChild");
  otherChild->addComponent<Recorder>(&log, "o.");
  parent->destroy();  // the parent first, then its child
  child->destroy();
  otherChild->destroy();  // the child first, then its parent
  other->destroy();
  Engine::instance().frame(0.1f);
  EXPECT_EQ(root->childCount(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"c.create", "c.enable", "o.create", "o.enable", "c.disable", "c.destroy",
                                           "o.disable", "o.destroy"}));
}

TEST_F(NodeTest, ComponentOnInactiveNodeIsCreatedWhenFirstActivated) {
  Node* n = Engine::instance().createRoot("n");
  n->setActive(false);
  n->addComponent<Recorder>(&log);
  EXPECT_TRUE(log.empty());
  n->setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"create", "enable"}));
}

TEST_F(NodeTest, SubtreeBuiltByHandFollowsTheActiveFlagOfWhereItIsAttached) {
  // Not yet attached anywhere, the node counts as active, so its component is created and enabled
  // immediately; joining the inactive parent then disables it.
  auto built = std::make_unique<Node>("built");
  built->addComponent<Recorder>(&log, "a.");
  Node* inner = built->createChild("inner");
  Node* parent = Engine::instance().createRoot("parent");
  parent->setActive(false);
  parent->addChild(std::move(built));
  inner->addComponent<Recorder>(&log, "i.");  // under an inactive parent: waits
  EXPECT_EQ(log, (std::vector<std::string>{"a.create", "a.enable", "a.disable"}));
  parent->setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a.create", "a.enable", "a.disable", "a.enable", "i.create", "i.enable"}));
}

TEST_F(NodeTest, RectLayoutPlacesChildrenByAnchorsAndPivot) {
  Node root("canvas");
  root.rect().sizeDelta = {1080, 1920};
  Node* full = root.createChild("full");
  // Anchors at opposite corners stretch the node with its parent, and sizeDelta is added to that
  // size: 1080 - 40 = 1040 wide, with the left edge at -1040 / 2 = -520 from the centre.
  full->rect().anchorMin = {0, 0};
  full->rect().anchorMax = {1, 1};
  full->rect().sizeDelta = {-40, -40};
  Rect r = full->rootRect();
  EXPECT_FLOAT_EQ(r.w, 1040);
  EXPECT_FLOAT_EQ(r.x, -520);

  Node* top = root.createChild("topBar");
  // Both anchors on one point leave sizeDelta as the size itself. The pivot puts the top edge on
  // the parent's, at 1920 / 2 = 960, so y runs from 860 to 960 and holds 900.
  top->rect().anchorMin = {0.5f, 1};
  top->rect().anchorMax = {0.5f, 1};
  top->rect().pivot = {0.5f, 1};
  top->rect().sizeDelta = {200, 100};
  Rect t = top->rootRect();
  EXPECT_FLOAT_EQ(t.y + t.h, 960);
  EXPECT_FLOAT_EQ(t.x, -100);
  EXPECT_TRUE(t.contains({0, 900}));
}

// Pooled objects leave a parent, come back and move to the end all the time: the children stay
// in the order a plain list would give, and every sibling knows its place, through runs of
// changes that leave many empty slots behind.
TEST_F(NodeTest, ChildrenKeepTheOrderOfAPlainListThroughMovesOutBackAndToTheEnd) {
  Node* a = Engine::instance().createRoot("a");
  Node* b = Engine::instance().createRoot("b");
  std::vector<Node*> inA, inB;  // the expected children, in order
  for (int i = 0; i < 60; ++i) inA.push_back(a->createChild('n' + std::to_string(i)));
  // A fixed seed, used without a library distribution, repeats the same sequence on every run.
  std::mt19937 rng(7);
  auto check = [](Node* parent, const std::vector<Node*>& want) {
    ASSERT_EQ(parent->childCount(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(want[i]->parent(), parent);
      ASSERT_EQ(want[i]->siblingIndex(), static_cast<int>(i));
      ASSERT_EQ(parent->child(i), want[i]);
      ASSERT_EQ(parent->children()[i].get(), want[i]);
    }
    // Names are unique across both parents, so lookup by name can only give this very node.
    if (!want.empty()) {
      ASSERT_EQ(parent->find(want.back()->name()), want.back());
    }
  };
  for (int step = 0; step < 3000; ++step) {
    bool fromA = rng() % 2 == 0;
    std::vector<Node*>& from = fromA ? inA : inB;
    std::vector<Node*>& to = fromA ? inB : inA;
    if (from.empty()) continue;
    size_t i = rng() % from.size();
    Node* n = from[i];
    switch (rng() % 4) {
      case 0:  // to the other parent, at its end
        n->setParent(fromA ? b : a);
        from.erase(from.begin() + static_cast<long>(i));
        to.push_back(n);
        break;
      case 1:  // to the end of its siblings
        n->setAsLastSibling();
        from.erase(from.begin() + static_cast<long>(i));
        from.push_back(n);
        break;
      case 2: {  // somewhere in the middle
        size_t at = rng() % from.size();
        // The index is the place after the move: in x, y, z, moving x to 2 gives y, z, x. The
        // model erases first and then inserts to match.
        n->setSiblingIndex(static_cast<int>(at));
        from.erase(from.begin() + static_cast<long>(i));
        from.insert(from.begin() + static_cast<long>(at), n);
        break;
      }
      case 3:  // out and freed
        // Seven draws in eight skip the rest of the step, so the 60 nodes are not used up too
        // early.
        if (rng() % 8) continue;
        // Detaching hands over ownership and the reset frees the node, so n must not be used
        // afterwards; the model drops it by index.
        n->parent()->detachChild(n).reset();
        from.erase(from.begin() + static_cast<long>(i));
        break;
    }
    if (step % 97 == 0) {
      SCOPED_TRACE(step);
      check(a, inA);
      check(b, inB);
    }
  }
  check(a, inA);
  check(b, inB);
  EXPECT_EQ(a->detachChild(b), nullptr);  // not a child of a
}

}  // namespace
}  // namespace qy
