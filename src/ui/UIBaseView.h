#pragma once
// The base of every view, and the small panel component that views use for their opening
// animation. A view is a component on the root node of its template; the view manager adds it,
// calls onInit with the name the view was opened under and destroys the node on close.
//
// Hook order of a view: onCreate (look widgets up; runs when the component is added, before
// onInit), onInit(name), onStart (first refresh, register listeners; once, before the first
// frame), onUpdate every frame (the base counts whole seconds and calls onUpdateSecond),
// onDestroy (unregister listeners; runs once when the view's node goes, at the end of the frame
// in which the view was closed).
#include <string>

#include "engine/Component.h"

namespace qy {

class Animator;

class UIBaseView : public Component {
 public:
  ~UIBaseView() override;

  // A derived view that overrides the frame hook calls this one to keep its seconds.
  void onUpdate(float delta) override;
  // About once a second, from the frame hook. The remainder of each second is dropped.
  virtual void onUpdateSecond() {}
  virtual void onInit(const std::string& v) { viewName = v; }

  std::string viewName;
  float secondTimer = 0.f;
};

// Keeps the animation controller of its node, found when the panel is created.
class UIPanel : public Component {
 public:
  void onCreate() override;
  Animator* anim = nullptr;
};

}  // namespace qy
