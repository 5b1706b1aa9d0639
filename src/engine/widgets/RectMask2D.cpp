/*
 * Answers two questions about a node: whether it clips to its rectangle, and where that rectangle
 * lies in its root's space.
 */
#include "engine/widgets/RectMask2D.h"

#include <algorithm>

#include "engine/widgets/ScrollRect.h"

namespace qy {

bool clipsChildren(const Node* node) {
  if (node->getComponent<RectMask2D>()) return true;
  if (auto* s = node->getComponent<ScrollRect>(); s && s->viewport() == node) return true;
  // A viewport is usually a child of its ScrollRect, so the parent is asked too.
  if (Node* p = node->parent())
    if (auto* s = p->getComponent<ScrollRect>(); s && s->viewport() == node) return true;
  return false;
}

Affine2 nodeToCanvas(const Node* node) { return node->parent() ? node->localToRoot() : Affine2{}; }

Rect canvasBounds(const Node* node) {
  Affine2 m = nodeToCanvas(node);
  Rect r = node->localRect();
  // All four corners are needed because a node may be rotated: 100 x 20 turned by 90 degrees has a
  // 20 x 100 box.
  Vec2 p[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
               m.apply({r.x + r.w, r.y + r.h})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (Vec2 q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace qy
