#include "engine/render/SdlDraw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/Log.h"
#include "engine/Resources.h"

// Sections: making and ending; sprites; texts; executing the commands; stretched pictures;
// reading the picture.

namespace qy {

namespace {

// The walk's vertices are handed to SDL as they are.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex) && offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color) &&
              offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

SDL_Texture* sdl(DrawTexture* t) { return reinterpret_cast<SDL_Texture*>(t); }
DrawTexture* drawTexture(SDL_Texture* t) { return reinterpret_cast<DrawTexture*>(t); }

SDL_Rect sourceRect(const DrawCmd& d) {
  return {static_cast<int>(d.src.x), static_cast<int>(d.src.y), static_cast<int>(std::lround(d.src.w)),
          static_cast<int>(std::lround(d.src.h))};
}

// Stretched pictures kept for partial redraws: about four screens of a 540 x 960 window, room
// for a stretched backdrop and a dialog's panel over it with their small pieces.
constexpr size_t kStretchedBudget = size_t{8} << 20;
constexpr long long kStretchedKeepFrames = 120;
constexpr long long kTextKeepFrames = 120;
// A sprite no frame drew for this long (20 seconds at 30 frames a second: a screen left
// behind, like the start screen's backdrop) is let go and read again when it is drawn again.
constexpr long long kSpriteKeepFrames = 600;

void initImage() {
  static bool done = false;
  if (done) return;
  done = true;
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) log::error(std::string("renderer: no PNG support: ") + IMG_GetError());
}

// Pictures in the window surface's own byte order with an alpha byte, so the software renderer
// blends them in with its fast same-order path: the browser's canvas surface is BGR where a
// desktop's is RGB, and converting each pixel as it is drawn took a good part of a frame there.
Uint32 pictureFormatFor(const SDL_Surface* window) {
  if (!window || window->format->BitsPerPixel != 32) return SDL_PIXELFORMAT_ARGB8888;
  const SDL_PixelFormat& f = *window->format;
  const Uint32 alpha = ~(f.Rmask | f.Gmask | f.Bmask);
  if (alpha != 0xFF000000u) return SDL_PIXELFORMAT_ARGB8888;
  const Uint32 format = SDL_MasksToPixelFormatEnum(32, f.Rmask, f.Gmask, f.Bmask, alpha);
  return format == SDL_PIXELFORMAT_ABGR8888 ? format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

// ---------------------------------------------------------------- making and ending

std::unique_ptr<SdlDraw> SdlDraw::offscreen(int width, int height) {
  initImage();
  std::unique_ptr<SdlDraw> d(new SdlDraw());
  d->width_ = std::max(1, width);
  d->height_ = std::max(1, height);
  d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, d->width_, d->height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (d->surface_) d->ren_ = SDL_CreateSoftwareRenderer(d->surface_);
  if (!d->ren_) {
    log::error(std::string("renderer: cannot make an offscreen picture: ") + SDL_GetError());
    return nullptr;
  }
  return d;
}

std::unique_ptr<SdlDraw> SdlDraw::forWindow(SDL_Window* window, bool software) {
  initImage();
  std::unique_ptr<SdlDraw> d(new SdlDraw());
  d->window_ = window;
  Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  d->ren_ = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_TARGETTEXTURE);
  if (!d->ren_ && !software) {
    log::error(std::string("renderer: no accelerated renderer (") + SDL_GetError() + "); the software one draws");
    // Into the window's own pixels, as every software choice.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    d->ren_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!d->ren_) {
    log::error(std::string("renderer: cannot draw into the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  d->softwareWindow_ = SDL_GetRendererInfo(d->ren_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (d->softwareWindow_) d->pictureFormat_ = pictureFormatFor(SDL_GetWindowSurface(window));
  SDL_GetRendererOutputSize(d->ren_, &d->width_, &d->height_);
  if (!d->makeFrameTexture()) return nullptr;
  return d;
}

SdlDraw::~SdlDraw() {
  dropTextures();
  if (frame_) SDL_DestroyTexture(frame_);
  if (ren_) SDL_DestroyRenderer(ren_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::string SdlDraw::name() const {
  SDL_RendererInfo info{};
  if (!ren_ || SDL_GetRendererInfo(ren_, &info) != 0 || !info.name) return "none";
  return info.name;
}

std::string SdlDraw::glRenderer() const {
  if (name().rfind("opengl", 0) != 0) return "";
  // The renderer's context is current once it is made.
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : "";
}

bool SdlDraw::makeFrameTexture() {
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = nullptr;
  if (!window_ || softwareWindow_) return true;
  frame_ = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (!frame_) log::error(std::string("renderer: no frame texture: ") + SDL_GetError());
  return frame_ != nullptr;
}

void SdlDraw::dropTextures() {
  dropStretched([](const StretchKey&, const Stretched&) { return true; });
  texts_.reset();
  for (auto& [path, s] : sprites_)
    for (Variant& v : s.variants)
      if (v.texture) SDL_DestroyTexture(v.texture);
  sprites_.clear();
  if (placeholder_) SDL_DestroyTexture(placeholder_);
  placeholder_ = nullptr;
}

void SdlDraw::clearCaches() { dropTextures(); }

void SdlDraw::setTextBudget(size_t bytes) {
  textBudget_ = bytes;
  if (texts_) texts_->setByteBudget(bytes);
}

void SdlDraw::resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  if (window_) {
    SDL_GetRendererOutputSize(ren_, &width_, &height_);
    makeFrameTexture();
    return;
  }
  // Textures belong to the renderer of the old picture.
  dropTextures();
  if (ren_) SDL_DestroyRenderer(ren_);
  if (surface_) SDL_FreeSurface(surface_);
  ren_ = nullptr;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) ren_ = SDL_CreateSoftwareRenderer(surface_);
  if (!ren_) log::error(std::string("renderer: cannot resize the offscreen picture: ") + SDL_GetError());
}

void SdlDraw::beginFrame(long long frame) {
  frameNo_ = frame;
  if (!texts_ && ren_) {
    texts_ = std::make_unique<TextCache>(ren_, pictureFormat_);
    texts_->setByteBudget(textBudget_);
  }
}

void SdlDraw::endFrame() {
  if (texts_) texts_->evictOlderThan(frameNo_, kTextKeepFrames);
  evictSprites();
  dropStretched([this](const StretchKey&, const Stretched& p) { return frameNo_ - p.lastUsed > kStretchedKeepFrames; });
  std::erase_if(unkept_, [this](const auto& seen) { return seen.second < frameNo_; });
}

// ---------------------------------------------------------------- sprites

DrawTexture* SdlDraw::placeholder() {
  if (placeholder_ || !ren_) return drawTexture(placeholder_);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? 0xFFFF00FFu : 0xFF202020u;
  placeholder_ = SDL_CreateTextureFromSurface(ren_, s);
  SDL_FreeSurface(s);
  if (placeholder_) SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
  return drawTexture(placeholder_);
}

SpritePicture SdlDraw::sprite(std::string_view path, bool mirrorX, bool mirrorY) {
  auto it = sprites_.find(path);
  if (it == sprites_.end()) it = sprites_.emplace(std::string(path), Sprite{}).first;
  Sprite& s = it->second;
  if (s.missing) return {};
  const int variant = (mirrorX ? 1 : 0) | (mirrorY ? 2 : 0);
  Variant& v = s.variants[variant].tried ? s.variants[variant] : load(s, path, variant);
  if (!v.texture) return {};
  v.lastUsed = frameNo_;
  return {drawTexture(v.texture), s.w, s.h, &v.opaque};
}

// Reads the PNG (anew for each mirroring: kept pictures are textures, not pixels), mirrors it,
// notes which pixels are opaque and makes the texture.
SdlDraw::Variant& SdlDraw::load(Sprite& s, std::string_view path, int variant) {
  Variant& v = s.variants[variant];
  v.tried = true;
  v.lastUsed = frameNo_;
  auto file = Resources::resolve(path, ".png");
  SDL_Surface* loaded = file ? IMG_Load(file->c_str()) : nullptr;
  // Alpha in the top byte either way (ARGB or ABGR), as the opaque measure reads it.
  SDL_Surface* px = loaded ? SDL_ConvertSurfaceFormat(loaded, pictureFormat_, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (px && SDL_LockSurface(px) == 0) {
    auto row = [px](int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(px->pixels) + y * px->pitch); };
    if (variant & 1)
      for (int y = 0; y < px->h; ++y) std::reverse(row(y), row(y) + px->w);
    if (variant & 2)
      for (int y = 0; y < px->h / 2; ++y) std::swap_ranges(row(y), row(y) + px->w, row(px->h - 1 - y));
    v.opaque.measure(px->w, px->h, [&row](int x, int y) { return row(y)[x] >> 24; });
    SDL_UnlockSurface(px);
    v.texture = SDL_CreateTextureFromSurface(ren_, px);
    s.w = px->w;
    s.h = px->h;
  }
  if (px) SDL_FreeSurface(px);
  if (v.texture) {
    SDL_SetTextureBlendMode(v.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(v.texture, SDL_ScaleModeLinear);
  } else if (variant == 0 || !s.variants[0].texture) {
    // Drawn as a placeholder from now on; logged only this once.
    if (!file) log::error("sprite " + std::string(path) + " not found");
    else log::error("sprite " + std::string(path) + " cannot be read: " + IMG_GetError());
    s.missing = true;
  }
  return v;
}

// Frees the textures of sprites not drawn for a while (a missing sprite's entry stays, so it
// is logged only once). What the kept list names was drawn this frame and stays.
void SdlDraw::evictSprites() {
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    Sprite& s = it->second;
    bool any = false;
    for (Variant& v : s.variants) {
      if (v.texture && frameNo_ - v.lastUsed > kSpriteKeepFrames) {
        SDL_Texture* gone = v.texture;
        dropStretched([gone](const StretchKey& k, const Stretched&) { return k.texture == gone; });
        SDL_DestroyTexture(gone);
        v = Variant{};
      }
      any = any || v.tried;
    }
    if (!any && !s.missing) it = sprites_.erase(it);
    else ++it;
  }
}

// ---------------------------------------------------------------- texts

TextPicture SdlDraw::text(const Text& label, int pixelSize, int wrapWidth) {
  if (!texts_) return {};
  const TextCache::Picture& p = texts_->get(label, pixelSize, wrapWidth, frameNo_);
  return {drawTexture(p.texture), p.w, p.h};
}

bool SdlDraw::textSize(const Text& label, int pixelSize, int wrapWidth, int& w, int& h) {
  return texts_ && texts_->size(label, pixelSize, wrapWidth, w, h);
}

// ---------------------------------------------------------------- executing the commands

void SdlDraw::setClip(IRect r) {
  if (r.w < 0) {
    SDL_RenderSetClipRect(ren_, nullptr);
  } else {
    SDL_Rect c{r.x, r.y, r.w, r.h};
    SDL_RenderSetClipRect(ren_, &c);
  }
}

void SdlDraw::execute(const DrawList& list, std::vector<IRect>& regions) {
  if (!ren_ || regions.empty()) return;
  if (frame_) SDL_SetRenderTarget(ren_, frame_);
  // The software renderer draws stretched copies from kept pictures in whole frames too: a
  // plain copy costs a fraction of a stretch, which is most of a frame where the processor
  // draws slowly (the browser's).
  cut_.clear();
  if (software() && !prepareStretched(list, regions)) regions.assign(1, output());
  const bool whole = regions.size() == 1 && regions[0] == output();
  for (const IRect& region : regions) drawRegion(list, region, whole);
  SDL_RenderSetClipRect(ren_, nullptr);
  if (frame_) SDL_SetRenderTarget(ren_, nullptr);
}

void SdlDraw::drawRegion(const DrawList& list, IRect region, bool whole) {
  SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(ren_, 0, 0, 0, 255);
  if (whole) {
    SDL_RenderSetClipRect(ren_, nullptr);
    SDL_RenderClear(ren_);
  } else {
    setClip(region);
    SDL_Rect r{region.x, region.y, region.w, region.h};
    SDL_RenderFillRect(ren_, &r);
  }
  SDL_SetRenderDrawBlendMode(ren_, SDL_BLENDMODE_BLEND);
  IRect current = whole ? IRect{} : region;
  const std::vector<DrawCmd>& cmds = list.cmds;
  for (size_t i = 0; i < cmds.size(); ++i) {
    const DrawCmd& d = cmds[i];
    IRect clipTo = d.clip;
    if (!whole) {
      if (empty(cmdArea(list, i, region))) continue;
      clipTo = d.clip.w < 0 ? region : intersect(d.clip, region);
    }
    if (!(clipTo == current)) {
      current = clipTo;
      setClip(current);
    }
    switch (d.kind) {
      case DrawCmd::Fill: {
        SDL_SetRenderDrawColor(ren_, d.color.r, d.color.g, d.color.b, d.color.a);
        SDL_FRect r{d.dst.x, d.dst.y, d.dst.w, d.dst.h};
        SDL_RenderFillRectF(ren_, &r);
        break;
      }
      case DrawCmd::Copy: {
        if (i < cut_.size() && cut_[i]) {
          // Its stretched picture, at its own size, where SDL would have put the stretch.
          SDL_Texture* t = cut_[i];
          SDL_SetTextureColorMod(t, d.color.r, d.color.g, d.color.b);
          SDL_SetTextureAlphaMod(t, d.color.a);
          SDL_Rect s{0, 0, static_cast<int>(d.dst.w), static_cast<int>(d.dst.h)};
          SDL_FRect r{d.dst.x, d.dst.y, static_cast<float>(s.w), static_cast<float>(s.h)};
          SDL_RenderCopyF(ren_, t, &s, &r);
          break;
        }
        SDL_Texture* t = sdl(d.texture);
        SDL_SetTextureColorMod(t, d.color.r, d.color.g, d.color.b);
        SDL_SetTextureAlphaMod(t, d.color.a);
        SDL_Rect s = sourceRect(d);
        SDL_FRect r{d.dst.x, d.dst.y, d.dst.w, d.dst.h};
        if (d.angle == 0.f) SDL_RenderCopyF(ren_, t, &s, &r);
        else SDL_RenderCopyExF(ren_, t, &s, &r, d.angle, nullptr, SDL_FLIP_NONE);
        break;
      }
      case DrawCmd::Geometry: {
        SDL_Texture* t = sdl(d.texture);
        if (t) {
          SDL_SetTextureColorMod(t, 255, 255, 255);
          SDL_SetTextureAlphaMod(t, 255);
        }
        SDL_RenderGeometry(ren_, t, reinterpret_cast<const SDL_Vertex*>(list.verts.data() + d.firstVertex),
                           d.vertexCount, nullptr, 0);
        break;
      }
    }
  }
}

void SdlDraw::present(const std::vector<IRect>& regions) {
  if (!window_ || !ren_) return;
  if (frame_) {
    SDL_SetRenderDrawColor(ren_, 0, 0, 0, 255);
    SDL_RenderClear(ren_);
    SDL_RenderCopy(ren_, frame_, nullptr, nullptr);
    SDL_RenderPresent(ren_);
  } else if (regions.size() == 1 && regions[0] == output()) {
    SDL_RenderPresent(ren_);
  } else {
    SDL_RenderFlush(ren_);
    rects_.clear();
    for (const IRect& r : regions) rects_.push_back({r.x, r.y, r.w, r.h});
    if (SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) != 0) SDL_RenderPresent(ren_);
  }
}

// ---------------------------------------------------------------- stretched pictures

size_t SdlDraw::StretchKeyHash::operator()(const StretchKey& k) const {
  size_t h = std::hash<const void*>()(k.texture);
  for (int v : {k.x, k.y, k.w, k.h, k.toW, k.toH}) h = h * 1000003u ^ static_cast<size_t>(v);
  return h;
}

// The kept stretched picture of a copy, made when missing if `make` or when the copy was drawn
// at this size the frame before too; null when there is none or it cannot be made or would
// pass the budget.
SDL_Texture* SdlDraw::stretchedPicture(const DrawCmd& d, bool make) {
  SDL_Rect s = sourceRect(d);
  StretchKey key{sdl(d.texture), s.x, s.y, s.w, s.h, static_cast<int>(d.dst.w), static_cast<int>(d.dst.h)};
  auto it = stretched_.find(key);
  if (it != stretched_.end()) {
    it->second.lastUsed = frameNo_;
    return it->second.texture;
  }
  if (!make) {
    auto [seen, added] = unkept_.try_emplace(key, frameNo_);
    if (added || seen->second < frameNo_ - 1) {
      seen->second = frameNo_;
      return nullptr;
    }
    unkept_.erase(seen);
  }
  size_t bytes = static_cast<size_t>(key.toW) * key.toH * 4;
  if (stretchedBytes_ + bytes > kStretchedBudget) return nullptr;
  Uint32 format = 0;
  if (SDL_QueryTexture(key.texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(ren_, format, SDL_TEXTUREACCESS_TARGET, key.toW, key.toH);
  if (!t) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(ren_);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(key.texture, &mode);
  SDL_SetRenderTarget(ren_, t);
  SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(key.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(key.texture, 255);
  int rc = SDL_RenderCopy(ren_, key.texture, &s, nullptr);
  SDL_SetTextureBlendMode(key.texture, mode);
  SDL_SetTextureBlendMode(t, mode);
  SDL_SetRenderTarget(ren_, target);
  if (rc != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  stretched_[key] = {t, bytes, frameNo_};
  stretchedBytes_ += bytes;
  return t;
}

template <class Pred>
void SdlDraw::dropStretched(Pred pred) {
  for (auto it = stretched_.begin(); it != stretched_.end();) {
    if (pred(it->first, it->second)) {
      SDL_DestroyTexture(it->second.texture);
      stretchedBytes_ -= it->second.bytes;
      it = stretched_.erase(it);
    } else {
      ++it;
    }
  }
}

// The stretched copies drawn over the regions: their kept pictures, made before drawing starts
// (making one switches the render target). A plain copy of one is cheaper than stretching
// anew, and one a region cuts must be drawn so; false when such a one cannot be had (the
// frame is then drawn whole).
bool SdlDraw::prepareStretched(const DrawList& list, const std::vector<IRect>& regions) {
  cut_.assign(list.cmds.size(), nullptr);
  for (size_t i = 0; i < list.cmds.size(); ++i) {
    if (!stretchedCopy(list.cmds[i])) continue;
    IRect a = cmdArea(list, i, output());
    bool touched = false, cutThrough = false;
    for (const IRect& region : regions) {
      if (empty(intersect(a, region))) continue;
      touched = true;
      cutThrough = cutThrough || !contains(region, a);
    }
    // One a region cuts needs its picture; one inside a region uses a kept one, made once it is
    // drawn at the same size two frames running (a scrolling list's rows, not a growing burst,
    // which would make one a frame).
    if (touched && !(cut_[i] = stretchedPicture(list.cmds[i], cutThrough)) && cutThrough) return false;
  }
  return true;
}

// ---------------------------------------------------------------- reading the picture

SDL_Surface* SdlDraw::readPicture() {
  if (surface_) return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!ren_) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  if (frame_) SDL_SetRenderTarget(ren_, frame_);
  int rc = SDL_RenderReadPixels(ren_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
  if (frame_) SDL_SetRenderTarget(ren_, nullptr);
  if (rc != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

unsigned SdlDraw::pixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !ren_) return 0;
  Uint32 p = 0;
  SDL_Rect one{x, y, 1, 1};
  if (frame_) SDL_SetRenderTarget(ren_, frame_);
  int rc = SDL_RenderReadPixels(ren_, &one, SDL_PIXELFORMAT_RGBA8888, &p, 4);
  if (frame_) SDL_SetRenderTarget(ren_, nullptr);
  return rc == 0 ? p : 0;
}

std::vector<unsigned> SdlDraw::pixels() {
  std::vector<unsigned> out;
  if (!ren_) return out;
  out.resize(static_cast<size_t>(width_) * height_);
  if (frame_) SDL_SetRenderTarget(ren_, frame_);
  int rc = SDL_RenderReadPixels(ren_, nullptr, SDL_PIXELFORMAT_RGBA8888, out.data(), width_ * 4);
  if (frame_) SDL_SetRenderTarget(ren_, nullptr);
  if (rc != 0) out.clear();
  return out;
}

}  // namespace qy
