// The engine's frame step over a tree of static nodes (each with a component that has no frame
// hook, like a label or an image) holding a fixed number of components that update every
// frame (100; 1,000 for the last case), spread through the tree. Goal: the frame's cost does
// not grow with the static node count, and a frame in which nothing changes allocates nothing.
//
// Each benchmark reports `allocs_per_frame`, counted by the replaced global operator new over
// frames run after the timed loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/Component.h"
#include "engine/Engine.h"

namespace {

using namespace qy;

constexpr float kFrame = 1.f / 30.f;

class StaticPart : public Component {};

class Ticker : public Component {
 public:
  void onUpdate(float delta) override {
    elapsed_ += delta;
    benchmark::DoNotOptimize(elapsed_);
  }

 private:
  float elapsed_ = 0.f;
};

// `count` static nodes, eight children to a node, breadth first under one top-level node; the
// `updating` components sit on every (count / updating)-th node. Returns the nodes carrying one.
std::vector<Node*> buildTree(int count, int updating) {
  Engine::reset();
  std::vector<Node*> nodes;
  nodes.reserve(static_cast<size_t>(count));
  nodes.push_back(Engine::instance().createRoot("UIRoot"));
  for (int i = 1; i < count; ++i) nodes.push_back(nodes[static_cast<size_t>((i - 1) / 8)]->createChild("n"));
  std::vector<Node*> carriers;
  int step = count / updating;
  for (int i = 0; i < count; ++i) {
    nodes[static_cast<size_t>(i)]->addComponent<StaticPart>();
    if (i % step == step - 1) {
      nodes[static_cast<size_t>(i)]->addComponent<Ticker>();
      carriers.push_back(nodes[static_cast<size_t>(i)]);
    }
  }
  return carriers;
}

void reportAllocations(benchmark::State& state, void (*step)(int)) {
  constexpr int kFrames = 200;
  long long before = qy::bench::allocations();
  for (int i = 0; i < kFrames; ++i) step(i);
  state.counters["allocs_per_frame"] = static_cast<double>(qy::bench::allocations() - before) / kFrames;
}

// A frame at rest: nothing in the tree changes.
void BM_FrameStaticTree(benchmark::State& state) {
  buildTree(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (int i = 0; i < 3; ++i) Engine::instance().frame(kFrame);  // starts run, buffers grow
  for (auto _ : state) Engine::instance().frame(kFrame);
  reportAllocations(state, [](int) { Engine::instance().frame(kFrame); });
  state.SetItemsProcessed(state.iterations() * state.range(1));
  Engine::reset();
}
BENCHMARK(BM_FrameStaticTree)->Args({100, 100})->Args({1000, 100})->Args({10000, 100})->Args({10000, 1000});

// A frame in which one updating node is switched off and the one before it back on, as pooled battle
// units are: the cost of keeping the engine's view of the tree current.
std::vector<Node*> g_toggled;
void toggleStep(int i) {
  size_t n = g_toggled.size();
  g_toggled[static_cast<size_t>(i + 1) % n]->setActive(false);
  g_toggled[static_cast<size_t>(i) % n]->setActive(true);
  Engine::instance().frame(kFrame);
}

void BM_FrameTogglingNodes(benchmark::State& state) {
  g_toggled = buildTree(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (int i = 0; i < 3; ++i) toggleStep(i);
  int i = 0;
  for (auto _ : state) toggleStep(i++);
  reportAllocations(state, toggleStep);
  state.SetItemsProcessed(state.iterations() * state.range(1));
  g_toggled.clear();
  Engine::reset();
}
BENCHMARK(BM_FrameTogglingNodes)->Args({100, 100})->Args({1000, 100})->Args({10000, 100})->Args({10000, 1000});

}  // namespace
