/*
 * Turns labels into textures and keeps them for as long as they go on being drawn. A lookup goes
 * through the label's own key plus size and width; on a miss the text is split into measured
 * lines, drawn piece by piece onto a surface and uploaded as a texture. Measuring shares the
 * layout step but stores nothing. All sizes share one font handle, so a layout must be drawn
 * before the font is asked for at another size. A byte count follows each texture made or freed
 * and drives the eviction, which expects the current frame number.
 */
#include "engine/render/TextCache.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/widgets/TextLayout.h"

namespace qy {

#ifdef __EMSCRIPTEN__
// The page packs its own font: the CJK font cut down to the characters the game can show.
std::string findCjkFontFile(int* faceIndex) {
  if (faceIndex) *faceIndex = 0;
  return "/fonts/qingyun.otf";
}
#else
std::string findCjkFontFile(int* faceIndex) {
  // The search runs once per process, and a failed one is remembered too: later calls get the same
  // empty name.
  static std::string file;
  static int index = 0;
  static bool looked = false;
  if (!looked) {
    looked = true;
    if (FcInit()) {
      FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
      FcConfigSubstitute(nullptr, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult result;
      // Fontconfig returns the nearest font even when it lacks the language, so coverage is
      // checked separately; a font without it is still used.
      FcPattern* match = FcFontMatch(nullptr, pat, &result);
      if (match) {
        FcChar8* f = nullptr;
        FcLangSet* langs = nullptr;
        bool covers = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                      FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch) {
          // The name belongs to the matched pattern, so it is copied before that pattern is
          // destroyed.
          file = reinterpret_cast<const char*>(f);
          FcPatternGetInteger(match, FC_INDEX, 0, &index);
          if (!covers) log::error("font: " + file + " does not cover Chinese; install fonts-noto-cjk");
          else log::info("font: " + file);
        }
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pat);
      FcFini();  // only the file name was wanted; let fontconfig's caches go
    }
    if (file.empty()) log::error("font: fontconfig knows no font for Chinese; texts are not drawn");
  }
  if (faceIndex) *faceIndex = index;
  return file;
}
#endif

namespace {

using Piece = TextRun;
using Line = TextLine;

// Splits the runs into lines no wider than maxWidth (0: only at newlines), by the font's advances.
std::vector<Line> layout(TTF_Font* font, const std::vector<TextRun>& runs, int maxWidth) {
  return layoutTextLines(runs, maxWidth, [font](uint32_t cp) {
    int minx, maxx, miny, maxy, adv = 0;
    // A glyph that cannot be measured counts as zero wide, so it never causes a line break by
    // itself.
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
    return adv;
  });
}

}  // namespace

TextCache::~TextCache() {
  clear();
  if (font_) TTF_CloseFont(font_);
}

void TextCache::clear() {
  for (auto& [key, p] : pictures_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  pictures_.clear();
  bytes_ = 0;
}

// Takes off exactly what get() added, so 200 x 50 pixels give back 40,000 bytes; an entry without
// a texture was never counted.
void TextCache::drop(Map::iterator it) {
  if (it->second.texture) {
    SDL_DestroyTexture(it->second.texture);
    bytes_ -= static_cast<size_t>(it->second.w) * it->second.h * 4;
  }
  pictures_.erase(it);
}

// The face is opened once; FreeType keeps a face's tables, so a face per size would hold the
// font's tables many times over. SDL_ttf empties the face's glyph cache when the size changes.
TTF_Font* TextCache::font(int pixelSize) {
  if (!font_ && !fontMissing_) {
    if (!TTF_WasInit() && TTF_Init() != 0) log::error(std::string("font: ") + TTF_GetError());
    int index = 0;
    std::string file = findCjkFontFile(&index);
    if (!file.empty()) {
      font_ = TTF_OpenFontIndex(file.c_str(), pixelSize, index);
      if (!font_) log::error("font: cannot open " + file + ": " + TTF_GetError());
    }
    // A failed opening is final for this cache: later calls return null without searching or
    // logging again.
    if (!font_) fontMissing_ = true;
    fontSize_ = pixelSize;
  }
  if (!font_) return nullptr;
  if (pixelSize != fontSize_) {
    // On failure fontSize_ keeps its old value, so the next call for this size tries again.
    if (TTF_SetFontSize(font_, pixelSize) != 0) {
      log::error(std::string("font: cannot set the size ") + std::to_string(pixelSize) + ": " + TTF_GetError());
      return nullptr;
    }
    fontSize_ = pixelSize;
  }
  return font_;
}

// The view only borrows the label's key; get() copies the text on a miss, and takes the hash along
// so that the stored key is found again.
TextCache::KeyView TextCache::keyOf(const Text& label, int pixelSize, int wrapWidth) {
  size_t hash = label.pictureKeyHash();
  for (int v : {pixelSize, wrapWidth}) hash ^= static_cast<size_t>(v) + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2);
  return {label.pictureKey(), pixelSize, wrapWidth, hash};
}

// The reference stays good when other labels are added, but not after its entry is evicted or the
// cache cleared.
const TextCache::Picture& TextCache::get(const Text& label, int pixelSize, int wrapWidth, long long frame) {
  KeyView key = keyOf(label, pixelSize, wrapWidth);
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    Picture p;
    Layout laid;
    if (lay(label, pixelSize, wrapWidth, laid)) p.texture = render(label, laid);
    if (p.texture) {
      p.w = laid.w;
      p.h = laid.h;
      bytes_ += static_cast<size_t>(p.w) * p.h * 4;
    }
    // Stored even without a texture, so a label that is empty, too large or failed is not laid out
    // again each frame.
    it = pictures_.emplace(Key{std::string(key.label), pixelSize, wrapWidth, key.hash}, p).first;
  }
  it->second.lastUsed = frame;
  return it->second;
}

// Leaves lastUsed alone: measuring a label does not keep its picture alive.
bool TextCache::size(const Text& label, int pixelSize, int wrapWidth, int& w, int& h) {
  auto it = pictures_.find(keyOf(label, pixelSize, wrapWidth));
  if (it != pictures_.end()) {
    w = it->second.texture ? it->second.w : 0;
    h = it->second.texture ? it->second.h : 0;
    return true;
  }
  Layout laid;
  if (!lay(label, pixelSize, wrapWidth, laid)) return false;
  w = laid.fits() ? laid.w : 0;
  h = laid.fits() ? laid.h : 0;
  return true;
}

bool TextCache::lay(const Text& label, int pixelSize, int wrapWidth, Layout& out) {
  out = Layout{};
  out.font = font(pixelSize);
  if (!out.font) return false;
  Color base = label.drawColor();
  std::vector<TextRun> runs =
      label.richText() ? parseRichText(label.text(), base) : std::vector<TextRun>{{label.text(), base}};
  out.lines = layout(out.font, runs, wrapWidth);
  // A font skip of 30 with spacing 1.2 gives 36 pixels; the minimum of 1 keeps tiny spacings from
  // giving a height of zero.
  out.lineHeight = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(out.font) * label.lineSpacing())));
  int widest = 0;
  for (auto& l : out.lines) widest = std::max(widest, l.width);
  // Wrapped at 200 with a widest line of 120, the picture is 200 wide, leaving room to align; a
  // line of 212 widens it to 212.
  out.w = wrapWidth > 0 ? std::max(wrapWidth, widest) : widest;
  out.h = out.lineHeight * static_cast<int>(out.lines.size());
  return true;
}

SDL_Texture* TextCache::render(const Text& label, const Layout& laid) {
  const int w = laid.w, h = laid.h;
  // 5000 x 3000 pixels still fit under the limit, 5000 x 4000 do not. An empty size is normal and
  // is not logged.
  if (!laid.fits()) {
    if (w > 0 && h > 0)
      log::error("text: a label of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large to draw");
    return nullptr;
  }
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format_);
  if (!canvas) return nullptr;
  SDL_FillRect(canvas, nullptr, 0);
  int column = static_cast<int>(label.alignment()) % 3;  // 0 left, 1 centre, 2 right
  for (size_t li = 0; li < laid.lines.size(); ++li) {
    const Line& line = laid.lines[li];
    // In a width of 200, a line of 120 starts at 0, 40 or 80.
    int x = column == 0 ? 0 : column == 1 ? (w - line.width) / 2 : w - line.width;
    int y = static_cast<int>(li) * laid.lineHeight;
    for (const Piece& piece : line.pieces) {
      if (piece.text.empty()) continue;
      SDL_Color col{piece.color.r, piece.color.g, piece.color.b, piece.color.a};
      SDL_Surface* s = TTF_RenderUTF8_Blended(laid.font, piece.text.c_str(), col);
      if (!s) continue;
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // copy the glyph alpha as it is
      SDL_Rect dst{x, y, s->w, s->h};
      SDL_BlitSurface(s, nullptr, canvas, &dst);
      // Advances by the piece's own width, since the blit may have clipped dst.
      x += s->w;
      SDL_FreeSurface(s);
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, canvas);
  SDL_FreeSurface(canvas);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

void TextCache::evictOlderThan(long long frame, long long frames) {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    // Taken first, because drop() invalidates the iterator it erases, and only that one.
    auto next = std::next(it);
    // With frames = 120 at frame 500, a picture last used in 380 stays and one from 379 goes.
    if (frame - it->second.lastUsed > frames) drop(it);
    it = next;
  }
  if (bytes_ <= budget_) return;
  // Over the budget: the oldest first, never what this frame draws.
  std::vector<std::pair<long long, Map::iterator>> byAge;
  // Pictures of the current frame are left out, so the total may stay over the budget.
  for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
    if (it->second.lastUsed < frame) byAge.emplace_back(it->second.lastUsed, it);
  std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [used, it] : byAge) {
    if (bytes_ <= budget_) break;
    drop(it);
  }
}

}  // namespace qy
