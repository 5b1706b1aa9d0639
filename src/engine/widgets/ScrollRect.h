#pragma once
// A scroll area: the content node moves inside the viewport (its own node, or the child
// "Viewport"); what lies outside the viewport is clipped when drawn and cannot be hit. Drags
// and the wheel scroll along the enabled axes; the content is clamped so that it never leaves
// a gap at either end (content smaller than the viewport sits at the top / left).
//
// Normalized position, as lists use it: vertical 1 = top, 0 = bottom; horizontal 0 = left,
// 1 = right.
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/input/PointerEvents.h"
#include "engine/widgets/Event.h"

namespace qy {

class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  ScrollRect() : Component(ComponentKind::Scroll) {}
  Event<Vec2> onValueChanged;  // the normalized position after a scroll

  bool horizontal() const { return horizontal_; }
  bool vertical() const { return vertical_; }
  void setHorizontal(bool on) { horizontal_ = on; }
  void setVertical(bool on) { vertical_ = on; }
  Node* content() const { return content_; }
  void setContent(Node* n) { content_ = n; }
  Node* viewport() const { return viewport_ ? viewport_ : node(); }
  // The viewport clips what lies under it: a new one changes what the subtree draws.
  void setViewport(Node* n) {
    viewport_ = n;
    if (node()) node()->touch();
  }
  // Canvas units a wheel notch scrolls.
  float scrollSensitivity() const { return sensitivity_; }
  void setScrollSensitivity(float s) { sensitivity_ = s; }
  bool isDragging() const { return dragging_; }

  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 n);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setVerticalNormalizedPosition(float y);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void setHorizontalNormalizedPosition(float x);

  // Moves the content by `delta` canvas units along the enabled axes, then clamps.
  void scrollBy(Vec2 delta);
  // Puts the content back inside its bounds (after the content changed size).
  void clamp();
  // How far the content can move on each axis (0 when it fits).
  Vec2 scrollRange() const;

  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;
  void onScroll(const PointerEvent& e) override;
  void onCreate() override;
  void onUpdate(float delta) override;
  // Template keys: "horizontal" (default false), "vertical" (default true), "content" (path,
  // default "Viewport/Content", then "Content"), "viewport" (path, default "Viewport" when
  // there is one), "scrollSensitivity" (default 80).
  void load(const TemplateProps& props) override;

 private:
  // The content's and the viewport's rectangles in the viewport's space.
  void bounds(Rect& contentRect, Rect& viewRect) const;
  void moveContent(Vec2 viewDelta);
  std::string contentPath_, viewportPath_;
  Node* content_ = nullptr;
  Node* viewport_ = nullptr;
  bool horizontal_ = false;
  bool vertical_ = true;
  float sensitivity_ = 80.f;
  bool dragging_ = false;
};

}  // namespace qy
