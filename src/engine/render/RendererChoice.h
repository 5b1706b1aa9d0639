#pragma once
// Which of SDL's renderers the game window draws with. On a machine whose OpenGL is a software
// rasteriser (Mesa's llvmpipe, softpipe or swrast), or that offers no accelerated renderer, the
// window draws with SDL's software renderer straight to its surface, framebuffer acceleration
// off: an emulated GPU costs a player many times the CPU for the same picture. The command
// line (--renderer auto|software|gpu) or else the setting `renderer` can choose otherwise.
// Window-free: the host gathers the facts and makes the renderer the plan names.
#include <optional>
#include <string>
#include <string_view>

namespace qy {

enum class RendererMode { Auto, Software, Gpu };

// "auto", "software", "gpu"; none for anything else.
std::optional<RendererMode> parseRendererMode(std::string_view text);
const char* rendererModeName(RendererMode mode);

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser.
bool isSoftwareGl(std::string_view glRenderer);

// What the window host knows before it makes a renderer.
struct RendererFacts {
  bool headlessVideo = false;          // SDL's offscreen or dummy video driver
  bool softwareByEnvironment = false;  // SDL_RENDER_DRIVER names the software renderer
  bool acceleratedDriver = true;       // SDL offers a renderer that claims acceleration
  bool gpuDevice = true;               // a GPU may be there (false: surely none, no probe needed)
};

enum class RendererPlan {
  Software,     // SDL's software renderer, framebuffer acceleration off
  Accelerated,  // an accelerated one, whatever it runs on (the software one when none can be made)
  Probe,        // an accelerated one, kept unless its OpenGL is a software rasteriser
};

RendererPlan planRenderer(RendererMode mode, const RendererFacts& facts);

// The setting holding the player's choice (default "auto").
inline constexpr const char* kRendererSetting = "renderer";
void declareRendererSetting();
// The mode named on the command line when given, else by the setting; a value that names no
// mode is logged and auto is used.
RendererMode chosenRendererMode(const std::string& commandLine);

}  // namespace qy
