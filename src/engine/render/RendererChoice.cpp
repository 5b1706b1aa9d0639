/*
 * Decides how the window draws, in two steps that touch no window. The wanted mode comes from the
 * command line or else the stored setting; the plan then weighs it against the facts the host
 * gathered. The check on OpenGL's name serves to judge a renderer once it exists.
 */
#include "engine/render/RendererChoice.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace qy {

// The match is exact, case included: "GPU" gives none.
std::optional<RendererMode> parseRendererMode(std::string_view text) {
  if (text == "auto") return RendererMode::Auto;
  if (text == "software") return RendererMode::Software;
  if (text == "gpu") return RendererMode::Gpu;
  return std::nullopt;
}

const char* rendererModeName(RendererMode mode) {
  switch (mode) {
    case RendererMode::Software: return "software";
    case RendererMode::Gpu: return "gpu";
    case RendererMode::Auto: break;
  }
  return "auto";
}

// Looks for a known name anywhere in the string, ignoring case, so "llvmpipe (LLVM 15.0.6, 256
// bits)" matches. An empty string gives false.
bool isSoftwareGl(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

RendererPlan planRenderer(RendererMode mode, const RendererFacts& facts) {
  // SDL takes the software renderer when the environment names it; it must then draw to the
  // window surface like any other software choice.
  if (mode == RendererMode::Software || facts.softwareByEnvironment) return RendererPlan::Software;
  // Comes after the environment check, so a gpu choice still yields to an environment that names
  // software, but ahead of the facts below, which only auto heeds.
  if (mode == RendererMode::Gpu) return RendererPlan::Accelerated;
  if (facts.headlessVideo || !facts.acceleratedDriver || !facts.gpuDevice) return RendererPlan::Software;
  return RendererPlan::Probe;
}

void declareRendererSetting() {
  Settings::instance().declare(kRendererSetting, "auto",
                               "how the window draws: \"auto\" (the GPU, unless OpenGL runs on the processor), "
                               "\"software\" (always on the processor) or \"gpu\" (always the accelerated renderer); "
                               "read at start");
}

RendererMode chosenRendererMode(const std::string& commandLine) {
  if (!commandLine.empty()) {
    // A word that names no mode falls through to the stored setting.
    if (auto m = parseRendererMode(commandLine)) return *m;
  }
  const std::string stored = Settings::instance().get(kRendererSetting, "auto");
  if (auto m = parseRendererMode(stored)) return *m;
  log::error("settings: renderer \"" + stored + "\" is not auto, software or gpu; auto is used");
  return RendererMode::Auto;
}

}  // namespace qy
