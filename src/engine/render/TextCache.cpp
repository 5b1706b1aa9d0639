/*
 * Turns a label into a texture once and hands back the kept one while its inputs stay the same. On
 * a miss, get has render set the shared face to the size, lay the runs out by glyph advances, blit
 * them onto a surface and upload it. evictOlderThan frees entries by the frame number that get
 * stamped on them, then by bytes, so both calls must count frames alike.
 */
#include "engine/render/TextCache.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/widgets/TextLayout.h"

namespace qy {

// The lookup runs once per process. Its result is kept even when it is empty, so a failure is
// logged once and a font installed later is not noticed until a restart.
std::string findCjkFontFile(int* faceIndex) {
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
      FcPattern* match = FcFontMatch(nullptr, pat, &result);
      if (match) {
        FcChar8* f = nullptr;
        FcLangSet* langs = nullptr;
        // Fontconfig returns its nearest match, which may lack the language altogether. A font
        // that differs only in territory still counts as covering; only a different language does
        // not. Either way the file is used, and the log tells which case it was.
        bool covers = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                      FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch) {
          // The string belongs to the pattern, so it is copied before the pattern is destroyed.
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

namespace {

using Piece = TextRun;
using Line = TextLine;

// Splits the runs into lines no wider than maxWidth (0: only at newlines), by the font's advances.
std::vector<Line> layout(TTF_Font* font, const std::vector<TextRun>& runs, int maxWidth) {
  // A code point without metrics counts as zero wide, so it never forces a line break by itself.
  return layoutTextLines(runs, maxWidth, [font](uint32_t cp) {
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
    return adv;
  });
}

}  // namespace

// Must run while the SDL renderer and SDL_ttf are still up, since the textures belong to the one
// and the face to the other.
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

// Takes off exactly what get added, so a 200 x 50 picture gives back 40,000 bytes. Entries without
// a texture were never counted. The iterator is invalid afterwards.
void TextCache::drop(std::unordered_map<std::string, TextPicture>::iterator it) {
  if (it->second.texture) {
    SDL_DestroyTexture(it->second.texture);
    bytes_ -= static_cast<size_t>(it->second.w) * it->second.h * 4;
  }
  pictures_.erase(it);
}

// The face is opened once; FreeType keeps a face's tables, so a face per size would hold the
// font's tables many times over. SDL_ttf empties the face's glyph cache when the size changes.
TTF_Font* TextCache::font(int pixelSize) {
  // A failed opening is remembered, so later labels return at once instead of searching and
  // logging again.
  if (!font_ && !fontMissing_) {
    if (!TTF_WasInit() && TTF_Init() != 0) log::error(std::string("font: ") + TTF_GetError());
    int index = 0;
    std::string file = findCjkFontFile(&index);
    if (!file.empty()) {
      font_ = TTF_OpenFontIndex(file.c_str(), pixelSize, index);
      if (!font_) log::error("font: cannot open " + file + ": " + TTF_GetError());
    }
    if (!font_) fontMissing_ = true;
    fontSize_ = pixelSize;
  }
  if (!font_) return nullptr;
  // Changing the size costs the face its cached glyphs, so it is done only when the size differs
  // from the last one set.
  if (pixelSize != fontSize_) {
    if (TTF_SetFontSize(font_, pixelSize) != 0) {
      log::error(std::string("font: cannot set the size ") + std::to_string(pixelSize) + ": " + TTF_GetError());
      return nullptr;
    }
    fontSize_ = pixelSize;
  }
  return font_;
}

// Never returns null: text that draws nothing gets an entry with a null texture and is not laid
// out again. The pointer holds until that entry is dropped, because growing the map does not move
// its elements.
const TextPicture* TextCache::get(const Text& label, int pixelSize, int wrapWidth, long long frame) {
  Color c = label.drawColor();
  std::string key;
  key.reserve(label.text().size() + 32);
  key += label.text();
  // Keeps the text apart from the numbers. Without it "A1" at size 24 and "A" at size 124 would
  // both begin "A124,".
  key += '\x1f';
  key += std::to_string(pixelSize) + ',' + std::to_string(wrapWidth) + ',' + c.toHex() + ',' +
         std::to_string(static_cast<int>(label.alignment())) + (label.richText() ? 'r' : 'p') + ',' +
         std::to_string(label.lineSpacing());
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    TextPicture p;
    p.texture = render(label, pixelSize, wrapWidth, p.w, p.h);
    if (p.texture) bytes_ += static_cast<size_t>(p.w) * p.h * 4;
    it = pictures_.emplace(std::move(key), p).first;
  }
  it->second.lastUsed = frame;
  return &it->second;
}

SDL_Texture* TextCache::render(const Text& label, int pixelSize, int wrapWidth, int& w, int& h) {
  // Cleared first, so the early returns below leave an empty size beside the null texture.
  w = h = 0;
  TTF_Font* f = font(pixelSize);
  if (!f) return nullptr;
  Color base = label.drawColor();
  std::vector<TextRun> runs =
      label.richText() ? parseRichText(label.text(), base) : std::vector<TextRun>{{label.text(), base}};
  std::vector<Line> lines = layout(f, runs, wrapWidth);
  // A line skip of 30 with spacing 1.2 gives 36 pixels. The floor of 1 keeps a tiny or negative
  // spacing from collapsing the picture.
  int lineHeight = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(f) * label.lineSpacing())));
  int widest = 0;
  for (auto& l : lines) widest = std::max(widest, l.width);
  // The full wrap width is kept even for short lines, so alignment has room to work in. A line
  // that comes out wider than the wrap width widens the picture.
  w = wrapWidth > 0 ? std::max(wrapWidth, widest) : widest;
  h = lineHeight * static_cast<int>(lines.size());
  if (w <= 0 || h <= 0) return nullptr;
  // The product is taken in long long, as two large ints could overflow. 5000 x 3000 passes; 5000
  // x 4000 is over the 16,777,216 pixels allowed.
  if (static_cast<long long>(w) * h > 4096LL * 4096LL) {
    log::error("text: a label of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large to draw");
    w = h = 0;
    return nullptr;
  }
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) return nullptr;
  SDL_FillRect(canvas, nullptr, 0);
  // Larger alignment values fold onto the same three columns: 5 % 3 = 2 is right.
  int column = static_cast<int>(label.alignment()) % 3;  // 0 left, 1 centre, 2 right
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    // In a picture 300 wide, a line of 120 starts at 0, 90 or 180.
    int x = column == 0 ? 0 : column == 1 ? (w - line.width) / 2 : w - line.width;
    int y = static_cast<int>(li) * lineHeight;
    for (const Piece& piece : line.pieces) {
      if (piece.text.empty()) continue;
      SDL_Color col{piece.color.r, piece.color.g, piece.color.b, piece.color.a};
      SDL_Surface* s = TTF_RenderUTF8_Blended(f, piece.text.c_str(), col);
      if (!s) continue;
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // copy the glyph alpha as it is
      SDL_Rect dst{x, y, s->w, s->h};
      SDL_BlitSurface(s, nullptr, canvas, &dst);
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
    // Taken before the drop, since erasing invalidates the current iterator but no other.
    auto next = std::next(it);
    // At frame 1000 with a limit of 600, a picture last used at 399 goes and one used at 400
    // stays.
    if (frame - it->second.lastUsed > frames) drop(it);
    it = next;
  }
  if (bytes_ <= budget_) return;
  // Over the budget: the oldest first, never what this frame draws.
  std::vector<std::pair<long long, std::string>> byAge;
  // Pictures stamped with this frame are left out, so the total can stay above the budget when one
  // frame alone needs more.
  for (auto& [key, p] : pictures_)
    if (p.lastUsed < frame) byAge.emplace_back(p.lastUsed, key);
  std::sort(byAge.begin(), byAge.end());
  for (auto& [used, key] : byAge) {
    if (bytes_ <= budget_) break;
    drop(pictures_.find(key));
  }
}

}  // namespace qy
