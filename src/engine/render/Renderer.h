#pragma once
// Draws the engine's node tree with SDL2: first the battle world (SpriteRenderers under the
// node "Map", top-level or a child of a top-level node, seen by the world camera), then the
// UI under the top-level node "UIRoot" in child order (Images and Texts; scroll areas and
// RectMask2D clip their children). The 1080 x 1920 canvas is fitted into the output with bars on the long side.
//
// Sprites are PNG files by resource path, loaded once per path into a texture cache and let
// go after 600 frames without being drawn; a missing sprite draws a magenta placeholder and is
// logged once. Text goes through SDL2_ttf
// with a CJK font found through fontconfig; each (text, size, colour, width, alignment) is
// rendered once and kept while it is drawn, so an unchanged label costs nothing per frame.
//
// The frame is first gathered as a list of draw commands and compared with the last frame's.
// When the lists are equal nothing is drawn and, for a window, nothing is presented (unless the
// window was exposed or restored). Otherwise only the changed region is drawn anew: the union
// of the areas of the commands that differ, old and new, clipped to the output; the rest of
// the last picture stays as it was. Every pixel equals what a full redraw gives: a command SDL
// would draw differently when the region's edge cuts it widens the region, except a scaled
// copy with the software renderer, which is drawn from a kept picture of its stretch (up to
// 4 MB of them, let go 120 frames after their last use).
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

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
  PixelRect redrawnArea;   // what the last frame drew anew (empty when nothing)
  long long framesDrawn = 0;
  long long framesReused = 0;
  long long framesPresented = 0;  // window: pictures handed to the display
  size_t textCacheEntries = 0;
  size_t textCacheBytes = 0;  // pixels of the text pictures kept
  size_t textureCacheEntries = 0;
};

// Where the canvas lies in the output, in output pixels.
struct CanvasViewport {
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
  float scale = 1.f;  // output pixels per canvas unit
};

class Renderer {
 public:
  // Draws into an offscreen picture with SDL's software renderer: needs no display and no
  // video driver. Null (logged) when SDL cannot make it.
  static std::unique_ptr<Renderer> createOffscreen(int width, int height);
  // Draws into a window the host made; `software` picks SDL's software renderer. Null (logged)
  // on failure.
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

  struct Impl;

 private:
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The file of a font that covers Chinese, asked of fontconfig; empty (logged) when none.
std::string findCjkFontFile(int* faceIndex = nullptr);

}  // namespace qy
