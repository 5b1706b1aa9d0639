/*
 * Turns pointer drags into node movement, for a draggable panel and for an on-screen joystick.
 * Both convert canvas positions into a parent's local space and place nodes through
 * setLocalPosition. The joystick's drag handlers own its output vector while a drag lasts; between
 * drags the update step eases the thumb back and reads the keyboard axes instead.
 */
#include "ui/DragWidgets.h"

#include <cmath>

#include "core/Logger.h"
#include "engine/Template.h"
#include "engine/input/Input.h"
#include "engine/widgets/Image.h"

namespace qy {

namespace {

float length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Lengths up to 0.000001 give the zero vector, which avoids dividing by zero when the stick is at
// rest.
Vec2 normalized(Vec2 a) {
  float l = length(a);
  return l > 1e-6f ? a * (1.f / l) : Vec2{};
}

// The pivot of a node in canvas coordinates.
Vec2 canvasPosition(const Node* n) { return n->parent() ? n->localToRoot().apply({0.f, 0.f}) : Vec2{}; }

}  // namespace

Vec2 localPosition(const Node* node) { return node->localToParent().apply({0.f, 0.f}); }

// Shifts the anchored position by the distance still missing, so anchors need no separate
// handling: a pivot at (10, 0) that should sit at (30, 5) moves the anchored position by (20, 5).
void setLocalPosition(Node* node, Vec2 local) {
  node->rect().anchoredPosition = node->rect().anchoredPosition + (local - localPosition(node));
}

// ---------------------------------------------------------------- UIDrag

void UIDrag::follow(Vec2 pointer) {
  Node* parent = node()->parent();
  if (!parent) return;
  Vec2 target = pointer + offset_;
  setLocalPosition(node(), canvasToLocal(parent, target));
}

void UIDrag::onBeginDrag(const PointerEvent& e) {
  Logger::Log("IBeginDragHandler.OnBeginDrag");
  // Must be set before follow uses it. With the pivot at (100, 50) and the pointer at (110, 40)
  // the offset is (-10, 10), so the panel does not jump; a pointer at (150, 40) then puts the
  // pivot at (140, 50).
  offset_ = canvasPosition(node()) - e.position;
  follow(e.position);
}

void UIDrag::onDrag(const PointerEvent& e) { follow(e.position); }

void UIDrag::onEndDrag(const PointerEvent& e) {
  Logger::Log("IEndDragHandler.OnEndDrag");
  follow(e.position);
}

void UIDrag::onPointerClick(const PointerEvent&) { Logger::Log("IPointerClickHandler.OnPointerClick"); }

// ---------------------------------------------------------------- MyJoystickCtrl

void MyJoystickCtrl::load(const TemplateProps& props) {
  backgroundPath_ = props.getString("background", backgroundPath_);
  thumbPath_ = props.getString("thumb", thumbPath_);
  type = props.getInt("joystickType", type);
}

void MyJoystickCtrl::show(bool on) {
  if (background) background->setActive(on);
}

void MyJoystickCtrl::onStart() {
  // Nodes assigned beforehand are kept; the template paths only fill in missing ones.
  if (!background) background = node()->find(backgroundPath_);
  if (!thumb) thumb = node()->find(thumbPath_);
  if (!background || !thumb) {
    Logger::LogError("MyJoystickCtrl on {0}: no background or thumb", node()->pathFromRoot());
    return;
  }
  // Neither image takes pointer hits, so ring and thumb do not get in the way of whatever receives
  // the drag.
  for (Node* n : {background, thumb})
    if (auto* img = n->getComponent<Image>()) img->setRaycastTarget(false);
  // The thumb may travel half the ring's width from the centre.
  maxDist_ = background->localRect().w / 2.f;
  if (type == 1 || type == 2) show(false);
}

void MyJoystickCtrl::onBeginDrag(const PointerEvent& e) {
  if (!background || !thumb) return;
  dragging_ = true;
  if ((type == 1 || type == 2) && background->parent()) {
    // The ring is moved under the pointer before it is shown, so it does not flash at its old
    // place.
    setLocalPosition(background, canvasToLocal(background->parent(), e.position));
    show(true);
  }
}

void MyJoystickCtrl::onDrag(const PointerEvent& e) {
  if (!background || !thumb || !thumb->parent()) return;
  dragging_ = true;
  Vec2 offset = canvasToLocal(thumb->parent(), e.position);
  float dist = length(offset);
  Vec2 placed = offset;
  // With a limit of 50, an offset of (60, 80) has length 100, so the thumb is placed at (30, 40).
  // For type 2 the remaining (30, 40) moves the ring after the pointer.
  if (dist > maxDist_) {
    placed = normalized(offset) * maxDist_;
    if (type == 2) {
      Vec2 excess = offset - placed;
      setLocalPosition(background, localPosition(background) + excess);
    }
  }
  setLocalPosition(thumb, placed);
  // Keeps the unclamped pointer offset, (60, 80) in that case, so GetDirAndDist can exceed
  // maxDistance.
  v = offset;
}

void MyJoystickCtrl::onEndDrag(const PointerEvent&) {
  dragging_ = false;
  v = {};
  if (type == 1 || type == 2) show(false);
}

// Skipped during a drag so the keyboard cannot overwrite the pointer's vector. Otherwise each call
// leaves 90% of the thumb's offset, 50 to 45 to 40.5, which is how it returns to the centre after
// onEndDrag.
void MyJoystickCtrl::onUpdate(float) {
  if (dragging_ || !thumb) return;
  setLocalPosition(thumb, localPosition(thumb) * 0.9f);
  v = normalized({Input::getAxis("Horizontal"), Input::getAxis("Vertical")});
}

Vec2 MyJoystickCtrl::GetDir() const { return normalized(v); }

}  // namespace qy
