/*
 * Decides whether a node clips by looking at its own components and its parent's, and maps node
 * rectangles into their root's space.
 */
#include "engine/widgets/RectMask2D.h"

#include "engine/widgets/ScrollRect.h"

namespace qy {

namespace {
bool isViewportOf(const Node* holder, const Node* node) {
  // The kind is tested first, which is what makes the static_cast to ScrollRect valid.
  for (auto& c : holder->components())
    if (c->kind() == ComponentKind::Scroll && static_cast<const ScrollRect*>(c.get())->viewport() == node) return true;
  return false;
}
}  // namespace

bool clipsChildren(const Node* node) {
  for (auto& c : node->components())
    if (c->kind() == ComponentKind::Mask) return true;
  if (isViewportOf(node, node)) return true;
  return node->parent() && isViewportOf(node->parent(), node);
}

Affine2 nodeToCanvas(const Node* node) { return node->parent() ? node->localToRoot() : Affine2{}; }

Rect canvasBounds(const Node* node) { return mappedBounds(nodeToCanvas(node), node->localRect()); }

}  // namespace qy
