#pragma once
// Clips what its node's children draw (and what the pointer can hit) to the node's
// rectangle. A ScrollRect clips its viewport the same way without one.
#include "engine/Component.h"

namespace qy {

class RectMask2D : public Component {
 public:
  RectMask2D() : Component(ComponentKind::Mask) {}
};

// Whether a node clips itself and its children to its rectangle: it has a RectMask2D, or it is
// the viewport of a ScrollRect (its own, or its parent's).
bool clipsChildren(const Node* node);
// A node's space to its root's (the canvas, for nodes under "UIRoot"); identity for a root.
Affine2 nodeToCanvas(const Node* node);
// The bounding box of a node's rectangle in its root's space.
Rect canvasBounds(const Node* node);

}  // namespace qy
