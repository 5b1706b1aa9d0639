// Drawing a full screen with the software renderer: 300 widgets (framed panels, icons, filled
// bars) and 50 Chinese labels on the 1080 x 1920 canvas, drawn into a 540 x 960 offscreen
// picture. Frames: everything drawn anew; one label's number changing (a counter that ticks
// every frame); nothing changed (the frame the lobby draws most of the time); and the battle:
// 100 monsters moving on a map in the upper part of the screen, under a lobby-like UI, drawn
// as the changed region only and, to compare, whole. Then one per cost the window paid: a rank
// list of 10 and of 1000 rows scrolling; monsters drawn flipped; the battle under a dialog.
//
// `bench_render --window SECONDS [--battle]` instead opens the game's window (a display or
// Xvfb) over the same screen, runs it at 30 frames a second for SECONDS and prints the share
// of a core it took and its resident memory; `--renderer auto|software|gpu` (default auto, as
// a player gets it) chooses the renderer. `bench_render --window SECONDS --screen NAME`
// does the same for the whole game, offline, as a player gets it, on one of its screens:
//   start   the start screen at rest
//   lobby   the lobby with the battle and the character screen
//   equip   the equipment view over a full bag of 500 pieces
//   rank    the rank list with 1000 rows in each of its three tabs
// and prints how long the window took to open and to show its first frame.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameHost.h"
#include "GameSetup.h"
#include "ScriptDriver.h"
#include "WindowHost.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Resources.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectMask2D.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/SpriteRenderer.h"
#include "engine/widgets/Text.h"
#include "engine/widgets/Widgets.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "screens/rank/UIRankView.h"
#include "ui/UIManager.h"

namespace qy {
namespace {

// Monsters wander over the map, turning at its edges.
class Wander : public Component {
 public:
  Vec2 velocity;
  void onUpdate(float delta) override { step(delta); }
  void step(float delta) {
    Vec2& p = node()->rect().anchoredPosition;
    p.x += velocity.x * delta;
    p.y += velocity.y * delta;
    if (p.x < -2.6f || p.x > 2.6f) velocity.x = -velocity.x;
    if (p.y < 2.4f || p.y > 4.4f) velocity.y = -velocity.y;
  }
};

struct Scene {
  std::string folder;
  std::unique_ptr<Renderer> renderer;
  Text* counter = nullptr;
  std::vector<Wander*> monsters;

  // `battle`: the map fills the upper fifth of the screen and the widgets start below it.
  explicit Scene(bool battle, bool offscreen = true) {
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
    writePng(folder + "/Images/monster.png", 96, 96, [](int x, int y) {
      int dx = x - 48, dy = y - 52;
      return dx * dx + dy * dy < 1600 ? 0xB03A2EFFu - static_cast<uint32_t>(y) * 0x100 : 0x00000000u;
    });
    writePng(folder + "/Images/map.png", 540, 240, [](int x, int y) {
      return 0x1E4A40FFu + static_cast<uint32_t>((x / 30 + y / 20) % 4) * 0x0A0A0A00u;
    });
    Resources::setRoot(folder);
    registerEngineWidgets();
    Node* ui = Engine::instance().createRoot("UIRoot");
    ui->rect().sizeDelta = {1080.f, 1920.f};
    float top = battle ? 960.f - 480.f : 960.f;  // the widgets' area begins below the map
    auto* bg = ui->createChild("Bg")->addComponent<Image>();
    bg->node()->rect().sizeDelta = {1080.f, top + 960.f};
    bg->node()->rect().anchoredPosition = {0.f, (top - 960.f) * 0.5f};
    bg->setColor({0x1B, 0x3A, 0x3F, 0xFF});
    int rows = battle ? 15 : 20;
    // 15 x 20 cells of 72 x 96 (15 x 15 under a map), a third each framed panel, icon, bar.
    for (int i = 0; i < 15 * rows; ++i) {
      int col = i % 15, row = i / 15;
      Node* n = ui->createChild('W' + std::to_string(i));
      n->rect().anchoredPosition = {-540.f + 36.f + col * 72.f, top - 48.f - row * 96.f};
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
      Node* n = ui->createChild('L' + std::to_string(i));
      n->rect().anchoredPosition = {i % 2 ? 270.f : -270.f, top - 30.f - (i / 2) * (battle ? 57.f : 76.f)};
      n->rect().sizeDelta = {520.f, 70.f};
      auto* t = n->addComponent<Text>();
      t->setFontSize(40);
      t->setColor({0xF0, 0xE6, 0xC8, 0xFF});
      t->setText("第" + std::to_string(i + 1) + "层 修为 <color=#4EFF00>+" + std::to_string(i * 35) + "万</color>");
      if (i == 0) counter = t;
    }
    if (battle) {
      // Over the map, as the lobby has them: a title bar and the level's name.
      Node* bar = ui->createChild("TopBar");
      bar->rect().anchoredPosition = {0.f, 910.f};
      bar->rect().sizeDelta = {1080.f, 100.f};
      bar->addComponent<Image>()->setColor({0x10, 0x26, 0x2A, 0xE0});
      auto* level = bar->createChild("Level")->addComponent<Text>();
      level->node()->rect().sizeDelta = {1000.f, 100.f};
      level->setFontSize(40);
      level->setText("青云山脚 第1关");
      Node* map = Engine::instance().createRoot("Map");
      auto* ground = map->createChild("Ground")->addComponent<SpriteRenderer>();
      ground->setSprite("Images/map");
      ground->setSize({5.625f, 2.5f});
      ground->setSortingOrder(-1);
      ground->node()->rect().anchoredPosition = {0.f, 3.75f};
      for (int i = 0; i < 100; ++i) {
        Node* m = map->createChild("Monster" + std::to_string(i));
        auto* sr = m->addComponent<SpriteRenderer>();
        sr->setSprite("Images/monster");
        sr->setSize({0.3f, 0.3f});
        m->rect().anchoredPosition = {-2.5f + (i % 20) * 0.26f, 2.5f + (i / 20) * 0.4f};
        auto* w = m->addComponent<Wander>();
        w->velocity = {0.3f + (i % 7) * 0.1f, 0.2f + (i % 5) * 0.08f};
        monsters.push_back(w);
      }
    }
    if (offscreen) {
      renderer = Renderer::createOffscreen(540, 960);
      renderer->drawFrame();  // sprites and text pictures loaded once, as in a running game
    }
  }
  void moveMonsters() {
    for (Wander* w : monsters) w->step(1.f / 30.f);
  }
  ~Scene() {
    renderer.reset();
    Engine::reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void BM_FullFrame(benchmark::State& state) {
  Scene s(false);
  for (auto _ : state) {
    s.renderer->invalidate();
    s.renderer->drawFrame();
  }
  state.counters["commands"] = s.renderer->stats().commands;
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

void BM_OneLabelChanging(benchmark::State& state) {
  Scene s(false);
  long long n = 0;
  for (auto _ : state) {
    s.counter->setText("战力 <color=#FFD700>" + std::to_string(n++ % 1000) + "</color>");
    s.renderer->drawFrame();
  }
}
BENCHMARK(BM_OneLabelChanging)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
  Scene s(false);
  s.renderer->drawFrame();
  for (auto _ : state) s.renderer->drawFrame();
  state.counters["reused"] = static_cast<double>(s.renderer->stats().framesReused);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

// Argument 0: the changed region only; 1: the whole picture every frame.
void BM_BattleFrame(benchmark::State& state) {
  Scene s(true);
  bool whole = state.range(0) == 1;
  double area = 0;
  for (auto _ : state) {
    s.moveMonsters();
    if (whole) s.renderer->invalidate();
    s.renderer->drawFrame();
    area += static_cast<double>(s.renderer->stats().redrawnPixels);
  }
  state.counters["redrawn_share"] = area / (540.0 * 960.0) / static_cast<double>(state.iterations());
  state.counters["commands"] = s.renderer->stats().commands;
}
BENCHMARK(BM_BattleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A rank list of `rows` rows (a framed row, five labels, a badge) in a masked scroll area as
// tall as nine of them, alone on the screen, scrolled a little every frame: gather and draw.
// A frame of 1000 rows should cost about what one of 10 costs.
void BM_ListFrame(benchmark::State& state) {
  Scene s(false);
  Node* ui = Engine::instance().findRoot("UIRoot");
  for (auto& c : ui->children()) c->setActive(false);
  const int rows = static_cast<int>(state.range(0));
  Node* list = ui->createChild("List");
  list->rect().sizeDelta = {1000.f, 1200.f};
  list->addComponent<Image>()->setColor({0x12, 0x24, 0x28, 0xFF});
  list->addComponent<RectMask2D>();
  Node* content = list->createChild("Content");
  content->rect().anchorMin = {0.f, 1.f};
  content->rect().anchorMax = {1.f, 1.f};
  content->rect().pivot = {0.5f, 1.f};
  content->rect().sizeDelta = {0.f, rows * 134.f};
  for (int i = 0; i < rows; ++i) {
    Node* row = content->createChild("Row" + std::to_string(i));
    row->rect().anchorMin = row->rect().anchorMax = {0.5f, 1.f};
    row->rect().anchoredPosition = {0.f, -67.f - i * 134.f};
    row->rect().sizeDelta = {960.f, 124.f};
    auto* frame = row->addComponent<Image>();
    frame->setSprite("Images/panel");
    frame->setType(ImageType::Sliced);
    frame->setBorder({6, 6, 6, 6});
    const std::string texts[5] = {std::to_string(i + 1), std::to_string(100000 + i * 37), "Lv" + std::to_string(i % 90),
                                  std::to_string(1000000 + i * 7919) + "万", "青云山脚 第" + std::to_string(i % 20) + "关"};
    for (int k = 0; k < 5; ++k) {
      Node* n = row->createChild('T' + std::to_string(k));
      n->rect().anchoredPosition = {-400.f + k * 190.f, 0.f};
      n->rect().sizeDelta = {180.f, 80.f};
      auto* t = n->addComponent<Text>();
      t->setFontSize(32);
      t->setText(texts[k]);
    }
    Node* badge = row->createChild("Badge");
    badge->rect().anchoredPosition = {460.f, 40.f};
    badge->rect().sizeDelta = {30.f, 30.f};
    badge->addComponent<Image>()->setSprite("Images/icon");
  }
  auto* scroll = list->addComponent<ScrollRect>();
  scroll->setContent(content);
  s.renderer->drawFrame();
  long long n = 0;
  for (auto _ : state) {
    scroll->scrollBy({0.f, (n++ % 40) < 20 ? 6.f : -6.f});
    s.renderer->drawFrame();
  }
  state.counters["commands"] = s.renderer->stats().commands;
  state.counters["text_pictures"] = static_cast<double>(s.renderer->stats().textCacheEntries);
}
BENCHMARK(BM_ListFrame)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The battle of 100 monsters, half of them facing left (drawn flipped), moving every frame.
void BM_FlippedMonsters(benchmark::State& state) {
  Scene s(true);
  for (size_t i = 0; i < s.monsters.size(); i += 2) s.monsters[i]->node()->getComponent<SpriteRenderer>()->setFlipX(true);
  s.renderer->drawFrame();
  for (auto _ : state) {
    s.moveMonsters();
    s.renderer->drawFrame();
  }
}
BENCHMARK(BM_FlippedMonsters)->Unit(benchmark::kMillisecond);

// The battle goes on under a dialog: a dim mask over the screen and an opaque panel over the
// map but for a margin at each side. Only what shows in the margins needs drawing.
void BM_BattleUnderDialog(benchmark::State& state) {
  Scene s(true);
  Node* ui = Engine::instance().findRoot("UIRoot");
  Node* mask = ui->createChild("Mask");
  mask->rect().sizeDelta = {1080.f, 1920.f};
  mask->addComponent<Image>()->setColor({0, 0, 0, 0x99});
  Node* panel = ui->createChild("Panel");
  panel->rect().sizeDelta = {1040.f, 1800.f};
  auto* face = panel->addComponent<Image>();
  face->setSprite("Images/panel");
  face->setType(ImageType::Sliced);
  face->setBorder({6, 6, 6, 6});
  s.renderer->drawFrame();
  for (auto _ : state) {
    s.moveMonsters();
    s.renderer->drawFrame();
  }
  state.counters["commands"] = s.renderer->stats().commands;
}
BENCHMARK(BM_BattleUnderDialog)->Unit(benchmark::kMillisecond);

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return -1;
}

// The share of the picture drawn anew, summed over frames.
struct Redrawn {
  double share = 0;
  void add(const Renderer& r) {
    share += static_cast<double>(r.stats().redrawnPixels) / (static_cast<double>(r.width()) * r.height());
  }
};

void report(const char* what, const WindowHost& host, long long frames, double wall, double cpu, const Redrawn& redrawn) {
  const RenderStats& st = host.renderer()->stats();
  std::printf("%s, %s renderer: %lld frames in %.1f s (%.1f a second), %.2f %% of a core, %lld presented, "
              "%.1f %% of the picture drawn anew a frame, %d commands; resident %ld MB (peak %ld MB, heap %zu MB)\n",
              what, host.rendererName().c_str(), frames, wall, frames / wall, 100.0 * cpu / wall, st.framesPresented,
              frames ? 100.0 * redrawn.share / frames : 0.0, st.commands, statusKb("VmRSS") / 1024,
              statusKb("VmHWM") / 1024, (mallinfo2().uordblks + mallinfo2().hblkhd) >> 20);
}

int runWindow(double seconds, bool battle, const WindowHost::Options& options) {
  Scene s(battle, false);
  WindowHost host;
  if (!host.open(options)) return 1;
  // Two seconds to load the pictures and settle, then the measured run.
  Redrawn redrawn;
  auto until = [&](double secs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(secs);
    long long frames = 0;
    for (; std::chrono::steady_clock::now() < end && host.runFrame(); ++frames) redrawn.add(*host.renderer());
    return frames;
  };
  until(2.0);
  redrawn = {};
  double cpu0 = cpuSeconds();
  auto t0 = std::chrono::steady_clock::now();
  long long frames = until(seconds);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double cpu = cpuSeconds() - cpu0;
  report(battle ? "battle with 100 monsters" : "screen at rest", host, frames, wall, cpu, redrawn);
  host.close();
  return 0;
}

// The whole game in the window, offline (the server address points at a closed port), brought
// to `screen` by the script driver as a player would click there.
int runGameScreen(double seconds, const std::string& screen, const WindowHost::Options& options) {
  static const char* kScripts[][2] = {
      {"start", ""},
      {"lobby", "click UIStart ContentRoot/StartGameBtn\nwait 2\nclick UIOffline ContentRoot/ConfirmBtn\nwait 0.5\n"},
      {"equip", "click UIStart ContentRoot/StartGameBtn\nwait 2\nclick UIOffline ContentRoot/ConfirmBtn\nwait 0.5\n"
                "click UIPlayer ContentRoot/OpenEquipBtn\nwait 0.5\nexpect-open UIEquip\n"},
      {"rank", "click UIStart ContentRoot/StartGameBtn\nwait 2\nclick UIOffline ContentRoot/ConfirmBtn\nwait 0.5\n"
               "click UIPlayer ContentRoot/OpenRankBtn\nwait 0.5\nexpect-open UIRank\n"},
  };
  const char* script = nullptr;
  for (auto& s : kScripts)
    if (screen == s[0]) script = s[1];
  if (!script) {
    std::fprintf(stderr, "bench_render: no screen %s (start, lobby, equip, rank)\n", screen.c_str());
    return 2;
  }
  std::string folder =
      (std::filesystem::temp_directory_path() / ("qingyun-bench-window-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  Device::setDataDir(folder);
  loadSettings(folder);
  Settings::instance().overrideForRun("server_url", "http://127.0.0.1:9/");
  registerGame();
  WindowHost window;
  auto t0 = std::chrono::steady_clock::now();
  if (!window.open(options)) return 1;
  auto t1 = std::chrono::steady_clock::now();
  GameHost host(GameHost::Options{}, window);
  Engine::instance().loadScene(0);
  host.advance(host.frameTime());
  auto t2 = std::chrono::steady_clock::now();
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  auto started = [] {
    for (auto& v : UIManager::Instance().openViews())
      if (v.name == "UIStart") return true;
    return false;
  };
  if (!host.runUntil(started, 600)) {
    std::fprintf(stderr, "bench_render: the start screen did not open\n");
    return 1;
  }
  if (screen == "equip") DataManager::Instance().player->dropEquip(1001, BigInteger(500));
  std::istringstream in(script);
  std::ostringstream out, err;
  if (runScript(in, host, out, err) != 0) {
    std::fprintf(stderr, "bench_render: %s", err.str().c_str());
    return 1;
  }
  if (screen == "rank") {
    // A region of 1000 players, as the game server's rank list answers.
    std::string reply = R"({"code":0,"self_uid":"7","group_count":1000,"server_index":1,"data_array":[)";
    for (int i = 0; i < 1000; ++i) {
      reply += (i ? "," : "") + std::string(R"({"uid":")") + std::to_string(i + 1) + R"(","level":")" +
               std::to_string(10 + i % 90) + R"(","max_damage":")" + std::to_string(i * 37) +
               R"(","average_damage":")" + std::to_string(1000000 + i * 7919) + R"(","total_equip":")" +
               std::to_string(i % 40) + R"(","artifact_count":")" + std::to_string(i % 9) + "\"}";
    }
    reply += "]}";
    auto* rank = dynamic_cast<UIRankView*>(UIManager::Instance().getUIView("UIRank"));
    if (!rank) return 1;
    rank->onRankGetSuccess(reply);
  }
  Redrawn redrawn;
  auto until = [&](double secs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(secs);
    long long frames = 0;
    for (; std::chrono::steady_clock::now() < end && !Engine::instance().quitRequested(); ++frames) {
      host.advance(host.frameTime());
      redrawn.add(*window.renderer());
    }
    return frames;
  };
  until(2.0);
  redrawn = {};
  double cpu0 = cpuSeconds();
  auto m0 = std::chrono::steady_clock::now();
  long long frames = until(seconds);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m0).count();
  double cpu = cpuSeconds() - cpu0;
  std::printf("first frame %.0f ms (window and renderer %.0f ms)\n", ms(t0, t2), ms(t0, t1));
  report(("game: " + screen).c_str(), window, frames, wall, cpu, redrawn);
  releaseGame();
  window.close();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}

}  // namespace
}  // namespace qy

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--window") == 0) {
    const double seconds = std::atof(argv[2]);
    std::string screen;
    bool battle = false;
    qy::WindowHost::Options options;  // auto, as a player gets it
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--battle") == 0) {
        battle = true;
      } else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
        screen = argv[++i];
      } else if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc && qy::parseRendererMode(argv[i + 1])) {
        options.renderer = *qy::parseRendererMode(argv[++i]);
      } else {
        std::fprintf(stderr, "usage: bench_render --window SECONDS [--battle | --screen NAME] [--renderer MODE]\n");
        return 2;
      }
    }
    return screen.empty() ? qy::runWindow(seconds, battle, options) : qy::runGameScreen(seconds, screen, options);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
