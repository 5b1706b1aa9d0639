#pragma once
// Pointer-driven components of the templates: a panel the player can drag about, and the
// on-screen joystick. Pointer positions are canvas coordinates (PointerEvents.h).
#include "engine/Component.h"
#include "engine/input/PointerEvents.h"

namespace qy {

// Moves its node with the pointer: the offset between the node and the pointer at the start of
// the drag is kept for the whole drag.
class UIDrag : public Component,
               public BeginDragHandler,
               public DragHandler,
               public EndDragHandler,
               public PointerClickHandler {
 public:
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;

 private:
  void follow(Vec2 pointer);
  Vec2 offset_;
};

// The on-screen joystick: a background ring and a thumb inside it. Type 0 stays where the
// template puts it; types 1 and 2 are hidden until a drag begins and appear under the pointer;
// type 2 also follows the pointer when it leaves the ring. `v` is the thumb's offset from the
// centre while dragged, else the keyboard axes "Horizontal" and "Vertical", normalised.
class MyJoystickCtrl : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  Node* background = nullptr;
  Node* thumb = nullptr;
  int type = 0;
  Vec2 v;

  Vec2 GetDir() const;
  Vec2 GetDirAndDist() const { return v; }
  float maxDistance() const { return maxDist_; }
  bool isDragging() const { return dragging_; }

  void onStart() override;
  void onUpdate(float delta) override;
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;
  // Template keys: "background" and "thumb" (paths under the node; default "Background" and
  // "Background/Thumb"), "joystickType" (the `type`; "type" names the component class).
  void load(const TemplateProps& props) override;

 private:
  void show(bool on);
  std::string backgroundPath_ = "Background";
  std::string thumbPath_ = "Background/Thumb";
  float maxDist_ = 0.f;
  bool dragging_ = false;
};

// Places `node` so that its pivot sits at `local` in its parent's space.
void setLocalPosition(Node* node, Vec2 local);
// The pivot of `node` in its parent's space.
Vec2 localPosition(const Node* node);

}  // namespace qy
