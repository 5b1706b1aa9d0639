// Which renderer the window is planned to draw with, from the mode asked for and what the
// machine offers, and how the mode is read from the command line and the settings.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/render/RendererChoice.h"
#include "support/TempDir.h"

namespace qy {
namespace {

TEST(RendererChoiceTest, AutoDrawsOnTheProcessorWhereOpenGLWouldAndAModeAskedForIsKept) {
  const RendererFacts gpu{};  // a display, accelerated renderers offered, a GPU device
  RendererFacts noDisplay, noDevice, noDriver, byEnvironment;
  noDisplay.headlessVideo = true;
  noDevice.gpuDevice = false;
  noDriver.acceleratedDriver = false;
  byEnvironment.softwareByEnvironment = true;
  struct Case {
    RendererMode mode;
    RendererFacts facts;
    RendererPlan want;
  } cases[] = {
      {RendererMode::Auto, gpu, RendererPlan::Probe},  // OpenGL's own name decides
      {RendererMode::Auto, noDisplay, RendererPlan::Software},
      {RendererMode::Auto, noDevice, RendererPlan::Software},
      {RendererMode::Auto, noDriver, RendererPlan::Software},
      {RendererMode::Auto, byEnvironment, RendererPlan::Software},
      {RendererMode::Software, gpu, RendererPlan::Software},
      {RendererMode::Gpu, gpu, RendererPlan::Accelerated},
      {RendererMode::Gpu, noDevice, RendererPlan::Accelerated},
      {RendererMode::Gpu, noDisplay, RendererPlan::Accelerated},
      // SDL takes the software renderer the environment names whatever is asked.
      {RendererMode::Gpu, byEnvironment, RendererPlan::Software},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rendererModeName(c.mode)) + " " + std::to_string(&c - cases));
    EXPECT_EQ(planRenderer(c.mode, c.facts), c.want);
  }

  for (const char* soft : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "Mesa X11 swrast"})
    EXPECT_TRUE(isSoftwareGl(soft)) << soft;
  for (const char* hard : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1060/PCIe/SSE2",
                           "AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", ""})
    EXPECT_FALSE(isSoftwareGl(hard)) << hard;
}

TEST(RendererChoiceTest, TheCommandLineOverridesTheSettingAndAnUnknownSettingMeansAuto) {
  test::TempDir dir;
  Settings& s = Settings::instance();
  s.reset();
  declareRendererSetting();
  s.load(dir.path());
  EXPECT_EQ(s.get(kRendererSetting), "auto");
  EXPECT_EQ(chosenRendererMode(""), RendererMode::Auto);
  ASSERT_TRUE(s.set(kRendererSetting, "software"));
  EXPECT_EQ(chosenRendererMode(""), RendererMode::Software);
  EXPECT_EQ(chosenRendererMode("gpu"), RendererMode::Gpu);
  ASSERT_TRUE(s.set(kRendererSetting, "vulkan"));
  log::setCapture(true);
  log::clearCaptured();
  EXPECT_EQ(chosenRendererMode(""), RendererMode::Auto);
  EXPECT_NE(log::captured().find("renderer \"vulkan\""), std::string::npos);
  log::setCapture(false);
  for (const char* name : {"auto", "software", "gpu"}) EXPECT_STREQ(rendererModeName(*parseRendererMode(name)), name);
  EXPECT_FALSE(parseRendererMode("GPU"));
  s.reset();
}

}  // namespace
}  // namespace qy
