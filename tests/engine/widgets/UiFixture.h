#pragma once
// A canvas root like the game's "UIRoot" (1080 x 1920, origin at the centre) and helpers to
// place boxes on it; the engine and the input routing are reset after each test.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/input/Input.h"
#include "engine/widgets/Widgets.h"

namespace qy::test {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineWidgets();
    ui = Engine::instance().createRoot("UIRoot");
    ui->rect().sizeDelta = {1080.f, 1920.f};
  }
  void TearDown() override {
    Input::reset();
    Engine::reset();
  }
  // A child with its centre at `pos` (relative to the parent's centre) and the given size.
  static Node* box(Node* parent, const char* name, Vec2 pos, Vec2 size) {
    Node* n = parent->createChild(name);
    n->rect().anchoredPosition = pos;
    n->rect().sizeDelta = size;
    return n;
  }
  static void frames(int n, float dt = 1.f / 30.f) {
    for (int i = 0; i < n; ++i) Engine::instance().frame(dt);
  }
  Node* ui = nullptr;
};

}  // namespace qy::test
