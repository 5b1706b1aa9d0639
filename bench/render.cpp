// Drawing a full screen with the software renderer: 300 widgets (framed panels, icons, filled
// bars) and 50 Chinese labels on the 1080 x 1920 canvas, drawn into a 540 x 960 offscreen
// picture. Three frames: everything drawn anew; one label's number changing (a counter that
// ticks every frame); nothing changed (the frame the lobby draws most of the time).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "engine/widgets/Widgets.h"

namespace qy {
namespace {

struct Scene {
  std::string folder;
  std::unique_ptr<Renderer> renderer;
  Text* counter = nullptr;

  Scene() {
    folder = (std::filesystem::temp_directory_path() / ("qingyun-bench-render-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder + "/Images");
    writePng(folder + "/Images/panel.png", 48, 48, [](int x, int y) {
      return (x < 6 || y < 6 || x >= 42 || y >= 42) ? 0xC8A040FFu : 0xEEE8D8FFu;
    });
    writePng(folder + "/Images/icon.png", 64, 64, [](int x, int y) {
      int dx = x - 32, dy = y - 32;
      return dx * dx + dy * dy < 900 ? 0x3FAF8AFFu : 0x00000000u;
    });
    writeSolidPng(folder + "/Images/white.png", 8, 8, 0xFFFFFFFFu);
    Resources::setRoot(folder);
    registerEngineWidgets();
    Node* ui = Engine::instance().createRoot("UIRoot");
    ui->rect().sizeDelta = {1080.f, 1920.f};
    auto* bg = ui->createChild("Bg")->addComponent<Image>();
    bg->node()->rect().sizeDelta = {1080.f, 1920.f};
    bg->setColor({0x1B, 0x3A, 0x3F, 0xFF});
    // 300 widgets: 15 x 20 cells of 72 x 96, a third each framed panel, icon, filled bar.
    for (int i = 0; i < 300; ++i) {
      int col = i % 15, row = i / 15;
      Node* n = ui->createChild("W" + std::to_string(i));
      n->rect().anchoredPosition = {-540.f + 36.f + col * 72.f, 960.f - 48.f - row * 96.f};
      n->rect().sizeDelta = {68.f, 90.f};
      auto* img = n->addComponent<Image>();
      switch (i % 3) {
        case 0:
          img->setSprite("Images/panel");
          img->setType(ImageType::Sliced);
          img->setBorder({6, 6, 6, 6});
          break;
        case 1:
          img->setSprite("Images/icon");
          img->setPreserveAspect(true);
          break;
        default:
          img->setSprite("Images/white");
          img->setType(ImageType::Filled);
          img->setFillAmount(0.25f + (i % 7) * 0.1f);
          img->setColor({0x4E, 0xC8, 0x7A, 0xFF});
          break;
      }
    }
    // 50 labels, two columns down the screen.
    for (int i = 0; i < 50; ++i) {
      Node* n = ui->createChild("L" + std::to_string(i));
      n->rect().anchoredPosition = {i % 2 ? 270.f : -270.f, 930.f - (i / 2) * 76.f};
      n->rect().sizeDelta = {520.f, 70.f};
      auto* t = n->addComponent<Text>();
      t->setFontSize(40);
      t->setColor({0xF0, 0xE6, 0xC8, 0xFF});
      t->setText("第" + std::to_string(i + 1) + "层 修为 <color=#4EFF00>+" + std::to_string(i * 35) + "万</color>");
      if (i == 0) counter = t;
    }
    renderer = Renderer::createOffscreen(540, 960);
    renderer->drawFrame();  // sprites and text pictures loaded once, as in a running game
  }
  ~Scene() {
    renderer.reset();
    Engine::reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void BM_FullFrame(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.renderer->invalidate();
    s.renderer->drawFrame();
  }
  state.counters["commands"] = s.renderer->stats().commands;
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

void BM_OneLabelChanging(benchmark::State& state) {
  Scene s;
  long long n = 0;
  for (auto _ : state) {
    s.counter->setText("战力 <color=#FFD700>" + std::to_string(n++ % 1000) + "</color>");
    s.renderer->drawFrame();
  }
}
BENCHMARK(BM_OneLabelChanging)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
  Scene s;
  s.renderer->drawFrame();
  for (auto _ : state) s.renderer->drawFrame();
  state.counters["reused"] = static_cast<double>(s.renderer->stats().framesReused);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qy
