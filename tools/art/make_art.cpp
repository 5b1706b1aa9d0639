// The art tool: draws every sprite the game names from the description in tools/art/art.json
// (and the sprite list the content generator writes), and saves them as PNG files under
// assets/. Run by hand after changing a description; the output is committed.
//
//   build/<dir>/qy_art [--root REPO] [--out DIR] [--only PREFIX]
//
// The descriptions are read under REPO (default: the current folder) and the pictures written
// under DIR/assets (default: REPO/assets), each through a temporary file renamed into place, so
// nothing reading the assets meanwhile sees half a picture.
//
// Sections: font lookup · pixels and shapes · sprite kinds · the description · main.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// ---------------------------------------------------------------- font lookup

static std::string findCjkFont() {
  // Stays empty when fontconfig cannot start or yields no file. main then prints a note,
  // Fonts::get returns null and drawText skips the glyphs, so the pictures are still made.
  std::string out;
  if (!FcInit()) return out;
  // FcFontMatch expects a pattern that has been through both substitution steps below. It picks
  // the closest font rather than demanding an exact one, so the language and weight are
  // preferences.
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn:weight=bold"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  if (match) {
    FcChar8* file = nullptr;
    // The string belongs to the matched pattern, so it has to be copied into out before
    // FcPatternDestroy frees it.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) out = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  FcFini();  // only the file name is needed; this also frees fontconfig's caches
  return out;
}

// ---------------------------------------------------------------- pixels and shapes

struct RGBA {
  // Channels run 0..1 and colour is not premultiplied by alpha. Alpha defaults to 1, so a default
  // RGBA is opaque black, not transparent.
  float r = 0, g = 0, b = 0, a = 1;
};

// Takes #RRGGBB or #RRGGBBAA; another length or a missing # gives the fallback. Six digits mean
// full alpha: #278C12 becomes 39/255, 140/255, 18/255, or about 0.15, 0.55, 0.07.
static RGBA parseColor(const std::string& s, RGBA fallback = {1, 1, 1, 1}) {
  if (s.size() != 7 && s.size() != 9) return fallback;
  if (s[0] != '#') return fallback;
  auto hex = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.f; };
  RGBA c{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
  return c;
}

// Linear blend of all four channels: t = 0 gives a, t = 1 gives b. t is not clamped here.
static RGBA mix(RGBA a, RGBA b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// k below 1 darkens, above 1 lightens. Each colour channel is capped at 1 on its own, so a strong
// lightening can shift the hue; alpha is kept.
static RGBA shade(RGBA c, float k) { return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a}; }

// A grid of float pixels with y growing downwards. The shape methods work out how much of each
// pixel they cover, measuring from pixel centres (+0.5), and hand that to blend, so shapes paint
// over each other in call order. Rounding to bytes waits until toSurface, so stacked translucent
// layers do not build up rounding errors.
class Canvas {
 public:
  // Pixels are stored row by row. They start as opaque black from the RGBA defaults, which is why
  // main calls clearTransparent before drawing.
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
  int w() const { return w_; }
  int h() const { return h_; }
  // Paints colour c over pixel (x, y) with coverage a (0..1), "over" compositing.
  void blend(int x, int y, RGBA c, float cover) {
    // Clipping happens here, so the shape loops may run past the canvas edges without checks of
    // their own.
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || cover <= 0.f) return;
    RGBA& d = px_[static_cast<size_t>(y) * w_ + x];
    float sa = c.a * std::min(1.f, cover);
    float oa = sa + d.a * (1 - sa);
    // Transparent paint over a transparent pixel leaves nothing to divide by below.
    if (oa <= 0.f) return;
    // Each colour is weighted by its alpha and the sum divided by the resulting alpha.
    // Half-covered white on an empty pixel gives (1 * 0.5 + 0) / 0.5 = 1 with alpha 0.5, so soft
    // edges stay white instead of darkening; over opaque black the same paint gives 0.5 with alpha
    // 1.
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
  }
  // Direct access that replaces instead of compositing. There is no bounds check, so the caller
  // must keep x and y inside the canvas.
  RGBA& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }

  // Signed distance to a rounded rectangle (negative inside).
  static float roundRectDist(float px, float py, float x, float y, float w, float h, float r) {
    float cx = x + w / 2, cy = y + h / 2;
    // Symmetry folds the point into one corner, and q is its offset from the inner rectangle left
    // after taking r off each side. For a 10 x 10 box with r = 2 the half-size is 3: the centre
    // has q = (-3, -3), the middle of the right edge q = (2, -3).
    float qx = std::fabs(px - cx) - (w / 2 - r), qy = std::fabs(py - cy) - (h / 2 - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    // The root measures points beyond the inner rectangle, the min term those within it. In the
    // same box the centre gives 0 - 3 - 2 = -5 and the middle of the right edge 2 + 0 - 2 = 0.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
  }

  // A rounded rectangle filled by fill(t) where t runs 0 at the top to 1 at the bottom.
  template <class Fill>
  void roundRect(float x, float y, float w, float h, float r, Fill fill) {
    // One pixel of margin on each side lets partly covered edge pixels be visited when the box has
    // fractional coordinates.
    for (int py = static_cast<int>(y) - 1; py <= static_cast<int>(y + h) + 1; ++py)
      for (int px = static_cast<int>(x) - 1; px <= static_cast<int>(x + w) + 1; ++px) {
        float d = roundRectDist(px + 0.5f, py + 0.5f, x, y, w, h, r);
        // Turns distance into a one-pixel soft edge: d = -0.5 is full coverage, 0 is half, 0.5 is
        // none.
        float cover = std::clamp(0.5f - d, 0.f, 1.f);
        blend(px, py, fill((py - y) / std::max(1.f, h)), cover);
      }
  }
  // The outline band of a rounded rectangle, `t` pixels thick.
  void roundRectBorder(float x, float y, float w, float h, float r, float t, RGBA c) {
    for (int py = static_cast<int>(y) - 1; py <= static_cast<int>(y + h) + 1; ++py)
      for (int px = static_cast<int>(x) - 1; px <= static_cast<int>(x + w) + 1; ++px) {
        float d = roundRectDist(px + 0.5f, py + 0.5f, x, y, w, h, r);
        // The first factor cuts off what lies outside the shape, the second what lies deeper than
        // t. With t = 3 coverage is full from d = -0.5 to -2.5 and gone at -3.5, so the inside is
        // left untouched.
        float cover = std::clamp(0.5f - d, 0.f, 1.f) * std::clamp(0.5f + d + t, 0.f, 1.f);
        blend(px, py, c, cover);
      }
  }
  void circle(float cx, float cy, float r, RGBA c) {
    for (int py = static_cast<int>(cy - r) - 1; py <= static_cast<int>(cy + r) + 1; ++py)
      for (int px = static_cast<int>(cx - r) - 1; px <= static_cast<int>(cx + r) + 1; ++px) {
        float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy) - r;
        blend(px, py, c, std::clamp(0.5f - d, 0.f, 1.f));
      }
  }
  void ellipse(float cx, float cy, float rx, float ry, RGBA c) {
    for (int py = static_cast<int>(cy - ry) - 1; py <= static_cast<int>(cy + ry) + 1; ++py)
      for (int px = static_cast<int>(cx - rx) - 1; px <= static_cast<int>(cx + rx) + 1; ++px) {
        float nx = (px + 0.5f - cx) / rx, ny = (py + 0.5f - cy) / ry;
        // An approximate distance: the normalised radius scaled by the shorter half-axis. With rx
        // = 40 and ry = 10, one pixel beyond the short end gives d = 1, but one pixel beyond the
        // long end only 0.25, so the long ends look softer.
        float d = (std::sqrt(nx * nx + ny * ny) - 1.f) * std::min(rx, ry);
        blend(px, py, c, std::clamp(0.5f - d, 0.f, 1.f));
      }
  }
  void triangle(float x0, float y0, float x1, float y1, float x2, float y2, RGBA c) {
    int minx = static_cast<int>(std::min({x0, x1, x2})), maxx = static_cast<int>(std::max({x0, x1, x2})) + 1;
    int miny = static_cast<int>(std::min({y0, y1, y2})), maxy = static_cast<int>(std::max({y0, y1, y2})) + 1;
    auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
      // Cross product whose sign tells on which side of the line a-b the point lies.
      return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    // Its sign gives the winding of the corners. Mirrored shapes, such as the two monster horns,
    // wind in opposite directions, and the sign flip in the sample loop makes both fill.
    float area = edge(x0, y0, x1, y1, x2, y2);
    for (int py = miny; py <= maxy; ++py)
      for (int px = minx; px <= maxx; ++px) {
        int inside = 0;
        for (int s = 0; s < 4; ++s) {  // 4 samples: soft edges
          // Bit 0 of s picks the column and bit 1 the row, giving samples at 0.25 and 0.75 of the
          // pixel. Coverage therefore moves in quarters.
          float sx = px + 0.25f + 0.5f * (s & 1), sy = py + 0.25f + 0.5f * (s >> 1);
          float a = edge(x1, y1, x2, y2, sx, sy), b = edge(x2, y2, x0, y0, sx, sy), d = edge(x0, y0, x1, y1, sx, sy);
          if (area < 0) a = -a, b = -b, d = -d;
          inside += (a >= 0 && b >= 0 && d >= 0);
        }
        blend(px, py, c, inside / 4.f);
      }
  }
  // A mountain ridge: filled from a wavy line down to the bottom.
  void ridge(float baseY, float amp, float freq, float phase, RGBA c) {
    for (int px = 0; px < w_; ++px) {
      float t = static_cast<float>(px) / w_;
      // The first wave only lifts the line, the second goes both ways, so top stays between baseY
      // - amp and baseY + 0.4 * amp. With baseY 1190 and amp 192 that is about 998 to 1267.
      float top = baseY - amp * (0.6f * std::fabs(std::sin(t * freq + phase)) + 0.4f * std::sin(t * freq * 2.7f + phase * 1.3f));
      for (int py = static_cast<int>(top); py < h_; ++py) blend(px, py, c, py == static_cast<int>(top) ? top - std::floor(top) : 1.f);
    }
  }

  SDL_Surface* toSurface() const {
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which the writes to
    // q[0]..q[3] depend on. The caller owns the surface and must free it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    auto* out = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const RGBA& p = px_[static_cast<size_t>(y) * w_ + x];
        // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond w * 4.
        Uint8* q = out + y * s->pitch + x * 4;
        // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. Alpha stays
        // separate from colour, as PNG stores it.
        q[0] = static_cast<Uint8>(std::clamp(p.r, 0.f, 1.f) * 255 + 0.5f);
        q[1] = static_cast<Uint8>(std::clamp(p.g, 0.f, 1.f) * 255 + 0.5f);
        q[2] = static_cast<Uint8>(std::clamp(p.b, 0.f, 1.f) * 255 + 0.5f);
        q[3] = static_cast<Uint8>(std::clamp(p.a, 0.f, 1.f) * 255 + 0.5f);
      }
    return s;
  }
  void clearTransparent() {
    for (auto& p : px_) p = RGBA{0, 0, 0, 0};
  }

 private:
  int w_, h_;
  std::vector<RGBA> px_;
};

// Draws text centred at (cx, cy) with the given pixel size, colour and an optional dark outline.
static void drawText(Canvas& cv, TTF_Font* font, const std::string& text, float cx, float cy, RGBA color, bool outline) {
  // A null font is an expected case, from a missing font file or a size that failed to open; the
  // rest of the sprite is still drawn.
  if (!font || text.empty()) return;
  // The text is rendered in white because just its alpha is used; paint supplies the colour, so
  // one rendering serves both outline and face.
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* g = TTF_RenderUTF8_Blended(font, text.c_str(), white);
  if (!g) return;
  // Converting fixes the layout so that alpha is byte 3 of each pixel, as paint reads it.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(g);
  if (!conv) return;
  int ox = static_cast<int>(cx - conv->w / 2.f), oy = static_cast<int>(cy - conv->h / 2.f);
  auto paint = [&](int dx, int dy, RGBA c) {
    for (int y = 0; y < conv->h; ++y)
      for (int x = 0; x < conv->w; ++x) {
        Uint8 a = static_cast<Uint8*>(conv->pixels)[y * conv->pitch + x * 4 + 3];
        if (a) cv.blend(ox + x + dx, oy + y + dy, c, a / 255.f);
      }
  };
  // Eight copies at steps of 45 degrees (0.785 rad), about 2 pixels out: (2,0), (1,1), (0,2) and
  // so on after rounding. They must come before the face, which would otherwise be covered.
  if (outline)
    for (int d = 0; d < 8; ++d) paint(static_cast<int>(std::round(2 * std::cos(d * 0.785f))), static_cast<int>(std::round(2 * std::sin(d * 0.785f))), RGBA{0.05f, 0.08f, 0.08f, 0.9f});
  paint(0, 0, color);
  SDL_FreeSurface(conv);
}

// ---------------------------------------------------------------- sprite kinds

struct Sprite {
  // Relative to assets/ and without an extension; main adds .png, and _pressed for the second
  // picture of a button.
  std::string path;
  std::string kind;
  int w = 128, h = 128;
  RGBA color{0.18f, 0.42f, 0.37f, 1};
  RGBA color2{0.1f, 0.2f, 0.2f, 1};
  std::string glyph;
  // Shifts the ridges of a "bg" and picks the body shape of a "monster"; the other kinds ignore
  // it.
  int seed = 0;
};

static const RGBA kGold{0.86f, 0.72f, 0.39f, 1};
static const RGBA kInk{0.05f, 0.12f, 0.13f, 1};

// Opens the font once per size and keeps it for later sprites. file must be set before the first
// get, since results are remembered.
struct Fonts {
  std::string file;
  TTF_Font* get(int size) {
    for (auto& [s, f] : cache)
      if (s == size) return f;
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
    // A failed open is stored as null too, so that size is not tried again for every sprite.
    cache.emplace_back(size, f);
    return f;
  }
  ~Fonts() {
    for (auto& [s, f] : cache)
      if (f) TTF_CloseFont(f);
  }
  std::vector<std::pair<int, TTF_Font*>> cache;
};

// Paints one sprite by its kind, back to front, so the order of calls in a branch decides what
// covers what. Most measures are fractions of the canvas, which lets a kind work at different
// sizes. pressed matters to "button" alone, and the canvas should be cleared first because most
// kinds leave parts unpainted.
static void drawSprite(Canvas& cv, const Sprite& s, Fonts& fonts, bool pressed) {
  const float W = static_cast<float>(cv.w()), H = static_cast<float>(cv.h());
  const std::string& k = s.kind;
  if (k == "panel") {
    float r = std::min(W, H) * 0.08f;
    cv.roundRect(1, 1, W - 2, H - 2, r, [&](float t) { return mix(s.color, shade(s.color, 0.86f), t); });
    cv.roundRectBorder(1, 1, W - 2, H - 2, r, std::max(2.f, std::min(W, H) * 0.02f), kGold);
  } else if (k == "button") {
    RGBA base = pressed ? shade(s.color, 0.72f) : s.color;
    // off moves the face and its label down 2 pixels while the lip stays. The lip ends at H - 2
    // and the face at H - 6, so 4 pixels of lip show; pressed, the face ends at H - 4 and 2
    // remain.
    float r = H * 0.28f, off = pressed ? 2.f : 0.f;
    cv.roundRect(2, 4, W - 4, H - 6, r, [&](float) { return shade(base, 0.55f); });  // the lip below
    cv.roundRect(2, 2 + off, W - 4, H - 8, r, [&](float t) { return mix(shade(base, 1.25f), base, t); });
    cv.roundRectBorder(2, 2 + off, W - 4, H - 8, r, 3, kGold);
    if (!s.glyph.empty()) drawText(cv, fonts.get(static_cast<int>(H * 0.42f)), s.glyph, W / 2, H / 2 - 2 + off, {1, 0.98f, 0.9f, 1}, true);
  } else if (k == "bar") {
    float r = H / 2;
    cv.roundRect(0, 0, W, H, r, [&](float t) { return mix(shade(s.color, 1.2f), s.color, t); });
  } else if (k == "frame") {
    float r = W * 0.16f, t = std::max(4.f, W * 0.06f);
    cv.roundRectBorder(2, 2, W - 4, H - 4, r, t, s.color);
    // A faint light line just inside the coloured band. The middle is never painted, so whatever
    // lies behind the frame shows through.
    cv.roundRectBorder(2 + t, 2 + t, W - 4 - 2 * t, H - 4 - 2 * t, r * 0.7f, 2, RGBA{1, 1, 1, 0.35f});
  } else if (k == "icon") {
    float r = W * 0.18f;
    cv.roundRect(4, 4, W - 8, H - 8, r, [&](float t) { return mix(shade(s.color, 1.15f), shade(s.color, 0.6f), t); });
    cv.circle(W / 2, H / 2, W * 0.3f, RGBA{1, 1, 1, 0.10f});
    drawText(cv, fonts.get(static_cast<int>(W * 0.48f)), s.glyph, W / 2, H / 2, {1, 0.95f, 0.8f, 1}, true);
  } else if (k == "bg") {
    // Ink-and-jade: a dark blue-green sky, cloud bands and three mountain ridges.
    for (int y = 0; y < cv.h(); ++y)
      for (int x = 0; x < cv.w(); ++x) cv.at(x, y) = mix(s.color, s.color2, static_cast<float>(y) / H);
    // Each band is seven ellipses 0.14 W apart with a half-width of 0.12 W, so neighbours overlap
    // into a streak. Odd bands shift by 0.05 W to keep the ellipses from lining up in columns.
    for (int band = 0; band < 4; ++band) {
      float cy = H * (0.12f + 0.13f * band);
      for (int i = 0; i < 7; ++i)
        cv.ellipse(W * (0.1f + 0.14f * i + 0.05f * (band % 2)), cy + 10 * std::sin(i + band), W * 0.12f, H * 0.012f,
                   RGBA{0.8f, 0.9f, 0.88f, 0.06f});
    }
    // Far to near: each ridge sits lower, is darker, more opaque and has more peaks, and must be
    // painted after the one behind it. The seed moves the phase, giving each background its own
    // skyline.
    cv.ridge(H * 0.62f, H * 0.10f, 6.f, 0.3f + s.seed, RGBA{0.12f, 0.25f, 0.26f, 0.75f});
    cv.ridge(H * 0.74f, H * 0.08f, 9.f, 1.1f + s.seed, RGBA{0.08f, 0.18f, 0.19f, 0.85f});
    cv.ridge(H * 0.86f, H * 0.06f, 13.f, 2.0f + s.seed, RGBA{0.05f, 0.12f, 0.13f, 0.95f});
  } else if (k == "circle") {
    cv.circle(W / 2, H / 2, std::min(W, H) / 2 - 1, s.color);
  } else if (k == "glow") {
    for (int y = 0; y < cv.h(); ++y)
      for (int x = 0; x < cv.w(); ++x) {
        float d = std::hypot(x + 0.5f - W / 2, y + 0.5f - H / 2) / (std::min(W, H) / 2);
        // Squaring makes the light fall off quickly: halfway to the edge the coverage is 0.25, and
        // it reaches 0 at half the shorter side.
        cv.blend(x, y, s.color, std::clamp(1.f - d, 0.f, 1.f) * std::clamp(1.f - d, 0.f, 1.f));
      }
  } else if (k == "monster") {
    // A silhouette: body, head, horns and eyes; its shape varies with the seed.
    RGBA body = s.color;
    // For seeds from 0 up: 0 is the slimmest body with horns, 1 has no horns, 2 and 3 have horns
    // and side spikes. The body's half-width grows from 0.30 W to 0.42 W.
    int v = s.seed % 4;
    cv.ellipse(W / 2, H * 0.62f, W * (0.30f + 0.04f * v), H * 0.28f, body);
    cv.circle(W / 2, H * 0.32f, W * 0.2f, shade(body, 1.1f));
    if (v != 1) {
      cv.triangle(W * 0.36f, H * 0.22f, W * 0.28f, H * 0.02f, W * 0.45f, H * 0.18f, shade(body, 0.8f));
      cv.triangle(W * 0.64f, H * 0.22f, W * 0.72f, H * 0.02f, W * 0.55f, H * 0.18f, shade(body, 0.8f));
    }
    if (v >= 2) {
      cv.triangle(W * 0.2f, H * 0.55f, W * 0.02f, H * 0.4f, W * 0.22f, H * 0.72f, shade(body, 0.7f));
      cv.triangle(W * 0.8f, H * 0.55f, W * 0.98f, H * 0.4f, W * 0.78f, H * 0.72f, shade(body, 0.7f));
    }
    cv.circle(W * 0.43f, H * 0.31f, W * 0.04f, RGBA{1, 0.9f, 0.3f, 1});
    cv.circle(W * 0.57f, H * 0.31f, W * 0.04f, RGBA{1, 0.9f, 0.3f, 1});
    cv.ellipse(W / 2, H * 0.96f, W * 0.3f, H * 0.03f, RGBA{0, 0, 0, 0.35f});
  } else if (k == "hero") {
    RGBA robe = s.color;
    cv.triangle(W * 0.5f, H * 0.30f, W * 0.18f, H * 0.95f, W * 0.82f, H * 0.95f, robe);
    cv.roundRect(W * 0.38f, H * 0.30f, W * 0.24f, H * 0.30f, W * 0.08f, [&](float) { return shade(robe, 1.2f); });
    cv.circle(W * 0.5f, H * 0.2f, W * 0.11f, RGBA{0.96f, 0.86f, 0.72f, 1});
    cv.ellipse(W * 0.5f, H * 0.1f, W * 0.08f, H * 0.05f, kInk);
    cv.triangle(W * 0.70f, H * 0.12f, W * 0.74f, H * 0.12f, W * 0.72f, H * 0.70f, RGBA{0.85f, 0.92f, 0.95f, 1});  // the sword
    cv.ellipse(W / 2, H * 0.97f, W * 0.3f, H * 0.025f, RGBA{0, 0, 0, 0.35f});
  } else if (k == "bolt") {
    cv.ellipse(W / 2, H / 2, W / 2 - 1, H * 0.22f, s.color);
    cv.ellipse(W / 2, H / 2, W * 0.35f, H * 0.10f, RGBA{1, 1, 1, 0.8f});
  } else if (k == "text") {
    drawText(cv, fonts.get(static_cast<int>(H * 0.7f)), s.glyph, W / 2, H / 2, s.color, true);
  } else {
    // Anything else: a plain rounded square in the colour.
    cv.roundRect(2, 2, W - 4, H - 4, std::min(W, H) * 0.15f, [&](float) { return s.color; });
  }
}

// ---------------------------------------------------------------- the description

static std::string readAll(const fs::path& p) {
  // A file that cannot be opened reads as empty text, which loadList then reports as not JSON.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

static Sprite readSprite(const rapidjson::Value& v) {
  Sprite s;
  // A missing key and a value of the wrong type both give the default, so a description needs to
  // name just what differs.
  auto str = [&](const char* k, const std::string& d = {}) {
    auto it = v.FindMember(k);
    return it != v.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : d;
  };
  auto num = [&](const char* k, int d) {
    auto it = v.FindMember(k);
    return it != v.MemberEnd() && it->value.IsNumber() ? it->value.GetInt() : d;
  };
  s.path = str("path");
  s.kind = str("kind", "icon");
  s.w = num("w", 128);
  // The height follows the width unless given, so a lone "w" makes a square.
  s.h = num("h", s.w);
  s.color = parseColor(str("color"), s.color);
  s.color2 = parseColor(str("color2"), s.color2);
  s.glyph = str("glyph");
  s.seed = num("seed", 0);
  // The content generator names its icons by what they show (item, equip, spirit, ...): all
  // are drawn as a glyph on a rounded square in a deep shade of the quality's colour.
  static const char* kContentKinds[] = {"item", "equip", "spirit", "challenge", "role_form", "gold_finger"};
  for (const char* k : kContentKinds) {
    if (s.kind != k) continue;
    static const char* quality[] = {"#278C12", "#278C12", "#1599A4", "#AB37FF", "#DB840E", "#FF2500", "#C9A227", "#D9407F"};
    // Clamped so that the table lookup stays in range: quality 0 is drawn as 1 and quality 9 as 7.
    int q = std::clamp(num("quality", 1), 1, 7);
    // A colour given in the description wins and is used as it is; the darkening applies to the
    // table colours alone. Quality 3 has red 171/255 = 0.67, which becomes about 0.42.
    if (str("color").empty()) s.color = shade(parseColor(quality[q]), 0.62f);
    // Selects the "icon" branch of drawSprite. It also ends the matching, as "icon" is not among
    // the content kinds.
    s.kind = "icon";
  }
  return s;
}

// Appends to out, so main can load two files into one list, in order. False means the file is
// unusable and main stops before drawing.
static bool loadList(const fs::path& file, std::vector<Sprite>& out) {
  std::string text = readAll(file);
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  if (doc.HasParseError()) {
    std::fprintf(stderr, "%s: not JSON (offset %zu)\n", file.string().c_str(), doc.GetErrorOffset());
    return false;
  }
  const rapidjson::Value* list = &doc;
  // Two layouts are accepted: a bare array, or an object holding the array under "sprites".
  if (doc.IsObject() && doc.HasMember("sprites")) list = &doc["sprites"];
  if (!list->IsArray()) {
    std::fprintf(stderr, "%s: no sprite list\n", file.string().c_str());
    return false;
  }
  for (auto& e : list->GetArray())
    if (e.IsObject()) out.push_back(readSprite(e));
  return true;
}

// ---------------------------------------------------------------- main

// Saves the surface as the PNG `out` through a temporary file beside it.
static bool savePng(SDL_Surface* surf, const fs::path& out) {
  fs::path tmp = out;
  // Staying in the same folder keeps the rename within one file system. The process id keeps two
  // runs apart: a.png written by process 42 goes through .a.png.42.tmp.
  tmp.replace_filename('.' + out.filename().string() + '.' + std::to_string(::getpid()) + ".tmp");
  if (IMG_SavePNG(surf, tmp.string().c_str()) != 0) {
    std::fprintf(stderr, "%s: %s\n", out.string().c_str(), IMG_GetError());
    std::error_code ec;
    fs::remove(tmp, ec);
    return false;
  }
  std::error_code ec;
  fs::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "%s: %s\n", out.string().c_str(), ec.message().c_str());
    // This reuses ec, so the rename's message has to be printed before it.
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

int main(int argc, char** argv) {
  fs::path root = ".";
  fs::path outRoot;
  std::string only;
  // Unknown options, and a known option given last without its value, are passed over silently.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--root" && i + 1 < argc) root = argv[++i];
    else if (a == "--out" && i + 1 < argc) outRoot = argv[++i];
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
  }
  if (outRoot.empty()) outRoot = root;
  std::vector<Sprite> sprites;
  if (!loadList(root / "tools/art/art.json", sprites)) return 1;
  // The content generator lists the icons its tables name.
  fs::path content = root / "tools/content/out/sprites.json";
  // The generated list is optional, but one that exists must load. It comes after art.json, which
  // matters for duplicate paths below.
  if (fs::exists(content) && !loadList(content, sprites)) return 1;

  // No SDL subsystem is requested: the tool works on surfaces in memory and needs no window or
  // display.
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  Fonts fonts;
  fonts.file = findCjkFont();
  if (fonts.file.empty()) std::fprintf(stderr, "no CJK font found: glyphs are left out\n");
  int written = 0;
  std::vector<std::string> seen;
  for (const Sprite& s : sprites) {
    if (s.path.empty() || s.path.find("..") != std::string::npos) continue;
    // rfind from position 0 can match just at the start, which makes this a prefix test.
    if (!only.empty() && s.path.rfind(only, 0) != 0) continue;
    // The first entry for a path wins, so one in art.json overrides the generator's entry for the
    // same picture.
    if (std::find(seen.begin(), seen.end(), s.path) != seen.end()) continue;
    seen.push_back(s.path);
    // A button yields two pictures, normal and pressed, each on a fresh canvas.
    for (int pass = 0; pass < (s.kind == "button" ? 2 : 1); ++pass) {
      Canvas cv(s.w, s.h);
      cv.clearTransparent();
      drawSprite(cv, s, fonts, pass == 1);
      fs::path out = outRoot / "assets" / (s.path + (pass == 1 ? "_pressed" : "") + ".png");
      fs::create_directories(out.parent_path());
      SDL_Surface* surf = cv.toSurface();
      const bool saved = savePng(surf, out);
      // Freed before the result is checked, so the early return does not leak it.
      SDL_FreeSurface(surf);
      // The first failed save ends the run; pictures already written stay in place.
      if (!saved) return 1;
      ++written;
    }
  }
  std::printf("%d sprites written under %s\n", written, (outRoot / "assets").string().c_str());
  // Fonts must be closed before TTF_Quit, while the Fonts destructor runs only when main returns.
  // Clearing the cache afterwards keeps it from closing them twice.
  for (auto& [size, f] : fonts.cache)
    if (f) TTF_CloseFont(f);
  fonts.cache.clear();
  TTF_Quit();
  SDL_Quit();
  return 0;
}
