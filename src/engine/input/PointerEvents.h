#pragma once
// The pointer events that the input routing delivers to components. A component takes a kind
// of event by deriving from its handler class as well as from Component; the routing hands an
// event to the nearest node, from the hit node up through its parents, that has a component
// taking that kind. Positions are canvas coordinates: the space of "UIRoot", origin at the
// centre of the 1080 x 1920 canvas, y up.
#include "engine/Node.h"

namespace qy {

struct PointerEvent {
  Vec2 position;       // where the pointer is now
  Vec2 delta;          // movement since the previous event of this press
  Vec2 pressPosition;  // where the press began
  float scrollDelta = 0.f;  // wheel notches, positive = away from the user (content moves down)
  Node* hitNode = nullptr;  // the raycast target under the pointer (may be null)
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEvent& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(const PointerEvent& e) = 0;
};
// A release over the same handler that took the press, with no drag in between.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(const PointerEvent& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void onBeginDrag(const PointerEvent& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onDrag(const PointerEvent& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void onEndDrag(const PointerEvent& e) = 0;
};
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void onScroll(const PointerEvent& e) = 0;
};

// The point `canvas` in the local space of `node` (its rectangle's pivot at the origin).
Vec2 canvasToLocal(const Node* node, Vec2 canvas);
// The centre of a node's rectangle in canvas coordinates.
Vec2 nodeCentreOnCanvas(const Node* node);

}  // namespace qy
