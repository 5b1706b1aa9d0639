#pragma once
// The SDL half of the renderer: the pictures (sprites from PNG files, their mirrored copies,
// text through SDL2_ttf, kept stretches) and the execution of a frame's draw commands into an
// offscreen picture or a window. Internal to the renderer; includes SDL.
//
// Sprites are loaded once per path (and once per mirroring) and let go after 600 frames
// without being drawn; a missing sprite draws a magenta placeholder and is logged once. A
// scaled copy drawn by the software renderer over a part of the picture is drawn from a kept
// picture of its stretch (up to 8 MB of them, let go 120 frames after their last use), so
// that a clip may cut it.
#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawAssets.h"
#include "engine/render/TextCache.h"

namespace qy {

class SdlDraw final : public DrawAssets {
 public:
  // Draws into an offscreen picture with SDL's software renderer. Null (logged) on failure.
  static std::unique_ptr<SdlDraw> offscreen(int width, int height);
  // Draws into a window; `software` asks for SDL's software renderer (else an accelerated one,
  // or the software one when there is none). Null (logged) on failure.
  static std::unique_ptr<SdlDraw> forWindow(SDL_Window* window, bool software);
  ~SdlDraw() override;
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  SpritePicture sprite(std::string_view path, bool mirrorX, bool mirrorY) override;
  DrawTexture* placeholder() override;
  TextPicture text(const Text& label, int pixelSize, int wrapWidth) override;
  bool textSize(const Text& label, int pixelSize, int wrapWidth, int& w, int& h) override;

  // False after the offscreen picture could not be made anew: nothing is drawn.
  bool ready() const { return ren_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  IRect output() const { return {0, 0, width_, height_}; }
  // SDL's software renderer, whose stretches kept pictures stand in for (a GPU samples a
  // stretch at other points than a copy of a kept one).
  bool software() const { return surface_ || softwareWindow_; }
  // SDL's name of the renderer ("software", "opengl", ...).
  std::string name() const;
  // OpenGL's name of what draws (GL_RENDERER) when SDL draws with OpenGL; empty otherwise.
  std::string glRenderer() const;

  // Starts a frame: what is drawn from now on is used in frame `frame`.
  void beginFrame(long long frame);
  // Draws `list` over each of `regions` (one that is the whole output: everything, unclipped as
  // the commands say). The regions become the whole output when a part cannot be drawn alone.
  void execute(const DrawList& list, std::vector<IRect>& regions);
  // Window: hands the picture to the display (a software one only the regions).
  void present(const std::vector<IRect>& regions);
  // Frees what the frame did not draw for long.
  void endFrame();

  // The output size changed; false (logged) when the offscreen picture cannot be made anew.
  // Offscreen pictures lose their textures; the window keeps them.
  void resize(int width, int height);
  // The colour of an output pixel of the last frame: 0xRRGGBBAA (0 outside).
  unsigned pixelAt(int x, int y);
  std::vector<unsigned> pixels();
  // The last picture in a new surface (the caller frees it); null on failure.
  SDL_Surface* readPicture();
  // Frees every texture and text picture; false: the kept picture went with them.
  void clearCaches();
  void setTextBudget(size_t bytes);
  size_t textEntries() const { return texts_ ? texts_->size() : 0; }
  size_t textBytes() const { return texts_ ? texts_->bytes() : 0; }
  size_t spriteEntries() const { return sprites_.size(); }

 private:
  SdlDraw() = default;
  struct Variant {
    SDL_Texture* texture = nullptr;
    OpaqueRows opaque;
    long long lastUsed = 0;
    bool tried = false;
  };
  struct Sprite {
    Variant variants[4];  // plain, mirrored left to right, top to bottom, both
    int w = 0, h = 0;
    bool missing = false;
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // A stretched picture: which texture, which part of it, at which size.
  struct StretchKey {
    SDL_Texture* texture;
    int x, y, w, h, toW, toH;
    friend bool operator==(const StretchKey&, const StretchKey&) = default;
  };
  struct StretchKeyHash {
    size_t operator()(const StretchKey& k) const;
  };
  struct Stretched {
    SDL_Texture* texture = nullptr;
    size_t bytes = 0;
    long long lastUsed = 0;
  };

  bool makeFrameTexture();
  void dropTextures();
  Variant& load(Sprite& s, std::string_view path, int variant);
  void evictSprites();
  SDL_Texture* stretchedPicture(const DrawCmd& d, bool make);
  template <class Pred>
  void dropStretched(Pred pred);
  bool prepareStretched(const DrawList& list, const std::vector<IRect>& regions);
  void drawRegion(const DrawList& list, IRect region, bool whole);
  void setClip(IRect r);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen picture
  SDL_Renderer* ren_ = nullptr;
  // Accelerated window: the last picture, kept in a texture, since a GPU's back buffer holds
  // nothing certain after a present. Offscreen and software windows draw straight into their
  // surface, which keeps the last picture by itself.
  SDL_Texture* frame_ = nullptr;
  bool softwareWindow_ = false;
  Uint32 pictureFormat_ = SDL_PIXELFORMAT_ARGB8888;  // of the pictures and texts (ARGB or ABGR)
  int width_ = 0, height_ = 0;
  long long frameNo_ = 0;
  std::unordered_map<std::string, Sprite, StringHash, std::equal_to<>> sprites_;
  SDL_Texture* placeholder_ = nullptr;
  std::unique_ptr<TextCache> texts_;
  size_t textBudget_ = TextCache::kDefaultByteBudget;
  std::unordered_map<StretchKey, Stretched, StretchKeyHash> stretched_;
  // Stretched copies drawn inside a region without a kept picture: the frame each was last drawn.
  std::unordered_map<StretchKey, long long, StretchKeyHash> unkept_;
  size_t stretchedBytes_ = 0;
  std::vector<SDL_Texture*> cut_;  // per command: its kept stretched picture, for a partial redraw
  std::vector<SDL_Rect> rects_;    // scratch
};

}  // namespace qy
