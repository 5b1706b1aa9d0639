/*
 * Checks the engine's scene loading, its frame-driven routines, the two kinds of singleton and the
 * messenger. Scene tests register builder functions under a number, load by that number and look
 * at which root nodes remain; routine tests advance time by calling frame with a step. Engine and
 * messenger are shared by the whole process, so they are reset after each scene test, and the
 * messenger test resets its own.
 */
#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "engine/Engine.h"
#include "engine/Messenger.h"
#include "engine/Routine.h"

namespace qy {
namespace {

// Counts Init calls, which the first access is expected to make exactly once; the node it creates
// hangs under Boot and so survives a scene change.
class Service : public MonoSingleton<Service> {
 public:
  void Init() override { ++inits; }
  int inits = 0;
};

// The counterpart without a node: access creates it but does not call Init, so the caller has to.
class Plain : public Singleton<Plain> {
 public:
  void Init() override { ++inits; }
  int inits = 0;
};

class SceneTest : public ::testing::Test {
 protected:
  // Listeners and scene builders capture local variables of the test by reference, so they must be
  // gone before another test broadcasts or loads.
  void TearDown() override {
    Engine::reset();
    Messenger::Reset();
  }
};

TEST_F(SceneTest, SceneLoadKeepsBootAndDropsNonPermanentListeners) {
  Engine& e = Engine::instance();
  int scene1Built = 0;
  e.registerScene(0, [](Engine& en) { en.createRoot("StartScene"); });
  e.registerScene(1, [&](Engine& en) {
    ++scene1Built;
    en.createRoot("LobbyScene");
  });
  e.loadScene(0);
  Service& svc = Service::Instance();
  EXPECT_EQ(svc.inits, 1);
  EXPECT_EQ(svc.node()->name(), "Service");
  EXPECT_EQ(svc.node()->parent()->name(), "Boot");
  Node* ui = e.createRoot("UIRoot");
  // Without this the root would be dropped by the next scene load, as StartScene is.
  e.dontDestroyOnLoad(ui);

  int saves = 0, refreshes = 0;
  // Permanence belongs to the event name and not to one listener: the load keeps what listens to
  // this name and removes the listeners of OnUILobbyRefresh.
  Messenger::MarkAsPermanent("OnSavePlayerData");
  Messenger::AddListener("OnSavePlayerData", [&] { ++saves; });
  Messenger::AddListener("OnUILobbyRefresh", [&] { ++refreshes; });

  e.loadScene(1);
  EXPECT_EQ(scene1Built, 1);
  EXPECT_NE(e.findRoot("Boot"), nullptr);
  EXPECT_NE(e.findRoot("UIRoot"), nullptr);
  EXPECT_EQ(e.findRoot("StartScene"), nullptr);
  EXPECT_NE(e.findRoot("LobbyScene"), nullptr);
  EXPECT_EQ(&Service::Instance(), &svc);  // the same service, not made again
  EXPECT_EQ(svc.inits, 1);

  Messenger::Broadcast("OnSavePlayerData");
  Messenger::Broadcast("OnUILobbyRefresh");
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(refreshes, 0);
}

TEST_F(SceneTest, PlainSingletonIsCreatedOnAccessWithoutInit) {
  // Starts from no instance, so the count of 0 below belongs to a fresh object.
  Plain::Release();
  EXPECT_EQ(Plain::Instance().inits, 0);
  Plain::Instance().Init();
  EXPECT_EQ(Plain::Instance().inits, 1);
  Plain::Release();
  EXPECT_EQ(Plain::Instance().inits, 0);
  Plain::Release();
}

// Loads scene 1 without letting it activate, looks at it every half second and allows activation
// once progress reaches 0.9, where the load waits. The arguments are references kept across
// frames, so the engine and the list must outlive the routine.
Routine switchScene(Engine& e, std::vector<std::string>& steps) {
  steps.push_back("begin");
  auto load = e.loadSceneAsync(1, false);
  while (true) {
    if (load->isDone) break;
    co_await WaitSeconds{0.5f};
    if (load->progress >= 0.9f) load->allowSceneActivation = true;
    if (load->isDone) break;
  }
  // One more frame passes after the load is done, so "entered" is recorded in a later frame than
  // the activation.
  co_await NextFrame{};
  steps.push_back("entered");
}

TEST_F(SceneTest, AsyncLoadWaitsForActivationAndRoutineResumesAcrossFrames) {
  Engine& e = Engine::instance();
  e.registerScene(1, [](Engine& en) { en.createRoot("Lobby"); });
  std::vector<std::string> steps;
  // The owner must survive the scene change, since a routine ends with its owner; the boot node
  // does.
  Node* owner = bootNode();
  e.startRoutine(switchScene(e, steps), owner);
  // The routine runs up to its first wait inside startRoutine, so "begin" is there before any
  // frame.
  EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
  float t = 0;
  // The limit of 5 s ends the loop if the load never finishes, and the check after it then fails
  // instead of the test hanging.
  while (steps.size() < 2 && t < 5.f) {
    e.frame(0.1f);
    t += 0.1f;
  }
  EXPECT_EQ(steps.back(), "entered");
  EXPECT_NE(e.findRoot("Lobby"), nullptr);
  EXPECT_GE(t, 0.5f);  // it waited at 0.9 until the routine allowed activation
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(SceneTest, RoutineEndsWithItsOwner) {
  Engine& e = Engine::instance();
  int ticks = 0;
  Node* owner = e.createRoot("Owner");
  // The counter is passed as a parameter and not captured, because a coroutine lambda's captures
  // live in the lambda object and not in the coroutine's own frame.
  auto forever = [](int& n) -> Routine {
    while (true) {
      ++n;
      co_await NextFrame{};
    }
  };
  e.startRoutine(forever(ticks), owner);
  e.frame(0.1f);
  e.frame(0.1f);
  int seen = ticks;
  owner->destroy();
  e.frame(0.1f);
  e.frame(0.1f);
  // One more tick is tolerated in the frame after the destroy, but the second frame must not add
  // another.
  EXPECT_LE(ticks, seen + 1);
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST(MessengerTest, ListenersMayChangeDuringABroadcast) {
  Messenger::Reset();
  std::vector<std::string> calls;
  // Captured by reference because the id exists only after the second AddListener below; the first
  // listener reads it during the broadcast, when it is set.
  Messenger::ListenerId second = 0;
  Messenger::AddListener("E", [&] {
    calls.push_back("first");
    Messenger::RemoveListener("E", second);  // removed before its turn: not called
    Messenger::AddListener("E", [&] { calls.push_back("added"); });
  });
  second = Messenger::AddListener("E", [&] { calls.push_back("second"); });
  Messenger::ListenerId self = 0;
  self = Messenger::AddListener("E", [&] {
    calls.push_back("self");
    Messenger::RemoveListener("E", self);  // removes itself while running
  });
  Messenger::Broadcast("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
  calls.clear();
  // The listener added in the first broadcast has its turn now. The first listener adds yet
  // another one and removes second again, which is already gone and does no harm.
  Messenger::Broadcast("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
  Messenger::Broadcast("NoListeners");  // no error
  {
    int n = 0;
    // The connection removes its listener when the block ends, before n, which the listener refers
    // to, goes out of scope.
    Connection c("F", [&] { ++n; });
    Messenger::Broadcast("F");
    EXPECT_EQ(n, 1);
  }
  EXPECT_EQ(Messenger::ListenerCount("F"), 0u);
  Messenger::Reset();
}

}  // namespace
}  // namespace qy
