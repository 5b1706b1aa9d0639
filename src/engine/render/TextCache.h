#pragma once
// Text pictures for the renderer: lays out rich text in lines (wrapping at a width, by words
// for Latin text and by characters for Chinese), renders each line's coloured runs with
// SDL2_ttf and keeps the picture per (label key, pixel size, width) while it keeps being
// drawn; the label keeps its own key (text, colour, alignment, options), so a lookup formats
// nothing. One face of the font serves every size (the face is set to the size before each
// use), and the pictures kept are bounded in bytes, the least recently drawn going first.
// Internal to the renderer; includes SDL.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/widgets/Text.h"
#include "engine/widgets/TextLayout.h"

namespace qy {

class TextCache {
 public:
  // `format`: the pixel format of the pictures (a 32-bit one with alpha).
  explicit TextCache(SDL_Renderer* renderer, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
      : renderer_(renderer), format_(format) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  struct Picture {
    SDL_Texture* texture = nullptr;  // null for text that draws nothing
    int w = 0, h = 0;
    long long lastUsed = 0;
  };

  // The picture of a label at `pixelSize`, wrapped at `wrapWidth` pixels (0: no wrapping),
  // lines aligned within that width; its texture is null when no font could be opened.
  const Picture& get(const Text& label, int pixelSize, int wrapWidth, long long frame);
  // The size that picture has (0 x 0: it draws nothing), laid out without drawing it when it
  // is not kept; false when no font could be opened.
  bool size(const Text& label, int pixelSize, int wrapWidth, int& w, int& h);
  // Frees pictures not drawn in the last `frames` frames, then, while the pictures kept take
  // more than the byte budget, the least recently drawn ones that were not drawn this frame.
  void evictOlderThan(long long frame, long long frames);
  void clear();
  size_t size() const { return pictures_.size(); }
  // Pixel bytes of the pictures kept.
  size_t bytes() const { return bytes_; }
  void setByteBudget(size_t bytes) { budget_ = bytes; }

  // 16 MB: a few hundred labels of a full screen, many times what one screen shows.
  static constexpr size_t kDefaultByteBudget = size_t{16} << 20;

 private:
  struct Key {
    std::string label;
    int pixelSize, wrapWidth;
    size_t hash;
  };
  struct KeyView {
    std::string_view label;
    int pixelSize, wrapWidth;
    size_t hash;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const Key& k) const { return k.hash; }
    size_t operator()(const KeyView& k) const { return k.hash; }
  };
  struct KeyEq {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.hash == b.hash && a.pixelSize == b.pixelSize && a.wrapWidth == b.wrapWidth &&
             std::string_view(a.label) == std::string_view(b.label);
    }
  };
  using Map = std::unordered_map<Key, Picture, KeyHash, KeyEq>;

  static constexpr long long kLargest = 4096LL * 4096LL;  // pixels of a picture at most
  // A label's lines at a size: what its picture is drawn from.
  struct Layout {
    TTF_Font* font = nullptr;
    std::vector<TextLine> lines;
    int lineHeight = 0, w = 0, h = 0;
    // Something to draw, within the largest picture.
    bool fits() const { return w > 0 && h > 0 && static_cast<long long>(w) * h <= kLargest; }
  };
  static KeyView keyOf(const Text& label, int pixelSize, int wrapWidth);
  TTF_Font* font(int pixelSize);
  bool lay(const Text& label, int pixelSize, int wrapWidth, Layout& out);
  SDL_Texture* render(const Text& label, const Layout& laid);
  void drop(Map::iterator it);
  SDL_Renderer* renderer_;
  Uint32 format_;
  Map pictures_;
  TTF_Font* font_ = nullptr;
  int fontSize_ = 0;
  bool fontMissing_ = false;
  size_t bytes_ = 0;
  size_t budget_ = kDefaultByteBudget;
};

}  // namespace qy
