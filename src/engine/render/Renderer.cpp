/*
 * Takes one frame from node tree to screen: the walk fills a command list, the list is compared
 * with the one the previous frame left, and the backend redraws and presents what differs. The
 * state sits in one struct behind a pointer, and both ways of drawing a frame end in its frame
 * method. Whatever makes the kept list or picture unfit for comparison clears haveLast, so the
 * next frame is drawn whole. Pointer and canvas conversions use the viewport left by creation, a
 * resize or the latest frame.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/FrameGather.h"
#include "engine/render/SdlDraw.h"
#include "engine/widgets/Camera.h"

namespace qy {

struct Renderer::Impl {
  std::unique_ptr<SdlDraw> draw;
  FrameGather gather;
  DrawList now, last;
  std::vector<IRect> regions;
  DiffScratch scratch;
  bool haveLast = false;
  // Starts true, so a window's first present covers the whole output; present() clears it and
  // expose() sets it again.
  bool needPresent = true;  // window: show the picture even when nothing changed
  bool window = false;
  long long frameNo = 0;
  RenderStats stats;
  CanvasViewport vp;

  // The smaller of the two ratios wins, so the whole canvas fits, and the rest is split evenly
  // into bars. A 540 x 1200 output gives min(0.5, 0.625) = 0.5, hence a 540 x 960 picture at x =
  // 0, y = 120.
  void computeViewport() {
    float w = static_cast<float>(draw->width()), h = static_cast<float>(draw->height());
    float s = std::min(w / kCanvasWidth, h / kCanvasHeight);
    // Conversions divide by the scale, so it must not stay zero.
    vp.scale = s > 0 ? s : 1.f;
    vp.w = kCanvasWidth * vp.scale;
    vp.h = kCanvasHeight * vp.scale;
    vp.x = (w - vp.w) * 0.5f;
    vp.y = (h - vp.h) * 0.5f;
  }

  void frame(Node* ui, Node* world) {
    if (!draw->ready()) return;
    ++frameNo;
    draw->beginFrame(frameNo);
    computeViewport();
    const IRect out = draw->output();
    gather.gather(ui, world, vp, out, *draw, now);
    if (haveLast) changedRegions(now, last, out, draw->software(), regions, scratch);
    else regions.assign(1, out);
    stats.commands = static_cast<int>(now.cmds.size());
    stats.redrawn = !regions.empty();
    if (!stats.redrawn) {
      ++stats.framesReused;
      // The list is unchanged but the window lost its picture: the kept one is shown again without
      // executing a command.
      if (window && needPresent) present({out});
    } else {
      ++stats.framesDrawn;
      // The backend may widen `regions` to the whole output when a stretched copy cannot be cut,
      // so presenting and the pixel counts below must come after this call.
      draw->execute(now, regions);
      if (window) present(needPresent ? std::vector<IRect>{out} : regions);
    }
    IRect box{0, 0, 0, 0};
    stats.redrawnPixels = 0;
    for (const IRect& r : regions) {
      box = unite(box, r);
      stats.redrawnPixels += static_cast<long long>(r.w) * r.h;
    }
    stats.redrawnArea = stats.redrawn ? PixelRect{box.x, box.y, box.w, box.h} : PixelRect{};
    // The picture shows this frame's list (an unchanged region means the lists draw alike).
    std::swap(now, last);
    haveLast = true;
    draw->endFrame();
    const GatherStats& g = gather.stats();
    stats.culledSubtrees = g.culledSubtrees;
    stats.hiddenCommands = g.hiddenCommands;
    stats.worldShown = g.worldShown;
    stats.textCacheEntries = draw->textEntries();
    stats.textCacheBytes = draw->textBytes();
    stats.textureCacheEntries = draw->spriteEntries();
  }

  void present(const std::vector<IRect>& shown) {
    ++stats.framesPresented;
    needPresent = false;
    draw->present(shown);
  }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
  auto impl = std::make_unique<Impl>();
  impl->draw = SdlDraw::offscreen(width, height);
  if (!impl->draw) return nullptr;
  impl->computeViewport();
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool software) {
  auto impl = std::make_unique<Impl>();
  impl->draw = SdlDraw::forWindow(window, software);
  if (!impl->draw) return nullptr;
  impl->window = true;
  impl->computeViewport();
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::drawFrame() {
  Engine& e = Engine::instance();
  // The battle world is the top-level "Map", or a "Map" right under a scene's root.
  Node* map = e.findRoot("Map");
  // UIRoot is passed over so that a UI node named "Map" is not taken for the world. The first
  // other root that has one wins; with none, map ends null and no world is drawn.
  if (!map)
    for (Node* r : e.roots())
      if (r->name() != "UIRoot" && (map = r->find("Map"))) break;
  impl_->frame(e.findRoot("UIRoot"), map);
}

void Renderer::drawTree(Node* uiRoot, Node* worldRoot) { impl_->frame(uiRoot, worldRoot); }

void Renderer::invalidate() { impl_->haveLast = false; }

void Renderer::expose() { impl_->needPresent = true; }

bool Renderer::saveScreenshot(const std::string& path) {
  // The surface is a fresh copy owned by this function, so it is freed whether or not the save
  // succeeds.
  SDL_Surface* s = impl_->draw->readPicture();
  if (!s) {
    log::error("screenshot " + path + ": nothing drawn to save");
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    log::error("screenshot " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

void Renderer::resize(int width, int height) {
  Impl& m = *impl_;
  width = std::max(1, width);
  height = std::max(1, height);
  // An unchanged size keeps the last picture and the cached textures; going on would remake them
  // for nothing.
  if (width == m.draw->width() && height == m.draw->height()) return;
  m.draw->resize(width, height);
  m.haveLast = false;
  // Must follow the backend's resize, since it reads the size from there, and for a window that is
  // the size SDL reports, not the arguments.
  m.computeViewport();
}

int Renderer::width() const { return impl_->draw->width(); }
int Renderer::height() const { return impl_->draw->height(); }
CanvasViewport Renderer::viewport() const { return impl_->vp; }

// The canvas has its origin in the middle and y up. In a 540 x 1200 output (scale 0.5, y offset
// 120), pixel (0, 120) gives (-540, 960), the canvas's top left corner. Points in the bars are not
// clamped and land outside the canvas.
Vec2 Renderer::outputToCanvas(Vec2 p) const {
  const CanvasViewport& vp = impl_->vp;
  return {(p.x - vp.x) / vp.scale - kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - (p.y - vp.y) / vp.scale};
}

Vec2 Renderer::canvasToOutput(Vec2 canvas) const {
  const CanvasViewport& vp = impl_->vp;
  return {vp.x + (canvas.x + kCanvasWidth * 0.5f) * vp.scale, vp.y + (kCanvasHeight * 0.5f - canvas.y) * vp.scale};
}

unsigned Renderer::pixelAt(int x, int y) const { return impl_->draw->pixelAt(x, y); }

std::vector<unsigned> Renderer::pixels() const { return impl_->draw->pixels(); }

const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::clearCaches() {
  impl_->draw->clearCaches();
  // The last list still names textures just destroyed, so it must not be compared with the next
  // one.
  impl_->haveLast = false;
}

void Renderer::setTextCacheBudget(size_t bytes) { impl_->draw->setTextBudget(bytes); }

void Renderer::setCulling(bool on) {
  impl_->gather.setCulling(on);
  impl_->haveLast = false;
}

bool Renderer::software() const { return impl_->draw->software(); }

std::string Renderer::backendName() const { return impl_->draw->name(); }

std::string Renderer::glRenderer() const { return impl_->draw->glRenderer(); }

}  // namespace qy
