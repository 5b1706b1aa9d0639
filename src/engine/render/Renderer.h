#pragma once
// Draws the engine's node tree with SDL2: the UI under the top-level node "UIRoot" in child
// order (Images and Texts; scroll areas and RectMask2D clip their children) over the battle
// world (SpriteRenderers under the node "Map", top-level or a child of a top-level node, seen
// by the world camera). The 1080 x 1920 canvas is fitted into the output with bars on the
// long side.
//
// A frame is drawn in two steps. The walk (FrameGather, window-free) turns the tree into a
// list of draw commands, skipping subtrees that lie outside what is shown, commands that a
// later opaque one hides, and the world when an opaque command covers the whole output. The
// backend (SdlDraw) holds the pictures and draws a list. Between the two the list is compared
// with the last frame's: when they are equal nothing is drawn and, for a window, nothing is
// presented (unless the window was exposed or restored). Otherwise only the changed regions
// (a few rectangles) are drawn anew, the rest of the last picture staying as it was; every
// pixel equals what a full redraw gives.
//
// Sprites are PNG files by resource path; text goes through SDL2_ttf with a CJK font found
// through fontconfig, each label's picture kept while it is drawn, so an unchanged label costs
// nothing per frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/render/DrawList.h"

struct SDL_Window;

namespace qy {

// A rectangle of output pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct RenderStats {
  int commands = 0;        // draw commands of the last frame
  bool redrawn = false;    // whether the last frame was drawn anew
  PixelRect redrawnArea;   // the bounds of what the last frame drew anew (empty when nothing)
  long long redrawnPixels = 0;  // how many pixels it drew anew (its regions may lie apart)
  long long framesDrawn = 0;
  long long framesReused = 0;
  long long framesPresented = 0;  // window: pictures handed to the display
  size_t textCacheEntries = 0;
  size_t textCacheBytes = 0;  // pixels of the text pictures kept
  size_t textureCacheEntries = 0;
  int culledSubtrees = 0;     // UI subtrees of the last frame skipped for lying out of sight
  size_t hiddenCommands = 0;  // commands of the last frame left out under opaque ones
  bool worldShown = false;    // the last frame drew the world (there was one, not covered)
};

class Renderer {
 public:
  // Draws into an offscreen picture with SDL's software renderer: needs no display and no
  // video driver. Null (logged) when SDL cannot make it.
  static std::unique_ptr<Renderer> createOffscreen(int width, int height);
  // Draws into a window the host made; `software` picks SDL's software renderer (else an
  // accelerated one, or the software one when there is none). Null (logged) on failure.
  static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, bool software);
  ~Renderer();

  // Draws the engine's world and UI (and shows it, for a window).
  void drawFrame();
  // Draws the tree of one node as the UI (tests, tools).
  void drawTree(Node* uiRoot, Node* worldRoot = nullptr);
  // Forgets the last frame, so the next one is drawn anew, whole.
  void invalidate();
  // The window was uncovered or restored: the next frame presents the picture again, even
  // when nothing changed.
  void expose();
  // Writes the last drawn frame as PNG; false (logged) on failure.
  bool saveScreenshot(const std::string& path);

  // The output size changed (window resized); offscreen pictures are made anew at that size.
  void resize(int width, int height);
  int width() const;
  int height() const;
  CanvasViewport viewport() const;
  // An output pixel (y down, as windows report the pointer) as a canvas point.
  Vec2 outputToCanvas(Vec2 pixel) const;
  Vec2 canvasToOutput(Vec2 canvas) const;
  // The colour of an output pixel of the last frame (tests): 0xRRGGBBAA.
  unsigned pixelAt(int x, int y) const;
  // Every pixel of the last frame, rows top down, as pixelAt gives them; empty on failure.
  std::vector<unsigned> pixels() const;
  const RenderStats& stats() const;
  // Drops the cached textures and text pictures (assets changed).
  void clearCaches();
  // The most the kept text pictures may take (16 MB unless set); beyond it the least recently
  // drawn go, never one the last frame drew.
  void setTextCacheBudget(size_t bytes);
  // Off: every UI subtree is walked and drawn, seen or not (to compare, in tests).
  void setCulling(bool on);
  // Whether it draws with SDL's software renderer, and SDL's name of its renderer.
  bool software() const;
  std::string backendName() const;
  // OpenGL's name of what draws ("llvmpipe (LLVM 15.0.6, 256 bits)") when SDL draws with
  // OpenGL; empty otherwise.
  std::string glRenderer() const;

  struct Impl;

 private:
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The file of a font that covers Chinese, asked of fontconfig; empty (logged) when none.
std::string findCjkFontFile(int* faceIndex = nullptr);

}  // namespace qy
