#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "WindowHost.h"
#include "engine/Clipboard.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Text.h"
#include "support/TempDir.h"

namespace qy {
namespace {

TEST(WindowHostTest, TheOffscreenWindowRunsFramesAndWritesScreenshots) {
  // SDL chooses its video driver when video starts, so this has to come before open; the 1
  // replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowHost host;
  ASSERT_TRUE(host.open({}));
  ASSERT_NE(host.renderer(), nullptr);
  EXPECT_EQ(host.renderer()->width(), 540);
  EXPECT_EQ(host.renderer()->height(), 960);

  Node* ui = Engine::instance().createRoot("UIRoot");
  ui->rect().sizeDelta = {1080.f, 1920.f};
  Node* btn = ui->createChild("StartGameBtn");
  btn->rect().sizeDelta = {400.f, 160.f};
  btn->addComponent<Image>()->setColor({0x3F, 0xAF, 0x8A, 0xFF});
  auto* label = btn->createChild("Text")->addComponent<Text>();
  label->node()->rect().sizeDelta = {400.f, 160.f};
  label->setText("开始游戏");
  label->setFontSize(60);
  label->setAlignment(TextAnchor::MiddleCenter);
  int clicks = 0;
  btn->addComponent<Button>()->onClick.addListener([&] { ++clicks; });

  double before = Engine::instance().clock().time;
  EXPECT_TRUE(host.runFrame());
  EXPECT_TRUE(host.runFrame());
  EXPECT_GT(Engine::instance().clock().time, before);
  // The 1080-wide canvas is drawn at half size, so the 400 x 160 button covers x 170..370 and y
  // 440..520 around the window's centre. The point (180, 510) is inside it, and the value reads
  // red, green, blue, alpha.
  EXPECT_EQ(host.renderer()->pixelAt(270 - 90, 480 + 30), 0x3FAF8AFFu);  // the button, beside its label
  EXPECT_TRUE(Input::clickNode(btn));
  EXPECT_EQ(clicks, 1);

  // A focused field turns the platform's text input on, and off again with the focus.
  Node* account = ui->createChild("Account");
  account->rect().anchoredPosition = {0.f, -400.f};
  account->rect().sizeDelta = {600.f, 100.f};
  auto* field = account->addComponent<InputField>();
  field->activate();
  EXPECT_TRUE(host.runFrame());
  Input::textInput("青云");
  EXPECT_EQ(field->text(), "青云");
  // Ctrl+V pastes the clipboard's text into the field; V alone is only a key.
  ASSERT_TRUE(Clipboard::setText("云游"));
  auto pressV = [](Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_V;
    e.key.keysym.sym = SDLK_v;
    e.key.keysym.mod = mod;
    // SDL copies the event into its queue, so the local may go out of scope; the key takes effect
    // in the next runFrame.
    SDL_PushEvent(&e);
  };
  pressV(KMOD_NONE);
  EXPECT_TRUE(host.runFrame());
  EXPECT_EQ(field->text(), "青云");
  pressV(KMOD_LCTRL);
  EXPECT_TRUE(host.runFrame());
  EXPECT_EQ(field->text(), "青云云游");
  field->deactivate();
  EXPECT_TRUE(host.runFrame());

  test::TempDir dir;
  std::string shot = dir.path() + "/start.png";
  ASSERT_TRUE(host.saveScreenshot(shot));
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);

  Engine::instance().requestQuit();
  EXPECT_FALSE(host.runFrame());
  host.close();
  EXPECT_FALSE(host.isOpen());
  Input::reset();
  Engine::reset();
}

TEST(WindowHostTest, UnchangedFramesPresentNothingUntilTheWindowIsExposedAndFramesKeepTheirRate) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowHost host;
  WindowHost::Options options;
  EXPECT_EQ(options.maxFps, 30);
  options.maxFps = 10;
  ASSERT_TRUE(host.open(options));
  Node* ui = Engine::instance().createRoot("UIRoot");
  ui->rect().sizeDelta = {1080.f, 1920.f};
  auto* label = ui->createChild("Gain")->addComponent<Text>();
  label->node()->rect().sizeDelta = {600.f, 100.f};
  label->setText("灵石 1");
  label->setFontSize(50);

  ASSERT_TRUE(host.runFrame());
  // A reference, so it shows the current counts after every frame, while `presented` is a copy
  // kept as the baseline.
  const RenderStats& stats = host.renderer()->stats();
  long long presented = stats.framesPresented;
  EXPECT_GE(presented, 1);
  // Read after the first frame, so only the two unchanged frames are timed: 0.2 s are due, and
  // 0.18 leaves some slack.
  double before = Engine::instance().clock().time;
  ASSERT_TRUE(host.runFrame());
  ASSERT_TRUE(host.runFrame());
  EXPECT_EQ(stats.framesPresented, presented);
  // Each frame waits out its tenth of a second.
  EXPECT_GE(Engine::instance().clock().time - before, 0.18);

  host.renderer()->expose();
  ASSERT_TRUE(host.runFrame());
  EXPECT_EQ(stats.framesPresented, presented + 1);
  ASSERT_TRUE(host.runFrame());
  EXPECT_EQ(stats.framesPresented, presented + 1);

  // A changed label is drawn in its own region, presented, and in the picture.
  unsigned oldPixels = 0;
  // Each pixel other than opaque black adds 1; the longer text must raise the count.
  for (unsigned p : host.renderer()->pixels()) oldPixels += p != 0x000000FFu;
  label->setText("灵石 12345");
  ASSERT_TRUE(host.runFrame());
  EXPECT_EQ(stats.framesPresented, presented + 2);
  // The label's box is 300 x 50 window pixels, 15000 in all, against a limit of 129600; a redraw
  // of the whole window would fail here.
  EXPECT_LT(stats.redrawnArea.w * stats.redrawnArea.h, 540 * 960 / 4);
  unsigned newPixels = 0;
  for (unsigned p : host.renderer()->pixels()) newPixels += p != 0x000000FFu;
  EXPECT_GT(newPixels, oldPixels);
  host.close();
  Engine::reset();
}

// The offscreen driver has no display: auto draws with the software renderer, and so does a
// software one asked for. Asked for, the accelerated renderer is tried first; the offscreen
// driver's OpenGL comes through EGL, which this test points at no library, so that no machine
// has one (where Mesa's EGL is there it would run llvmpipe, whose driver LeakSanitizer reports):
// the software renderer then draws, saying why. Whenever the software one draws, it draws to
// the window's own surface.
TEST(WindowHostTest, TheRendererFollowsTheModeAndTheSoftwareOneDrawsToTheWindowSurface) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1", 1);
  struct Case {
    RendererMode mode;
    const char* reason;  // how the host names why
  } cases[] = {
      {RendererMode::Auto, "auto: no display"},
      {RendererMode::Software, "software: asked for"},
      {RendererMode::Gpu, "gpu: asked for; no accelerated renderer could be made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rendererModeName(c.mode));
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    WindowHost host;
    WindowHost::Options options;
    options.renderer = c.mode;
    ASSERT_TRUE(host.open(options));
    EXPECT_EQ(host.rendererReason(), c.reason);
    EXPECT_TRUE(host.renderer()->software());
    EXPECT_EQ(host.rendererName(), "software, window surface");
    // It draws, whichever it is.
    Node* ui = Engine::instance().createRoot("UIRoot");
    ui->rect().sizeDelta = {1080.f, 1920.f};
    ui->addComponent<Image>()->setColor({0x3F, 0xAF, 0x8A, 0xFF});
    EXPECT_TRUE(host.runFrame());
    EXPECT_EQ(host.renderer()->pixelAt(100, 100), 0x3FAF8AFFu);
    host.close();
    Engine::reset();
  }
  // The environment's choice of the software renderer draws to the surface as well.
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  WindowHost host;
  WindowHost::Options options;
  options.renderer = RendererMode::Gpu;
  ASSERT_TRUE(host.open(options));
  EXPECT_EQ(host.rendererName(), "software, window surface");
  EXPECT_EQ(host.rendererReason(), "gpu: SDL_RENDER_DRIVER names it");
  host.close();
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  unsetenv("SDL_VIDEO_EGL_DRIVER");
}

}  // namespace
}  // namespace qy
