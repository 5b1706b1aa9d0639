#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/TextCache.h"
#include "engine/widgets/Camera.h"
#include "engine/widgets/GridLayout.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectMask2D.h"
#include "engine/widgets/SpriteRenderer.h"
#include "engine/widgets/Text.h"

// Sections: draw commands; the renderer's state; sprites; gathering the world; gathering the
// UI (images: simple, sliced, filled; texts); executing the commands; the public calls.

namespace qy {

// ---------------------------------------------------------------- draw commands

namespace {

struct FRect {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const FRect&, const FRect&) = default;
};
struct IRect {
  int x = 0, y = 0, w = -1, h = -1;  // w < 0: no clipping
  friend bool operator==(const IRect&, const IRect&) = default;
};

// One drawing step. Two frames whose lists are equal look the same, so the second is not
// drawn: everything that decides a pixel is in here (textures are never freed while a list
// that names them may be compared).
struct DrawCmd {
  enum Kind : uint8_t { Fill, Copy, Geometry } kind = Fill;
  SDL_Texture* texture = nullptr;
  FRect src;  // texture pixels (Copy)
  FRect dst;  // output pixels
  float angle = 0.f;  // degrees clockwise on the screen
  uint8_t flip = 0;   // SDL_RendererFlip
  Color color;
  IRect clip;
  int firstVertex = 0, vertexCount = 0;  // Geometry
  friend bool operator==(const DrawCmd&, const DrawCmd&) = default;
};

bool sameVertex(const SDL_Vertex& p, const SDL_Vertex& q) {
  return p.position.x == q.position.x && p.position.y == q.position.y && p.tex_coord.x == q.tex_coord.x &&
         p.tex_coord.y == q.tex_coord.y && p.color.r == q.color.r && p.color.g == q.color.g &&
         p.color.b == q.color.b && p.color.a == q.color.a;
}

// A frame's commands with the vertices their geometry points into.
struct CmdList {
  std::vector<DrawCmd> cmds;
  std::vector<SDL_Vertex> verts;
  void clear() {
    cmds.clear();
    verts.clear();
  }
};

// Whether two commands draw the same pixels; geometry is compared by its vertices, wherever
// they lie in their lists.
bool sameCmd(const CmdList& a, size_t i, const CmdList& b, size_t j) {
  const DrawCmd &p = a.cmds[i], &q = b.cmds[j];
  if (p.kind != q.kind || p.texture != q.texture || !(p.src == q.src) || !(p.dst == q.dst) || p.angle != q.angle ||
      p.flip != q.flip || !(p.color == q.color) || !(p.clip == q.clip) || p.vertexCount != q.vertexCount)
    return false;
  for (int k = 0; k < p.vertexCount; ++k)
    if (!sameVertex(a.verts[p.firstVertex + k], b.verts[q.firstVertex + k])) return false;
  return true;
}

IRect intersect(IRect a, IRect b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
bool empty(IRect r) { return r.w <= 0 || r.h <= 0; }
IRect unite(IRect a, IRect b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}
bool contains(IRect outer, IRect inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// The output pixels a command can touch, within its clip and the output. A fill or a copy
// that is neither turned nor flipped covers exactly its rectangle cut to whole pixels, as SDL
// cuts it (position and size each truncated; a fill at least one pixel wide and high); for the
// others, the bounds of the rectangle turned about its centre or of the vertices, two pixels
// wider for SDL's rounding.
IRect cmdArea(const CmdList& list, size_t i, IRect output) {
  const DrawCmd& d = list.cmds[i];
  IRect r;
  if (d.kind != DrawCmd::Geometry && d.angle == 0.f && d.flip == 0) {
    r = {static_cast<int>(d.dst.x), static_cast<int>(d.dst.y), static_cast<int>(d.dst.w), static_cast<int>(d.dst.h)};
    if (d.kind == DrawCmd::Fill) {
      r.w = std::max(r.w, 1);
      r.h = std::max(r.h, 1);
    }
  } else {
    float x0, y0, x1, y1;
    if (d.kind == DrawCmd::Geometry) {
      x0 = y0 = 1e9f;
      x1 = y1 = -1e9f;
      for (int k = 0; k < d.vertexCount; ++k) {
        const SDL_FPoint& p = list.verts[d.firstVertex + k].position;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
    } else {
      float rad = d.angle * 3.14159265f / 180.f;
      float hw = (std::abs(std::cos(rad)) * d.dst.w + std::abs(std::sin(rad)) * d.dst.h) * 0.5f;
      float hh = (std::abs(std::sin(rad)) * d.dst.w + std::abs(std::cos(rad)) * d.dst.h) * 0.5f;
      float cx = d.dst.x + d.dst.w * 0.5f, cy = d.dst.y + d.dst.h * 0.5f;
      x0 = cx - hw;
      x1 = cx + hw;
      y0 = cy - hh;
      y1 = cy + hh;
    }
    if (x1 < x0 || y1 < y0) return {};
    auto lo = [](float v) { return static_cast<int>(std::floor(std::max(v, -1e7f))) - 2; };
    auto hi = [](float v) { return static_cast<int>(std::ceil(std::min(v, 1e7f))) + 2; };
    r = {lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
  }
  r = intersect(r, output);
  if (d.clip.w >= 0) r = intersect(r, d.clip);
  return r;
}

// Whether SDL draws a command's pixels the same when a clip rectangle cuts through it. Fills
// and copies at their own size are drawn pixel by pixel; a scaled copy is stretched from a
// source rectangle SDL shrinks to the clip in whole pixels, which moves where it samples, and
// turned copies and geometry are left out as well.
bool exactUnderClip(const DrawCmd& d) {
  if (d.kind == DrawCmd::Fill) return true;
  if (d.kind == DrawCmd::Geometry || d.angle != 0.f || d.flip != 0) return false;
  return std::lround(d.src.w) == static_cast<int>(d.dst.w) && std::lround(d.src.h) == static_cast<int>(d.dst.h);
}

// A scaled copy, neither turned nor flipped. SDL's software renderer draws one by stretching
// the whole source rectangle into a picture of the destination's size and blending that in at
// its own size, so a copy of that stretched picture, kept, draws the same pixels and may be cut
// by a clip.
bool stretchedCopy(const DrawCmd& d) {
  return d.kind == DrawCmd::Copy && d.angle == 0.f && d.flip == 0 && !exactUnderClip(d) && d.dst.w >= 1.f &&
         d.dst.h >= 1.f;
}

SDL_Rect sourceRect(const DrawCmd& d) {
  return {static_cast<int>(d.src.x), static_cast<int>(d.src.y), static_cast<int>(std::lround(d.src.w)),
          static_cast<int>(std::lround(d.src.h))};
}

// A stretched picture: which texture, which part of it, at which size.
struct StretchKey {
  SDL_Texture* texture;
  int x, y, w, h, toW, toH;
  friend bool operator==(const StretchKey&, const StretchKey&) = default;
};
struct StretchKeyHash {
  size_t operator()(const StretchKey& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    for (int v : {k.x, k.y, k.w, k.h, k.toW, k.toH}) h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
  }
};
struct Stretched {
  SDL_Texture* texture = nullptr;
  size_t bytes = 0;
  long long lastUsed = 0;
};

StretchKey stretchKey(const DrawCmd& d) {
  SDL_Rect s = sourceRect(d);
  return {d.texture, s.x, s.y, s.w, s.h, static_cast<int>(d.dst.w), static_cast<int>(d.dst.h)};
}

// Stretched pictures kept for partial redraws: about two screens of a 540 x 960 window.
constexpr size_t kStretchedBudget = size_t{4} << 20;
constexpr long long kStretchedKeepFrames = 120;

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  bool missing = false;
  long long lastUsed = 0;
};

constexpr long long kTextKeepFrames = 120;
// A sprite no frame drew for this long (20 seconds at 30 frames a second: a screen left
// behind, like the start screen's backdrop) is let go and read again when it is drawn again.
constexpr long long kSpriteKeepFrames = 600;

}  // namespace

// ---------------------------------------------------------------- the renderer's state

struct Renderer::Impl {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // offscreen picture
  SDL_Renderer* ren = nullptr;
  // Accelerated window: the last picture, kept in a texture, since a GPU's back buffer holds
  // nothing certain after a present. Offscreen and software windows draw straight into their
  // surface, which keeps the last picture by itself.
  SDL_Texture* frame = nullptr;
  bool softwareWindow = false;
  bool needPresent = true;  // window: show the picture even when nothing changed
  int width = 0, height = 0;
  std::map<std::string, SpriteTexture, std::less<>> sprites;
  SDL_Texture* placeholder = nullptr;
  std::unique_ptr<TextCache> texts;
  size_t textBudget = TextCache::kDefaultByteBudget;
  CmdList now, last;
  std::vector<IRect> inexact;  // areas of the commands a clip must not cut (scratch)
  std::unordered_map<StretchKey, Stretched, StretchKeyHash> stretched;
  size_t stretchedBytes = 0;
  std::vector<SDL_Texture*> cut;  // per command: its kept stretched picture, for a partial redraw
  std::vector<DrawCmd>& cmds = now.cmds;
  std::vector<SDL_Vertex>& verts = now.verts;
  bool haveLast = false;
  long long frameNo = 0;
  RenderStats stats;
  CanvasViewport vp;
  IRect clip;

  ~Impl() { destroyAll(); }

  void destroyAll() {
    dropTextures();
    if (frame) SDL_DestroyTexture(frame);
    frame = nullptr;
    if (ren) SDL_DestroyRenderer(ren);
    ren = nullptr;
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
  }

  void dropTextures() {
    dropStretched([](const StretchKey&, const Stretched&) { return true; });
    texts.reset();
    for (auto& [path, s] : sprites)
      if (s.texture) SDL_DestroyTexture(s.texture);
    sprites.clear();
    if (placeholder) SDL_DestroyTexture(placeholder);
    placeholder = nullptr;
    haveLast = false;
  }

  bool makeFrameTexture() {
    if (frame) SDL_DestroyTexture(frame);
    frame = nullptr;
    haveLast = false;
    if (!window || softwareWindow) return true;
    frame = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!frame) log::error(std::string("renderer: no frame texture: ") + SDL_GetError());
    haveLast = false;
    return frame != nullptr;
  }

  void computeViewport() {
    float s = std::min(width / kCanvasWidth, height / kCanvasHeight);
    vp.scale = s > 0 ? s : 1.f;
    vp.w = kCanvasWidth * vp.scale;
    vp.h = kCanvasHeight * vp.scale;
    vp.x = (width - vp.w) * 0.5f;
    vp.y = (height - vp.h) * 0.5f;
  }

  Vec2 toOutput(Vec2 canvas) const {
    return {vp.x + (canvas.x + kCanvasWidth * 0.5f) * vp.scale, vp.y + (kCanvasHeight * 0.5f - canvas.y) * vp.scale};
  }

  // ------------------------------------------------------------ sprites

  SDL_Texture* placeholderTexture() {
    if (placeholder) return placeholder;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? 0xFFFF00FFu : 0xFF202020u;
    placeholder = SDL_CreateTextureFromSurface(ren, s);
    SDL_FreeSurface(s);
    if (placeholder) SDL_SetTextureScaleMode(placeholder, SDL_ScaleModeNearest);
    return placeholder;
  }

  const SpriteTexture& sprite(std::string_view path) {
    auto it = sprites.find(path);
    if (it != sprites.end()) {
      it->second.lastUsed = frameNo;
      return it->second;
    }
    SpriteTexture t;
    t.lastUsed = frameNo;
    auto file = Resources::resolve(path, ".png");
    if (file) {
      if (SDL_Surface* s = IMG_Load(file->c_str())) {
        t.texture = SDL_CreateTextureFromSurface(ren, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
      }
      if (!t.texture) log::error("sprite " + std::string(path) + " cannot be read: " + IMG_GetError());
    } else {
      log::error("sprite " + std::string(path) + " not found");
    }
    if (!t.texture) {
      // Drawn as a placeholder from now on; logged only this once.
      t.missing = true;
      t.texture = nullptr;
      t.w = t.h = 8;
    } else {
      SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    }
    return sprites.emplace(std::string(path), t).first->second;
  }

  // ------------------------------------------------------------ gathering helpers

  static bool finite(const FRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) &&
           std::abs(r.x) < 1e7f && std::abs(r.y) < 1e7f && r.w < 1e7f && r.h < 1e7f;
  }

  void addFill(FRect dst, Color c) {
    if (c.a == 0 || !finite(dst) || dst.w <= 0 || dst.h <= 0) return;
    DrawCmd d;
    d.kind = DrawCmd::Fill;
    d.dst = dst;
    d.color = c;
    d.clip = clip;
    cmds.push_back(d);
  }

  void addCopy(SDL_Texture* tex, FRect src, FRect dst, Color c, float angle = 0.f, uint8_t flip = 0) {
    // A node placed at NaN or far away (bad data) draws nothing rather than upsetting SDL.
    if (!tex || c.a == 0 || !finite(dst) || dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
    DrawCmd d;
    d.kind = DrawCmd::Copy;
    d.texture = tex;
    d.src = src;
    d.dst = dst;
    d.color = c;
    d.angle = angle;
    d.flip = flip;
    d.clip = clip;
    cmds.push_back(d);
  }

  // A texture (or none: plain colour) over a polygon fan from vertex 0.
  void addFan(SDL_Texture* tex, const std::vector<SDL_Vertex>& fan) {
    if (fan.size() < 3) return;
    for (const SDL_Vertex& v : fan)
      if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || std::abs(v.position.x) > 1e7f ||
          std::abs(v.position.y) > 1e7f)
        return;
    DrawCmd d;
    d.kind = DrawCmd::Geometry;
    d.texture = tex;
    d.clip = clip;
    d.firstVertex = static_cast<int>(verts.size());
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
      verts.push_back(fan[0]);
      verts.push_back(fan[i]);
      verts.push_back(fan[i + 1]);
    }
    d.vertexCount = static_cast<int>(verts.size()) - d.firstVertex;
    cmds.push_back(d);
  }

  // A node's rectangle on the output, when the node is not rotated; false otherwise.
  bool outputRect(const Node* n, FRect& out, float& angle) {
    Affine2 m = nodeToCanvas(n);
    Rect r = n->localRect();
    Vec2 a = toOutput(m.apply({r.x, r.y + r.h}));  // upper left
    Vec2 b = toOutput(m.apply({r.x + r.w, r.y}));  // lower right
    angle = 0.f;
    if (std::abs(m.b) > 1e-4f || std::abs(m.c) > 1e-4f) {
      // Rotated: the unrotated rectangle around the transformed centre, turned by the angle.
      float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
      Vec2 centre = toOutput(m.apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f}));
      float w = r.w * sx * vp.scale, h = r.h * sy * vp.scale;
      out = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
      angle = -std::atan2(m.b, m.a) * 180.f / 3.14159265f;
      return false;
    }
    out = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    return true;
  }

  // ------------------------------------------------------------ the world

  void gatherWorld(Node* map) {
    if (!map || !map->activeSelf()) return;
    std::vector<SpriteRenderer*> srs;
    map->getComponentsInChildren(srs);
    std::stable_sort(srs.begin(), srs.end(),
                     [](SpriteRenderer* a, SpriteRenderer* b) { return a->sortingOrder() < b->sortingOrder(); });
    clip = {};
    for (SpriteRenderer* sr : srs) {
      if (!sr->isActiveAndEnabled() || sr->node()->destroyed() || sr->sprite().empty()) continue;
      const SpriteTexture& st = sprite(sr->sprite());
      SDL_Texture* tex = st.missing ? placeholderTexture() : st.texture;
      Vec2 size = sr->size();
      if (size.x <= 0 || size.y <= 0) size = {st.w / sr->pixelsPerUnit(), st.h / sr->pixelsPerUnit()};
      Affine2 m = nodeToCanvas(sr->node());
      float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
      bool mirrorX = m.a < 0 && std::abs(m.b) < 1e-4f, mirrorY = m.d < 0 && std::abs(m.c) < 1e-4f;
      Vec2 centre = toOutput(WorldCamera::worldToCanvas(m.apply({0.f, 0.f})));
      float k = WorldCamera::kUnitsToCanvas * vp.scale;
      float w = size.x * sx * k, h = size.y * sy * k;
      float angle = (mirrorX || mirrorY) ? 0.f : -std::atan2(m.b, m.a) * 180.f / 3.14159265f;
      uint8_t flip = 0;
      if (sr->flipX() != mirrorX) flip |= SDL_FLIP_HORIZONTAL;
      if (sr->flipY() != mirrorY) flip |= SDL_FLIP_VERTICAL;
      FRect src{0, 0, static_cast<float>(st.w), static_cast<float>(st.h)};
      addCopy(tex, src, {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h}, st.missing ? Color{} : sr->color(),
              angle, flip);
    }
  }

  // ------------------------------------------------------------ the UI

  void gatherUi(Node* n) {
    if (!n->activeSelf() || n->destroyed()) return;
    IRect outer = clip;
    if (auto* grid = n->getComponent<GridLayout>(); grid && grid->isActiveAndEnabled()) grid->layout();
    if (clipsChildren(n)) {
      Rect b = canvasBounds(n);
      if (!finite({b.x, b.y, b.w, b.h})) b = {0.f, 0.f, 0.f, 0.f};  // a broken mask hides its content
      Vec2 a = toOutput({b.x, b.y + b.h}), c = toOutput({b.x + b.w, b.y});
      IRect r{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
              static_cast<int>(std::ceil(c.x) - std::floor(a.x)), static_cast<int>(std::ceil(c.y) - std::floor(a.y))};
      if (clip.w >= 0) {
        int x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
        int x1 = std::min(r.x + r.w, clip.x + clip.w), y1 = std::min(r.y + r.h, clip.y + clip.h);
        r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
      }
      clip = r;
    }
    if (clip.w != 0 && clip.h != 0) {
      for (auto& c : n->components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get())) gatherImage(*img);
        else if (auto* txt = dynamic_cast<Text*>(c.get())) gatherText(*txt);
      }
      for (auto& ch : n->children()) gatherUi(ch.get());
    }
    clip = outer;
  }

  void gatherImage(const Image& img) {
    Color color = img.drawColor();
    if (color.a == 0) return;
    FRect dst;
    float angle;
    bool straight = outputRect(img.node(), dst, angle);
    if (img.sprite().empty()) {
      if (straight) addFill(dst, color);
      else addFan(nullptr, quad(dst, angle, color, {0, 0, 1, 1}));
      return;
    }
    const SpriteTexture& st = sprite(img.sprite());
    if (st.missing) {
      addCopy(placeholderTexture(), {0, 0, 8, 8}, dst, Color{}, angle);
      return;
    }
    FRect src{0, 0, static_cast<float>(st.w), static_cast<float>(st.h)};
    if (!straight || img.type() == ImageType::Simple) {
      if (img.preserveAspect() && st.w > 0 && st.h > 0) dst = fitAspect(dst, static_cast<float>(st.w) / st.h);
      addCopy(st.texture, src, dst, color, angle);
      return;
    }
    if (img.type() == ImageType::Sliced) {
      gatherSliced(img, st, dst, color);
      return;
    }
    gatherFilled(img, st, dst, color);
  }

  static FRect fitAspect(FRect r, float aspect) {
    if (r.w / r.h > aspect) {
      float w = r.h * aspect;
      return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    }
    float h = r.w / aspect;
    return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
  }

  // Nine pieces: corners keep the border's size, edges stretch one way, the middle both.
  void gatherSliced(const Image& img, const SpriteTexture& st, FRect dst, Color color) {
    SliceBorder b = img.border();
    float k = img.borderScale() * vp.scale;
    float l = b.left * k, r = b.right * k, t = b.top * k, bo = b.bottom * k;
    // Borders wider than the rectangle shrink together.
    if (l + r > dst.w && l + r > 0) {
      float f = dst.w / (l + r);
      l *= f;
      r *= f;
    }
    if (t + bo > dst.h && t + bo > 0) {
      float f = dst.h / (t + bo);
      t *= f;
      bo *= f;
    }
    float sx[4] = {0, b.left, st.w - b.right, static_cast<float>(st.w)};
    float sy[4] = {0, b.top, st.h - b.bottom, static_cast<float>(st.h)};
    // The seams on whole pixels: drawn at fractions, two pieces each rounded on their own can
    // leave a row or column between them undrawn (a dark line through a button's caption).
    float dx[4] = {dst.x, dst.x + l, dst.x + dst.w - r, dst.x + dst.w};
    float dy[4] = {dst.y, dst.y + t, dst.y + dst.h - bo, dst.y + dst.h};
    for (float& v : dx) v = std::round(v);
    for (float& v : dy) v = std::round(v);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        addCopy(st.texture, {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]},
                {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]}, color);
  }

  void gatherFilled(const Image& img, const SpriteTexture& st, FRect dst, Color color) {
    float f = img.fillAmount();
    if (f <= 0.f) return;
    float W = static_cast<float>(st.w), H = static_cast<float>(st.h);
    switch (img.fillMethod()) {
      case FillMethod::Horizontal: {
        bool fromRight = img.fillOrigin() == 1;
        FRect s{fromRight ? W * (1 - f) : 0.f, 0.f, W * f, H};
        FRect d{fromRight ? dst.x + dst.w * (1 - f) : dst.x, dst.y, dst.w * f, dst.h};
        addCopy(st.texture, s, d, color);
        return;
      }
      case FillMethod::Vertical: {
        bool fromTop = img.fillOrigin() == 1;
        FRect s{0.f, fromTop ? 0.f : H * (1 - f), W, H * f};
        FRect d{dst.x, fromTop ? dst.y : dst.y + dst.h * (1 - f), dst.w, dst.h * f};
        addCopy(st.texture, s, d, color);
        return;
      }
      case FillMethod::Radial360:
        gatherRadial(img, st, dst, color, f);
        return;
    }
  }

  // A sweep around the centre: a fan from the centre to points on the rectangle's edge.
  void gatherRadial(const Image& img, const SpriteTexture& st, FRect dst, Color color, float f) {
    static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left (y up)
    float start = kStart[std::clamp(img.fillOrigin(), 0, 3)];
    float sweep = 360.f * f * (img.fillClockwise() ? -1.f : 1.f);
    int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / 10.f)));
    SDL_Color c{color.r, color.g, color.b, color.a};
    std::vector<SDL_Vertex> fan;
    auto vertex = [&](float u, float v) {  // u, v in 0..1 over the rectangle, v down
      SDL_Vertex vx;
      vx.position = {dst.x + u * dst.w, dst.y + v * dst.h};
      vx.color = c;
      vx.tex_coord = {u, v};
      return vx;
    };
    fan.push_back(vertex(0.5f, 0.5f));
    for (int i = 0; i <= steps; ++i) {
      float deg = start + sweep * i / steps;
      float rad = deg * 3.14159265f / 180.f;
      float cx = std::cos(rad), cy = std::sin(rad);
      float t = std::min(std::abs(cx) > 1e-6f ? 0.5f / std::abs(cx) : 1e9f, std::abs(cy) > 1e-6f ? 0.5f / std::abs(cy) : 1e9f);
      fan.push_back(vertex(0.5f + cx * t, 0.5f - cy * t));
    }
    addFan(st.texture, fan);
  }

  std::vector<SDL_Vertex> quad(FRect r, float angle, Color color, FRect uv) {
    SDL_Color c{color.r, color.g, color.b, color.a};
    float rad = angle * 3.14159265f / 180.f, cs = std::cos(rad), sn = std::sin(rad);
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    auto v = [&](float dx, float dy, float u, float w) {
      SDL_Vertex vx;
      vx.position = {cx + dx * cs - dy * sn, cy + dx * sn + dy * cs};
      vx.color = c;
      vx.tex_coord = {u, w};
      return vx;
    };
    float hw = r.w * 0.5f, hh = r.h * 0.5f;
    return {v(-hw, -hh, uv.x, uv.y), v(hw, -hh, uv.x + uv.w, uv.y), v(hw, hh, uv.x + uv.w, uv.y + uv.h),
            v(-hw, hh, uv.x, uv.y + uv.h)};
  }

  void gatherText(const Text& label) {
    if (label.text().empty() || label.drawColor().a == 0 || !texts) return;
    FRect box;
    float angle;
    outputRect(label.node(), box, angle);
    Affine2 m = nodeToCanvas(label.node());
    float scale = vp.scale * std::sqrt(m.c * m.c + m.d * m.d);
    float size = label.fontSize() * scale;
    if (!std::isfinite(size) || size < 1.f || !finite(box)) return;
    // Beyond this a glyph is larger than the screen; the picture would only waste memory.
    int px = static_cast<int>(std::lround(std::min(size, 1000.f)));
    int wrap = label.wrap() ? std::max(1, static_cast<int>(std::lround(std::min(box.w, 8192.f)))) : 0;
    const TextPicture* pic = texts->get(label, px, wrap, frameNo);
    if (!pic || !pic->texture) return;
    int column = static_cast<int>(label.alignment()) % 3, row = static_cast<int>(label.alignment()) / 3;
    float x = column == 0 ? box.x : column == 1 ? box.x + (box.w - pic->w) * 0.5f : box.x + box.w - pic->w;
    float y = row == 0 ? box.y : row == 1 ? box.y + (box.h - pic->h) * 0.5f : box.y + box.h - pic->h;
    // Whole pixels keep the glyphs sharp.
    addCopy(pic->texture, {0, 0, static_cast<float>(pic->w), static_cast<float>(pic->h)},
            {std::round(x), std::round(y), static_cast<float>(pic->w), static_cast<float>(pic->h)}, Color{}, angle);
  }

  // ------------------------------------------------------------ executing

  IRect output() const { return {0, 0, width, height}; }
  // SDL's software renderer, whose stretches kept pictures stand in for (a GPU samples a
  // stretch at other points than a copy of a kept one).
  bool drawsInSoftware() const { return surface || softwareWindow; }

  // The region that differs from the last picture: the union of the areas of the commands that
  // differ. The lists are matched up in order (equal heads and tails aside, command by command
  // in between, the longer list's rest unmatched), so a pixel outside every differing command
  // is drawn by the same commands in the same order in both frames. Empty when nothing changed.
  IRect changedRegion() {
    IRect out = output();
    size_t n = now.cmds.size(), m = last.cmds.size(), common = std::min(n, m);
    size_t head = 0;
    while (head < common && sameCmd(now, head, last, head)) ++head;
    size_t tail = 0;
    while (tail < common - head && sameCmd(now, n - 1 - tail, last, m - 1 - tail)) ++tail;
    IRect region;
    for (size_t i = head; i < std::max(n, m) - tail; ++i) {
      bool inNow = i < n - tail, inLast = i < m - tail;
      if (inNow && inLast && sameCmd(now, i, last, i)) continue;
      if (inNow) region = unite(region, cmdArea(now, i, out));
      if (inLast) region = unite(region, cmdArea(last, i, out));
    }
    // A command SDL draws differently when the clip cuts it is drawn whole or not at all.
    inexact.clear();
    for (size_t i = 0; i < n; ++i)
      if (!exactUnderClip(now.cmds[i]) && !(drawsInSoftware() && stretchedCopy(now.cmds[i])))
        inexact.push_back(cmdArea(now, i, out));
    for (bool grown = !empty(region); grown && !(region == out);) {
      grown = false;
      for (const IRect& a : inexact) {
        if (!empty(intersect(a, region)) && !contains(region, a)) {
          region = unite(region, a);
          grown = true;
        }
      }
    }
    return region;
  }

  void setClip(IRect r) {
    if (r.w < 0) {
      SDL_RenderSetClipRect(ren, nullptr);
    } else {
      SDL_Rect c{r.x, r.y, r.w, r.h};
      SDL_RenderSetClipRect(ren, &c);
    }
  }

  // The kept stretched picture of a copy, made when missing; null when it cannot be made or
  // would pass the budget.
  SDL_Texture* stretchedPicture(const DrawCmd& d) {
    StretchKey key = stretchKey(d);
    auto it = stretched.find(key);
    if (it != stretched.end()) {
      it->second.lastUsed = frameNo;
      return it->second.texture;
    }
    size_t bytes = static_cast<size_t>(key.toW) * key.toH * 4;
    if (stretchedBytes + bytes > kStretchedBudget) return nullptr;
    Uint32 format = 0;
    if (SDL_QueryTexture(d.texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(ren, format, SDL_TEXTUREACCESS_TARGET, key.toW, key.toH);
    if (!t) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(ren);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(d.texture, &mode);
    SDL_SetRenderTarget(ren, t);
    SDL_SetTextureBlendMode(d.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(d.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(d.texture, 255);
    SDL_Rect s = sourceRect(d);
    int rc = SDL_RenderCopy(ren, d.texture, &s, nullptr);
    SDL_SetTextureBlendMode(d.texture, mode);
    SDL_SetTextureBlendMode(t, mode);
    SDL_SetRenderTarget(ren, target);
    if (rc != 0) {
      SDL_DestroyTexture(t);
      return nullptr;
    }
    stretched[key] = {t, bytes, frameNo};
    stretchedBytes += bytes;
    return t;
  }

  template <class Pred>
  void dropStretched(Pred pred) {
    for (auto it = stretched.begin(); it != stretched.end();) {
      if (pred(it->first, it->second)) {
        SDL_DestroyTexture(it->second.texture);
        stretchedBytes -= it->second.bytes;
        it = stretched.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The stretched copies drawn over `region`: their kept pictures, made before drawing starts
  // (making one switches the render target). A plain copy of one is cheaper than stretching
  // anew, and one the region cuts must be drawn so; false when such a one cannot be had (the
  // frame is then drawn whole).
  bool prepareStretched(IRect region) {
    cut.assign(cmds.size(), nullptr);
    for (size_t i = 0; i < cmds.size(); ++i) {
      if (!stretchedCopy(cmds[i])) continue;
      IRect a = cmdArea(now, i, output());
      if (empty(intersect(a, region))) continue;
      if (!(cut[i] = stretchedPicture(cmds[i])) && !contains(region, a)) return false;
    }
    return true;
  }

  // Draws the frame's commands over `region` (the whole output: everything, unclipped as the
  // commands say); gives the region drawn.
  IRect execute(IRect region) {
    if (!(region == output()) && drawsInSoftware() && !prepareStretched(region)) region = output();
    bool whole = region == output();
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    if (whole) {
      SDL_RenderSetClipRect(ren, nullptr);
      SDL_RenderClear(ren);
    } else {
      setClip(region);
      SDL_Rect r{region.x, region.y, region.w, region.h};
      SDL_RenderFillRect(ren, &r);
    }
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
    IRect current = whole ? IRect{} : region;
    for (size_t i = 0; i < cmds.size(); ++i) {
      const DrawCmd& d = cmds[i];
      IRect clipTo = d.clip;
      if (!whole) {
        if (empty(cmdArea(now, i, region))) continue;
        clipTo = d.clip.w < 0 ? region : intersect(d.clip, region);
      }
      if (!(clipTo == current)) {
        current = clipTo;
        setClip(current);
      }
      switch (d.kind) {
        case DrawCmd::Fill: {
          SDL_SetRenderDrawColor(ren, d.color.r, d.color.g, d.color.b, d.color.a);
          SDL_FRect r{d.dst.x, d.dst.y, d.dst.w, d.dst.h};
          SDL_RenderFillRectF(ren, &r);
          break;
        }
        case DrawCmd::Copy: {
          if (!whole && i < cut.size() && cut[i]) {
            // Its stretched picture, at its own size, where SDL would have put the stretch.
            SDL_Texture* t = cut[i];
            SDL_SetTextureColorMod(t, d.color.r, d.color.g, d.color.b);
            SDL_SetTextureAlphaMod(t, d.color.a);
            SDL_Rect s{0, 0, static_cast<int>(d.dst.w), static_cast<int>(d.dst.h)};
            SDL_FRect r{d.dst.x, d.dst.y, static_cast<float>(s.w), static_cast<float>(s.h)};
            SDL_RenderCopyF(ren, t, &s, &r);
            break;
          }
          SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b);
          SDL_SetTextureAlphaMod(d.texture, d.color.a);
          SDL_Rect s = sourceRect(d);
          SDL_FRect r{d.dst.x, d.dst.y, d.dst.w, d.dst.h};
          if (d.angle == 0.f && d.flip == 0) SDL_RenderCopyF(ren, d.texture, &s, &r);
          else SDL_RenderCopyExF(ren, d.texture, &s, &r, d.angle, nullptr, static_cast<SDL_RendererFlip>(d.flip));
          break;
        }
        case DrawCmd::Geometry:
          if (d.texture) {
            SDL_SetTextureColorMod(d.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(d.texture, 255);
          }
          SDL_RenderGeometry(ren, d.texture, verts.data() + d.firstVertex, d.vertexCount, nullptr, 0);
          break;
      }
    }
    SDL_RenderSetClipRect(ren, nullptr);
    return region;
  }

  // Hands the picture to the display: a software window only the region drawn anew, an
  // accelerated one its kept picture, whole.
  void present(IRect region) {
    ++stats.framesPresented;
    needPresent = false;
    if (frame) {
      SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
      SDL_RenderClear(ren);
      SDL_RenderCopy(ren, frame, nullptr, nullptr);
      SDL_RenderPresent(ren);
    } else if (region == output()) {
      SDL_RenderPresent(ren);
    } else {
      SDL_RenderFlush(ren);
      SDL_Rect r{region.x, region.y, region.w, region.h};
      if (SDL_UpdateWindowSurfaceRects(window, &r, 1) != 0) SDL_RenderPresent(ren);
    }
  }

  void draw(Node* ui, Node* world) {
    if (!ren) return;
    ++frameNo;
    if (!texts) {
      texts = std::make_unique<TextCache>(ren);
      texts->setByteBudget(textBudget);
    }
    computeViewport();
    now.clear();
    clip = {};
    gatherWorld(world);
    clip = {};
    if (ui) gatherUi(ui);
    IRect region = haveLast ? changedRegion() : output();
    stats.commands = static_cast<int>(cmds.size());
    stats.redrawn = !empty(region);
    if (!stats.redrawn) {
      ++stats.framesReused;
      if (window && needPresent) present(output());
    } else {
      ++stats.framesDrawn;
      if (frame) SDL_SetRenderTarget(ren, frame);
      region = execute(region);
      if (frame) SDL_SetRenderTarget(ren, nullptr);
      if (window) present(needPresent ? output() : region);
    }
    stats.redrawnArea = stats.redrawn ? PixelRect{region.x, region.y, region.w, region.h} : PixelRect{};
    // The picture shows this frame's list (an unchanged region means the lists draw alike).
    std::swap(now, last);
    haveLast = true;
    texts->evictOlderThan(frameNo, kTextKeepFrames);
    evictSprites();
    dropStretched([this](const StretchKey&, const Stretched& p) { return frameNo - p.lastUsed > kStretchedKeepFrames; });
    stats.textCacheEntries = texts->size();
    stats.textCacheBytes = texts->bytes();
    stats.textureCacheEntries = sprites.size();
  }

  // Frees the textures of sprites not drawn for a while (a missing sprite's entry stays, so it
  // is logged only once). What the kept list names was drawn this frame and stays.
  void evictSprites() {
    for (auto it = sprites.begin(); it != sprites.end();) {
      if (it->second.texture && frameNo - it->second.lastUsed > kSpriteKeepFrames) {
        SDL_Texture* gone = it->second.texture;
        dropStretched([gone](const StretchKey& k, const Stretched&) { return k.texture == gone; });
        SDL_DestroyTexture(gone);
        it = sprites.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Reads the last picture into a new surface (the caller frees it).
  SDL_Surface* readPicture() {
    if (surface) {
      SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      return copy;
    }
    if (!ren) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (frame) SDL_SetRenderTarget(ren, frame);
    int rc = SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    if (frame) SDL_SetRenderTarget(ren, nullptr);
    if (rc != 0) {
      SDL_FreeSurface(s);
      return nullptr;
    }
    return s;
  }
};

// ---------------------------------------------------------------- the public calls

namespace {
void initImageAndFont() {
  static bool done = false;
  if (done) return;
  done = true;
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) log::error(std::string("renderer: no PNG support: ") + IMG_GetError());
}
}  // namespace

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
  initImageAndFont();
  auto impl = std::make_unique<Impl>();
  impl->width = std::max(1, width);
  impl->height = std::max(1, height);
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, impl->width, impl->height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl->surface) impl->ren = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->ren) {
    log::error(std::string("renderer: cannot make an offscreen picture: ") + SDL_GetError());
    return nullptr;
  }
  impl->computeViewport();
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool software) {
  initImageAndFont();
  auto impl = std::make_unique<Impl>();
  impl->window = window;
  Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  impl->ren = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_TARGETTEXTURE);
  if (!impl->ren && !software) impl->ren = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!impl->ren) {
    log::error(std::string("renderer: cannot draw into the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  impl->softwareWindow = SDL_GetRendererInfo(impl->ren, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_GetRendererOutputSize(impl->ren, &impl->width, &impl->height);
  if (!impl->makeFrameTexture()) return nullptr;
  impl->computeViewport();
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::drawFrame() {
  Engine& e = Engine::instance();
  // The battle world is the top-level "Map", or a "Map" right under a scene's root.
  Node* map = e.findRoot("Map");
  if (!map)
    for (Node* r : e.roots())
      if (r->name() != "UIRoot" && (map = r->find("Map"))) break;
  impl_->draw(e.findRoot("UIRoot"), map);
}

void Renderer::drawTree(Node* uiRoot, Node* worldRoot) { impl_->draw(uiRoot, worldRoot); }

void Renderer::invalidate() { impl_->haveLast = false; }

void Renderer::expose() { impl_->needPresent = true; }

bool Renderer::saveScreenshot(const std::string& path) {
  SDL_Surface* s = impl_->readPicture();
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
  if (width == m.width && height == m.height) return;
  m.width = width;
  m.height = height;
  if (m.window) {
    SDL_GetRendererOutputSize(m.ren, &m.width, &m.height);
    m.makeFrameTexture();
  } else {
    // Textures belong to the renderer of the old picture.
    m.dropTextures();
    if (m.ren) SDL_DestroyRenderer(m.ren);
    if (m.surface) SDL_FreeSurface(m.surface);
    m.ren = nullptr;
    m.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (m.surface) m.ren = SDL_CreateSoftwareRenderer(m.surface);
    if (!m.ren) log::error(std::string("renderer: cannot resize the offscreen picture: ") + SDL_GetError());
  }
  m.haveLast = false;
  m.computeViewport();
}

int Renderer::width() const { return impl_->width; }
int Renderer::height() const { return impl_->height; }
CanvasViewport Renderer::viewport() const { return impl_->vp; }

Vec2 Renderer::outputToCanvas(Vec2 p) const {
  const CanvasViewport& vp = impl_->vp;
  return {(p.x - vp.x) / vp.scale - kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - (p.y - vp.y) / vp.scale};
}

Vec2 Renderer::canvasToOutput(Vec2 canvas) const { return impl_->toOutput(canvas); }

unsigned Renderer::pixelAt(int x, int y) const {
  Impl& m = *impl_;
  if (x < 0 || y < 0 || x >= m.width || y >= m.height || !m.ren) return 0;
  Uint32 p = 0;
  SDL_Rect one{x, y, 1, 1};
  if (m.frame) SDL_SetRenderTarget(m.ren, m.frame);
  int rc = SDL_RenderReadPixels(m.ren, &one, SDL_PIXELFORMAT_RGBA8888, &p, 4);
  if (m.frame) SDL_SetRenderTarget(m.ren, nullptr);
  return rc == 0 ? p : 0;
}

std::vector<unsigned> Renderer::pixels() const {
  Impl& m = *impl_;
  std::vector<unsigned> out;
  if (!m.ren) return out;
  out.resize(static_cast<size_t>(m.width) * m.height);
  if (m.frame) SDL_SetRenderTarget(m.ren, m.frame);
  int rc = SDL_RenderReadPixels(m.ren, nullptr, SDL_PIXELFORMAT_RGBA8888, out.data(), m.width * 4);
  if (m.frame) SDL_SetRenderTarget(m.ren, nullptr);
  if (rc != 0) out.clear();
  return out;
}

const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::clearCaches() { impl_->dropTextures(); }

void Renderer::setTextCacheBudget(size_t bytes) {
  impl_->textBudget = bytes;
  if (impl_->texts) impl_->texts->setByteBudget(bytes);
}

}  // namespace qy
