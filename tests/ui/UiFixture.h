#pragma once
// The common set-up of the UI tests: registered widget and UI classes, a fresh engine with a
// "UIRoot" canvas, a temporary assets folder, and frames of an exact binary length (1/32 s)
// so that timings add up without rounding.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/input/Input.h"
#include "engine/widgets/Widgets.h"
#include "support/TempDir.h"
#include "ui/UiComponents.h"

namespace qy::test {

class UiFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 32.f;

  void SetUp() override {
    registerEngineWidgets();
    registerUiComponents();
    Engine::reset();
    Input::reset();
    Resources::setRoot(dir.path());
    Template::clearCache();
    log::setCapture(true);
    log::clearCaptured();
  }
  void TearDown() override {
    Engine::reset();
    Input::reset();
    Template::clearCache();
    log::setCapture(false);
  }

  // A top-level canvas like the game's.
  Node* canvas() {
    Node* root = Engine::instance().findRoot("UIRoot");
    if (!root) {
      root = Engine::instance().createRoot("UIRoot");
      root->rect().sizeDelta = {1080.f, 1920.f};
    }
    return root;
  }

  Node* build(const std::string& json, Node* parent) {
    auto tree = Template::instantiateText(json, "test");
    if (!tree) return nullptr;
    return parent->addChild(std::move(tree));
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::instance().frame(kFrame);
  }

  TempDir dir;
};

}  // namespace qy::test
