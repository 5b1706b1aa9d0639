/*
 * Scrolls by moving the content node's anchored position while the viewport stays put. Every
 * decision rests on two rectangles measured afresh in the viewport's space, where y grows upward,
 * so no scroll offset is stored that could go stale. Drags and the wheel go through scrollBy,
 * which moves, clamps and then reports; setNormalizedPosition does the same from a target
 * fraction. onCreate must resolve the nodes first, as without content these calls do nothing.
 */
#include "engine/widgets/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Template.h"

namespace qy {
namespace {

// A node without a parent counts as the origin of root space, so its own transform is left out.
Affine2 toRootSpace(const Node* n) { return n->parent() ? n->localToRoot() : Affine2{}; }

// The bounding box of a node's rectangle in the space of `space`.
Rect rectIn(const Node* n, const Node* space) {
  return mappedBounds(toRootSpace(space).inverse() * toRootSpace(n), n->localRect());
}

// Turns a displacement, not a point: the translation part of the matrix must stay out.
Vec2 linear(const Affine2& m, Vec2 v) { return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y}; }

}  // namespace

// Needs a non-null content_; callers check it first.
void ScrollRect::bounds(Rect& c, Rect& v) const {
  Node* view = viewport();
  c = rectIn(content_, view);
  v = view->localRect();
}

Vec2 ScrollRect::scrollRange() const {
  if (!content_) return {};
  Rect c, v;
  bounds(c, v);
  return {std::max(0.f, c.w - v.w), std::max(0.f, c.h - v.h)};
}

void ScrollRect::moveContent(Vec2 viewDelta) {
  if (!content_ || !content_->parent() || (viewDelta.x == 0.f && viewDelta.y == 0.f)) return;
  // anchoredPosition is counted in the parent's space: where the parent is scaled to twice the
  // viewport, a delta of 10 becomes 5.
  Affine2 m = toRootSpace(content_->parent()).inverse() * toRootSpace(viewport());
  Vec2 d = linear(m, viewDelta);
  content_->rect().anchoredPosition = content_->rect().anchoredPosition + d;
}

void ScrollRect::clamp() {
  if (!content_) return;
  Rect c, v;
  bounds(c, v);
  Vec2 d{};
  if (horizontal_) {
    // Content that fits is pinned to the left edge; wider content moves only to close a gap on one
    // side.
    if (c.w <= v.w) d.x = v.x - c.x;
    else if (c.x > v.x) d.x = v.x - c.x;
    else if (c.x + c.w < v.x + v.w) d.x = (v.x + v.w) - (c.x + c.w);
  }
  if (vertical_) {
    float ctop = c.y + c.h, vtop = v.y + v.h;
    // Tops are compared because y points up. With a view from 0 to 100 and content from 20 to 320,
    // the last case gives -20.
    if (c.h <= v.h) d.y = vtop - ctop;
    else if (ctop < vtop) d.y = vtop - ctop;
    else if (c.y > v.y) d.y = v.y - c.y;
  }
  // Sub-pixel drift from float sums is not worth a move.
  if (std::abs(d.x) < 1e-3f) d.x = 0.f;
  if (std::abs(d.y) < 1e-3f) d.y = 0.f;
  moveContent(d);
}

Vec2 ScrollRect::normalizedPosition() const {
  if (!content_) return {0.f, 1.f};
  Rect c, v;
  bounds(c, v);
  float rx = c.w - v.w, ry = c.h - v.h;
  Vec2 n;
  n.x = rx > 0.f ? std::clamp((v.x - c.x) / rx, 0.f, 1.f) : 0.f;
  // Content 300 high at y -150 in a view 100 high at 0 gives 150 / 200 = 0.75. Content that fits
  // reports 1, the top, as clamp places it.
  n.y = ry > 0.f ? std::clamp((v.y - c.y) / ry, 0.f, 1.f) : 1.f;
  return n;
}

void ScrollRect::setNormalizedPosition(Vec2 n) {
  if (!content_) return;
  Rect c, v;
  bounds(c, v);
  Vec2 d{};
  float rx = c.w - v.w, ry = c.h - v.h;
  // Solves normalizedPosition for the content's origin. This moves a disabled axis too, which
  // clamp then leaves alone.
  if (rx > 0.f) d.x = (v.x - std::clamp(n.x, 0.f, 1.f) * rx) - c.x;
  if (ry > 0.f) d.y = (v.y - std::clamp(n.y, 0.f, 1.f) * ry) - c.y;
  moveContent(d);
  clamp();
  onValueChanged.invoke(normalizedPosition());
}

void ScrollRect::setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }
void ScrollRect::setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }

void ScrollRect::scrollBy(Vec2 delta) {
  if (!content_) return;
  Vec2 before = normalizedPosition();
  Affine2 m = toRootSpace(viewport()).inverse();
  Vec2 d = linear(m, delta);
  // Axes are dropped after the conversion, so they are the viewport's axes even when it is
  // rotated.
  if (!horizontal_) d.x = 0.f;
  if (!vertical_) d.y = 0.f;
  moveContent(d);
  clamp();
  Vec2 after = normalizedPosition();
  // A scroll against an end is undone by clamp and raises no event.
  if (!(after == before)) onValueChanged.invoke(after);
}

void ScrollRect::onBeginDrag(const PointerEvent&) { dragging_ = true; }
void ScrollRect::onDrag(const PointerEvent& e) { scrollBy(e.delta); }
void ScrollRect::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::onScroll(const PointerEvent& e) {
  // Turning the wheel towards the user goes further into the list: down, or to the right.
  float amount = -e.scrollDelta * sensitivity_;
  // Vertical wins when both axes are on. A scrollDelta of -1 at sensitivity 80 moves the content
  // up by 80, or left by 80 in a horizontal list.
  if (vertical_) scrollBy({0.f, amount});
  else if (horizontal_) scrollBy({-amount, 0.f});
}

void ScrollRect::onCreate() {
  if (!viewportPath_.empty()) viewport_ = node()->require(viewportPath_);
  else if (!viewport_) viewport_ = node()->find("Viewport");
  // Content set beforehand wins over its path, whereas a viewport path replaces a viewport already
  // set.
  if (!content_) {
    if (!contentPath_.empty()) {
      content_ = node()->require(contentPath_);
    } else {
      content_ = node()->find("Viewport/Content");
      if (!content_) content_ = node()->find("Content");
    }
  }
  clamp();
}

void ScrollRect::onUpdate(float) {
  // A list that was rebuilt may be shorter now: keep the content in reach.
  clamp();
}

void ScrollRect::load(const TemplateProps& props) {
  // Current values serve as defaults, so absent keys change nothing. Paths are only stored here;
  // onCreate looks them up.
  horizontal_ = props.getBool("horizontal", horizontal_);
  vertical_ = props.getBool("vertical", vertical_);
  contentPath_ = props.getString("content", contentPath_);
  viewportPath_ = props.getString("viewport", viewportPath_);
  sensitivity_ = props.getFloat("scrollSensitivity", sensitivity_);
}

}  // namespace qy
