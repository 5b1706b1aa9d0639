/*
 * Fills a 32-bit SDL surface from a per-pixel callback, row by row from the top, and saves it with
 * SDL_image.
 */
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"

namespace qy {

bool writePng(const std::string& file, int width, int height, const std::function<uint32_t(int, int)>& pixel) {
  if (width <= 0 || height <= 0) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
  if (!s) {
    log::error("png " + file + ": " + SDL_GetError());
    return false;
  }
  for (int y = 0; y < height; ++y) {
    // Rows are reached through the pitch, which may exceed width * 4. RGBA8888 is a packed format,
    // so a 0xRRGGBBAA value is stored unchanged.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
  }
  bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  if (!ok) log::error("png " + file + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

bool writeSolidPng(const std::string& file, int width, int height, uint32_t rgba) {
  return writePng(file, width, height, [rgba](int, int) { return rgba; });
}

}  // namespace qy
