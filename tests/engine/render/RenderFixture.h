#pragma once
// An offscreen renderer of 540 x 960 (half the canvas: one output pixel per two canvas units)
// over a fresh UIRoot, with sprite fixtures in a temporary assets folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/Widgets.h"
#include "support/TempDir.h"

namespace qy::test {

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineWidgets();
    oldRoot = Resources::root();
    Resources::setRoot(dir.path());
    renderer = Renderer::createOffscreen(540, 960);
    ASSERT_NE(renderer, nullptr);
    ui = Engine::instance().createRoot("UIRoot");
    ui->rect().sizeDelta = {1080.f, 1920.f};
  }
  void TearDown() override {
    renderer.reset();
    Input::reset();
    Engine::reset();
    Resources::setRoot(oldRoot);
  }
  void sprite(const std::string& path, int w, int h, uint32_t rgba) {
    ASSERT_TRUE(writeSolidPng(dir.file(path + ".png"), w, h, rgba));
  }
  static Node* box(Node* parent, const char* name, Vec2 pos, Vec2 size) {
    Node* n = parent->createChild(name);
    n->rect().anchoredPosition = pos;
    n->rect().sizeDelta = size;
    return n;
  }
  // The output pixel of a canvas point.
  unsigned at(Vec2 canvas) const {
    return renderer->pixelAt(static_cast<int>(270.f + canvas.x * 0.5f), static_cast<int>(480.f - canvas.y * 0.5f));
  }
  void draw() { renderer->drawFrame(); }
  // The pixels that differ between two renderers' last pictures, and the first of them ("" when
  // none do).
  static std::string differences(const Renderer& one, const Renderer& other) {
    std::vector<unsigned> a = one.pixels(), b = other.pixels();
    if (a.size() != b.size() || a.empty()) return "pictures of different sizes";
    int count = 0;
    std::string first;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      if (count++ == 0)
        first = " first at " + std::to_string(i % one.width()) + "," + std::to_string(i / one.width()) + ": " +
                std::to_string(a[i]) + " against " + std::to_string(b[i]);
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
  }

  TempDir dir;
  std::string oldRoot;
  std::unique_ptr<Renderer> renderer;
  Node* ui = nullptr;
};

constexpr unsigned kBlack = 0x000000FFu;

}  // namespace qy::test
