#include "engine/render/FrameGather.h"

#include <algorithm>
#include <cmath>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/widgets/Camera.h"
#include "engine/widgets/GridLayout.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectMask2D.h"
#include "engine/widgets/SpriteRenderer.h"
#include "engine/widgets/Text.h"

// Sections: opaque rows; helpers; the frame; the world; the UI walk and its culling; images
// (simple, sliced, filled); texts; adding commands.

namespace qy {

// ---------------------------------------------------------------- opaque rows

bool OpaqueRows::covers(int x0, int y0, int x1, int y1) const {
  if (x0 >= x1 || y0 >= y1) return true;
  if (y0 < 0 || x0 < 0 || y1 + 1 > static_cast<int>(rowStart_.size())) return false;
  if (whole_) return x1 <= width_;
  for (int y = y0; y < y1; ++y) {
    bool inRun = false;
    for (int k = rowStart_[y]; k < rowStart_[y + 1] && !inRun; ++k) inRun = runs_[k].from <= x0 && x1 <= runs_[k].to;
    if (!inRun) return false;
  }
  return true;
}

// ---------------------------------------------------------------- helpers

namespace {

constexpr float kPi = 3.14159265f;
// How far (output pixels) a subtree's kept drawing may be off where it draws now: text is
// placed on whole pixels and commands are cut to them, so a move by a fraction of a pixel
// shifts what a subtree covers by up to a pixel or two.
constexpr float kCullMargin = 3.f;

FRect none() { return {0.f, 0.f, -1.f, -1.f}; }
bool isNone(const FRect& r) { return r.w < 0.f; }

FRect unite(const FRect& a, const FRect& b) {
  if (isNone(a)) return b;
  if (isNone(b)) return a;
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

FRect cut(const FRect& a, const FRect& b) {
  if (isNone(a) || isNone(b)) return none();
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 < x0 || y1 < y0) return none();
  return {x0, y0, x1 - x0, y1 - y0};
}

bool finite(const FRect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) && std::abs(r.x) < 1e7f &&
         std::abs(r.y) < 1e7f && r.w < 1e7f && r.h < 1e7f;
}

// The bounds of a rectangle turned by `angle` degrees about its centre.
FRect turnedBounds(const FRect& r, float angle) {
  if (angle == 0.f) return r;
  float rad = angle * kPi / 180.f;
  float hw = (std::abs(std::cos(rad)) * r.w + std::abs(std::sin(rad)) * r.h) * 0.5f;
  float hh = (std::abs(std::sin(rad)) * r.w + std::abs(std::cos(rad)) * r.h) * 0.5f;
  float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  return {cx - hw, cy - hh, 2.f * hw, 2.f * hh};
}

FRect fitAspect(FRect r, float aspect) {
  if (r.w / r.h > aspect) {
    float w = r.h * aspect;
    return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
  }
  float h = r.w / aspect;
  return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

DrawVertex vertex(float x, float y, Color c, float u, float v) { return {x, y, c.r, c.g, c.b, c.a, u, v}; }

std::vector<DrawVertex> quad(FRect r, float angle, Color color, FRect uv) {
  float rad = angle * kPi / 180.f, cs = std::cos(rad), sn = std::sin(rad);
  float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  auto v = [&](float dx, float dy, float u, float w) { return vertex(cx + dx * cs - dy * sn, cy + dx * sn + dy * cs, color, u, w); };
  float hw = r.w * 0.5f, hh = r.h * 0.5f;
  return {v(-hw, -hh, uv.x, uv.y), v(hw, -hh, uv.x + uv.w, uv.y), v(hw, hh, uv.x + uv.w, uv.y + uv.h),
          v(-hw, hh, uv.x, uv.y + uv.h)};
}

}  // namespace

// ---------------------------------------------------------------- the frame

void FrameGather::gather(Node* ui, Node* world, const CanvasViewport& vp, IRect output, DrawAssets& assets,
                         DrawList& out) {
  assets_ = &assets;
  out_ = &out;
  vp_ = vp;
  output_ = output;
  stats_ = {};
  coverAt_ = 0;
  epoch_ = Node::changeEpoch();
  out.clear();
  clip_ = {};
  if (ui && ui->activeSelf() && !ui->destroyed()) {
    FRect drawn;
    gatherUi(ui, Place{nodeToCanvas(ui), ui->localRect()}, drawn);
  }
  // What an opaque command over the whole output hides is not drawn, nor is the world under it.
  if (coverAt_ > 1) out.cmds.erase(out.cmds.begin(), out.cmds.begin() + static_cast<long>(coverAt_ - 1));
  if (coverAt_ == 0 && world && world->activeSelf() && !world->destroyed()) {
    world_.clear();
    out_ = &world_;
    gatherWorld(world);
    out_ = &out;
    stats_.worldShown = true;
    // The world is drawn first; geometry of the UI points into its vertices after the world's
    // (the world has none).
    out.cmds.insert(out.cmds.begin(), world_.cmds.begin(), world_.cmds.end());
  }
  stats_.hiddenCommands = dropHidden(out, output_);
  // Changes made from now on are newer than what this walk measured.
  Node::nextChangeEpoch();
}

Vec2 FrameGather::toOutput(Vec2 canvas) const {
  return {vp_.x + (canvas.x + kCanvasWidth * 0.5f) * vp_.scale, vp_.y + (kCanvasHeight * 0.5f - canvas.y) * vp_.scale};
}

// ---------------------------------------------------------------- the world

void FrameGather::gatherWorld(Node* map) {
  sprites_.clear();
  spriteMaps_.clear();
  collectSprites(map, nodeToCanvas(map), map->localRect());
  // Higher sorting orders over lower ones, equal ones in tree order.
  spriteOrder_.resize(sprites_.size());
  for (size_t i = 0; i < spriteOrder_.size(); ++i) spriteOrder_[i] = i;
  std::sort(spriteOrder_.begin(), spriteOrder_.end(), [this](size_t a, size_t b) {
    int oa = sprites_[a]->sortingOrder(), ob = sprites_[b]->sortingOrder();
    return oa != ob ? oa < ob : a < b;
  });
  clip_ = {};
  for (size_t i : spriteOrder_) gatherSprite(*sprites_[i], spriteMaps_[i]);
}

void FrameGather::collectSprites(Node* n, const Affine2& toRoot, const Rect& local) {
  if (!n->activeSelf() || n->destroyed()) return;
  for (auto& c : n->components()) {
    if (c->kind() != ComponentKind::Sprite || !c->enabled()) continue;
    auto* sr = static_cast<const SpriteRenderer*>(c.get());
    if (sr->sprite().empty()) continue;
    sprites_.push_back(sr);
    spriteMaps_.push_back(toRoot);
  }
  for (auto& ch : n->children()) {
    if (!ch->activeSelf()) continue;
    collectSprites(ch.get(), toRoot * ch->localToParentIn(local), ch->localRectIn(local));
  }
}

void FrameGather::gatherSprite(const SpriteRenderer& sr, const Affine2& m) {
  float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  bool mirrorX = m.a < 0 && std::abs(m.b) < 1e-4f, mirrorY = m.d < 0 && std::abs(m.c) < 1e-4f;
  // A flip is drawn from a mirrored picture: a plain copy, where SDL would turn a flipped one
  // through a new picture on every call.
  SpritePicture pic = assets_->sprite(sr.sprite(), sr.flipX() != mirrorX, sr.flipY() != mirrorY);
  const bool missing = !pic.texture;
  DrawTexture* tex = missing ? assets_->placeholder() : pic.texture;
  if (missing) pic.w = pic.h = 8;
  Vec2 size = sr.size();
  if (size.x <= 0 || size.y <= 0) size = {pic.w / sr.pixelsPerUnit(), pic.h / sr.pixelsPerUnit()};
  Vec2 centre = toOutput(WorldCamera::worldToCanvas(m.apply({0.f, 0.f})));
  float k = WorldCamera::kUnitsToCanvas * vp_.scale;
  float w = size.x * sx * k, h = size.y * sy * k;
  float angle = (mirrorX || mirrorY) ? 0.f : -std::atan2(m.b, m.a) * 180.f / kPi;
  FRect src{0, 0, static_cast<float>(pic.w), static_cast<float>(pic.h)};
  addCopy(tex, missing ? nullptr : &pic, src, {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h},
          missing ? Color{} : sr.color(), angle);
}

// ---------------------------------------------------------------- the UI walk

bool FrameGather::gatherUi(Node* n, const Place& place, FRect& drawn) {
  drawn = none();
  if (!n->activeSelf() || n->destroyed()) return true;
  const Affine2& m = place.canvas;
  // The node's map to output pixels, translation aside: what its kept drawing was measured
  // under, with where its origin lands.
  const float s = vp_.scale;
  const float la = m.a * s, lb = -m.b * s, lc = m.c * s, ld = -m.d * s;
  const Vec2 origin = toOutput(m.apply({0.f, 0.f}));
  Node::DrawnBounds& kept = n->drawnBounds;
  if (culling_ && kept.measuredAt != 0 && kept.measuredAt > n->touchedAt() && kept.a == la && kept.b == lb &&
      kept.c == lc && kept.d == ld && kept.local == place.local) {
    if (kept.area.w < 0.f) return true;  // it draws nothing
    FRect area{kept.area.x + origin.x, kept.area.y + origin.y, kept.area.w, kept.area.h};
    if (misses(area)) {
      ++stats_.culledSubtrees;
      drawn = area;
      return true;
    }
  }

  for (auto& c : n->components())
    if (c->kind() == ComponentKind::Grid && c->isActiveAndEnabled()) static_cast<GridLayout*>(c.get())->layout();
  const bool clips = clipsChildren(n);
  IRect outer = clip_;
  FRect maskArea = none();
  if (clips) {
    Rect b = mappedBounds(m, place.local);
    Vec2 a = toOutput({b.x, b.y + b.h}), c = toOutput({b.x + b.w, b.y});
    FRect f{a.x, a.y, c.x - a.x, c.y - a.y};
    // A broken mask hides its content.
    IRect r{0, 0, 0, 0};
    if (finite(f)) {
      r = {static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
           static_cast<int>(std::ceil(c.x) - std::floor(a.x)), static_cast<int>(std::ceil(c.y) - std::floor(a.y))};
    }
    maskArea = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
    clip_ = clip_.w >= 0 ? intersect(r, clip_) : r;
  }
  bool complete = true;
  FRect mine = none();
  if (clip_.w != 0 && clip_.h != 0) {
    for (auto& c : n->components()) {
      if (!c->enabled()) continue;
      if (c->kind() == ComponentKind::Image) gatherImage(*static_cast<const Image*>(c.get()), place, mine);
      else if (c->kind() == ComponentKind::Text) gatherText(*static_cast<const Text*>(c.get()), place, mine);
    }
    for (auto& ch : n->children()) {
      Node* child = ch.get();
      if (!child->activeSelf()) continue;
      Place cp{m * child->localToParentIn(place.local), child->localRectIn(place.local)};
      FRect childDrawn;
      complete = gatherUi(child, cp, childDrawn) && complete;
      mine = unite(mine, childDrawn);
    }
  } else if (clips) {
    // Out of sight behind the masks above it: whatever it draws stays within its own mask.
    mine = maskArea;
  } else {
    complete = false;
  }
  if (clips) mine = cut(mine, maskArea);
  clip_ = outer;
  if (complete) {
    kept.area = isNone(mine) ? Rect{0.f, 0.f, -1.f, -1.f} : Rect{mine.x - origin.x, mine.y - origin.y, mine.w, mine.h};
    kept.a = la;
    kept.b = lb;
    kept.c = lc;
    kept.d = ld;
    kept.local = place.local;
    kept.measuredAt = epoch_;
  } else {
    kept.measuredAt = 0;
  }
  drawn = mine;
  return complete;
}

bool FrameGather::misses(const FRect& area) const {
  IRect shown = clip_.w >= 0 ? intersect(clip_, output_) : output_;
  return empty(shown) || area.x - kCullMargin >= shown.x + shown.w || area.y - kCullMargin >= shown.y + shown.h ||
         area.x + area.w + kCullMargin <= shown.x || area.y + area.h + kCullMargin <= shown.y;
}

bool FrameGather::outputRect(const Place& place, FRect& out, float& angle) const {
  const Affine2& m = place.canvas;
  const Rect& r = place.local;
  Vec2 a = toOutput(m.apply({r.x, r.y + r.h}));  // upper left
  Vec2 b = toOutput(m.apply({r.x + r.w, r.y}));  // lower right
  angle = 0.f;
  if (std::abs(m.b) > 1e-4f || std::abs(m.c) > 1e-4f) {
    // Turned: the unturned rectangle around the mapped centre, turned by the angle.
    float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    Vec2 centre = toOutput(m.apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f}));
    float w = r.w * sx * vp_.scale, h = r.h * sy * vp_.scale;
    out = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    angle = -std::atan2(m.b, m.a) * 180.f / kPi;
    return false;
  }
  out = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  return true;
}

// ---------------------------------------------------------------- images

void FrameGather::gatherImage(const Image& img, const Place& place, FRect& drawn) {
  FRect dst;
  float angle;
  bool straight = outputRect(place, dst, angle);
  // Where it may draw, whatever it shows: the sprite's kind and fill stay within the rectangle.
  if (finite(dst)) drawn = unite(drawn, turnedBounds(dst, angle));
  // One out of sight adds no command and needs no picture: a list's rows not yet seen (the
  // walk has not measured their subtrees) cost neither commands nor sprites read.
  if (culling_ && finite(dst) && misses(turnedBounds(dst, angle))) return;
  Color color = img.drawColor();
  if (color.a == 0) return;
  if (img.sprite().empty()) {
    if (straight) addFill(dst, color);
    else addFan(nullptr, quad(dst, angle, color, {0, 0, 1, 1}));
    return;
  }
  SpritePicture pic = assets_->sprite(img.sprite());
  if (!pic.texture) {
    addCopy(assets_->placeholder(), nullptr, {0, 0, 8, 8}, dst, Color{}, angle);
    return;
  }
  FRect src{0, 0, static_cast<float>(pic.w), static_cast<float>(pic.h)};
  if (!straight || img.type() == ImageType::Simple) {
    if (img.preserveAspect() && pic.w > 0 && pic.h > 0) dst = fitAspect(dst, static_cast<float>(pic.w) / pic.h);
    addCopy(pic.texture, &pic, src, dst, color, angle);
    return;
  }
  if (img.type() == ImageType::Sliced) {
    gatherSliced(img, pic, dst, color);
    return;
  }
  gatherFilled(img, pic, dst, color);
}

// Nine pieces: corners keep the border's size, edges stretch one way, the middle both.
void FrameGather::gatherSliced(const Image& img, const SpritePicture& pic, FRect dst, Color color) {
  SliceBorder b = img.border();
  float k = img.borderScale() * vp_.scale;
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
  float sx[4] = {0, b.left, pic.w - b.right, static_cast<float>(pic.w)};
  float sy[4] = {0, b.top, pic.h - b.bottom, static_cast<float>(pic.h)};
  // The seams on whole pixels: drawn at fractions, two pieces each rounded on their own can
  // leave a row or column between them undrawn (a dark line through a button's caption).
  float dx[4] = {dst.x, dst.x + l, dst.x + dst.w - r, dst.x + dst.w};
  float dy[4] = {dst.y, dst.y + t, dst.y + dst.h - bo, dst.y + dst.h};
  for (float& v : dx) v = std::round(v);
  for (float& v : dy) v = std::round(v);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      addCopy(pic.texture, &pic, {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]},
              {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]}, color);
}

void FrameGather::gatherFilled(const Image& img, const SpritePicture& pic, FRect dst, Color color) {
  float f = img.fillAmount();
  if (f <= 0.f) return;
  float W = static_cast<float>(pic.w), H = static_cast<float>(pic.h);
  switch (img.fillMethod()) {
    case FillMethod::Horizontal: {
      bool fromRight = img.fillOrigin() == 1;
      FRect s{fromRight ? W * (1 - f) : 0.f, 0.f, W * f, H};
      FRect d{fromRight ? dst.x + dst.w * (1 - f) : dst.x, dst.y, dst.w * f, dst.h};
      addCopy(pic.texture, &pic, s, d, color);
      return;
    }
    case FillMethod::Vertical: {
      bool fromTop = img.fillOrigin() == 1;
      FRect s{0.f, fromTop ? 0.f : H * (1 - f), W, H * f};
      FRect d{dst.x, fromTop ? dst.y : dst.y + dst.h * (1 - f), dst.w, dst.h * f};
      addCopy(pic.texture, &pic, s, d, color);
      return;
    }
    case FillMethod::Radial360:
      gatherRadial(img, pic, dst, color, f);
      return;
  }
}

// A sweep around the centre: a fan from the centre to points on the rectangle's edge.
void FrameGather::gatherRadial(const Image& img, const SpritePicture& pic, FRect dst, Color color, float f) {
  static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left (y up)
  float start = kStart[std::clamp(img.fillOrigin(), 0, 3)];
  float sweep = 360.f * f * (img.fillClockwise() ? -1.f : 1.f);
  int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / 10.f)));
  // u, v in 0..1 over the rectangle, v down.
  auto at = [&](float u, float v) { return vertex(dst.x + u * dst.w, dst.y + v * dst.h, color, u, v); };
  fan_.clear();
  fan_.push_back(at(0.5f, 0.5f));
  for (int i = 0; i <= steps; ++i) {
    float deg = start + sweep * i / steps;
    float rad = deg * kPi / 180.f;
    float cx = std::cos(rad), cy = std::sin(rad);
    float t = std::min(std::abs(cx) > 1e-6f ? 0.5f / std::abs(cx) : 1e9f, std::abs(cy) > 1e-6f ? 0.5f / std::abs(cy) : 1e9f);
    fan_.push_back(at(0.5f + cx * t, 0.5f - cy * t));
  }
  addFan(pic.texture, fan_);
}

// ---------------------------------------------------------------- texts

void FrameGather::gatherText(const Text& label, const Place& place, FRect& drawn) {
  if (label.text().empty() || label.drawColor().a == 0) return;
  FRect box;
  float angle;
  outputRect(place, box, angle);
  const Affine2& m = place.canvas;
  float scale = vp_.scale * std::sqrt(m.c * m.c + m.d * m.d);
  float size = label.fontSize() * scale;
  if (!std::isfinite(size) || size < 1.f || !finite(box)) return;
  // Beyond this a glyph is larger than the screen; the picture would only waste memory.
  int px = static_cast<int>(std::lround(std::min(size, 1000.f)));
  int wrap = label.wrap() ? std::max(1, static_cast<int>(std::lround(std::min(box.w, 8192.f)))) : 0;
  int w = 0, h = 0;
  if (!assets_->textSize(label, px, wrap, w, h) || w <= 0 || h <= 0) return;
  int column = static_cast<int>(label.alignment()) % 3, row = static_cast<int>(label.alignment()) / 3;
  float x = column == 0 ? box.x : column == 1 ? box.x + (box.w - w) * 0.5f : box.x + box.w - w;
  float y = row == 0 ? box.y : row == 1 ? box.y + (box.h - h) * 0.5f : box.y + box.h - h;
  // Whole pixels keep the glyphs sharp.
  FRect dst{std::round(x), std::round(y), static_cast<float>(w), static_cast<float>(h)};
  const FRect area = turnedBounds(dst, angle);
  drawn = unite(drawn, area);
  // A label out of sight gets no picture: a list's rows cost text pictures only once seen.
  if (culling_ && misses(area)) return;
  TextPicture pic = assets_->text(label, px, wrap);
  if (!pic.texture) return;
  addCopy(pic.texture, nullptr, {0, 0, static_cast<float>(pic.w), static_cast<float>(pic.h)}, dst, Color{}, angle);
}

// ---------------------------------------------------------------- adding commands

void FrameGather::addFill(FRect dst, Color c) {
  if (c.a == 0 || !finite(dst) || dst.w <= 0 || dst.h <= 0) return;
  DrawCmd d;
  d.kind = DrawCmd::Fill;
  d.dst = dst;
  d.color = c;
  d.clip = clip_;
  d.opaque = c.a == 255;
  out_->cmds.push_back(d);
  noteCover();
}

void FrameGather::addCopy(DrawTexture* tex, const SpritePicture* pic, FRect src, FRect dst, Color c, float angle) {
  // A node placed at NaN or far away (bad data) draws nothing rather than upsetting SDL.
  if (!tex || c.a == 0 || !finite(dst) || dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
  DrawCmd d;
  d.kind = DrawCmd::Copy;
  d.texture = tex;
  d.src = src;
  d.dst = dst;
  d.color = c;
  d.angle = angle;
  d.clip = clip_;
  if (c.a == 255 && pic && pic->opaque) {
    // Smooth scaling blends a pixel beyond the source rectangle in at its edges: those count.
    int x0 = std::max(0, static_cast<int>(std::floor(src.x)) - 1), y0 = std::max(0, static_cast<int>(std::floor(src.y)) - 1);
    int x1 = std::min(pic->w, static_cast<int>(std::ceil(src.x + src.w)) + 1);
    int y1 = std::min(pic->h, static_cast<int>(std::ceil(src.y + src.h)) + 1);
    d.opaque = pic->opaque->covers(x0, y0, x1, y1);
  }
  out_->cmds.push_back(d);
  noteCover();
}

void FrameGather::addFan(DrawTexture* tex, const std::vector<DrawVertex>& fan) {
  if (fan.size() < 3) return;
  for (const DrawVertex& v : fan)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::abs(v.x) > 1e7f || std::abs(v.y) > 1e7f) return;
  DrawCmd d;
  d.kind = DrawCmd::Geometry;
  d.texture = tex;
  d.clip = clip_;
  std::vector<DrawVertex>& verts = out_->verts;
  d.firstVertex = static_cast<int>(verts.size());
  for (size_t i = 1; i + 1 < fan.size(); ++i) {
    verts.push_back(fan[0]);
    verts.push_back(fan[i]);
    verts.push_back(fan[i + 1]);
  }
  d.vertexCount = static_cast<int>(verts.size()) - d.firstVertex;
  out_->cmds.push_back(d);
}

void FrameGather::noteCover() {
  if (out_ == &world_) return;
  const DrawCmd& d = out_->cmds.back();
  if (!d.opaque || d.angle != 0.f) return;
  const float right = static_cast<float>(output_.x + output_.w), bottom = static_cast<float>(output_.y + output_.h);
  const bool whole = d.dst.x <= output_.x && d.dst.y <= output_.y && d.dst.x + d.dst.w >= right &&
                     d.dst.y + d.dst.h >= bottom && (d.clip.w < 0 || contains(d.clip, output_));
  if (whole) coverAt_ = out_->cmds.size();
}

}  // namespace qy
