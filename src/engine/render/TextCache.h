#pragma once
// Text pictures for the renderer: lays out rich text in lines (wrapping at a width, by words
// for Latin text and by characters for Chinese), renders each line's coloured runs with
// SDL2_ttf and keeps the picture per (text, pixel size, colour, width, alignment, options)
// while it keeps being drawn. One face of the font serves every size (the face is set to the
// size before each use), and the pictures kept are bounded in bytes, the least recently drawn
// going first. Internal to the renderer; includes SDL.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <unordered_map>

#include "engine/widgets/Text.h"

namespace qy {

struct TextPicture {
  SDL_Texture* texture = nullptr;  // null for text that draws nothing
  int w = 0, h = 0;
  long long lastUsed = 0;
};

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The picture of a label at `pixelSize`, wrapped at `wrapWidth` pixels (0: no wrapping),
  // lines aligned within that width. Null when no font could be opened.
  const TextPicture* get(const Text& label, int pixelSize, int wrapWidth, long long frame);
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
  TTF_Font* font(int pixelSize);
  SDL_Texture* render(const Text& label, int pixelSize, int wrapWidth, int& w, int& h);
  void drop(std::unordered_map<std::string, TextPicture>::iterator it);
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, TextPicture> pictures_;
  TTF_Font* font_ = nullptr;
  int fontSize_ = 0;
  bool fontMissing_ = false;
  size_t bytes_ = 0;
  size_t budget_ = kDefaultByteBudget;
};

}  // namespace qy
