#pragma once
// Text pictures for the renderer: lays out rich text in lines (wrapping at a width, by words
// for Latin text and by characters for Chinese), renders each line's coloured runs with
// SDL2_ttf and keeps the picture per (text, pixel size, colour, width, alignment, options)
// while it keeps being drawn. Internal to the renderer; includes SDL.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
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
  // Frees pictures not drawn in the last `frames` frames.
  void evictOlderThan(long long frame, long long frames);
  void clear();
  size_t size() const { return pictures_.size(); }

 private:
  TTF_Font* font(int pixelSize);
  SDL_Texture* render(const Text& label, int pixelSize, int wrapWidth, int& w, int& h);
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, TextPicture> pictures_;
  std::map<int, TTF_Font*> fonts_;
  bool fontMissing_ = false;
};

}  // namespace qy
