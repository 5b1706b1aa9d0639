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
//
// Every open view redraws on the frame after any change of the player record (the record's
// operations announce each change with "OnSavePlayerData") and after "OnUILobbyRefresh" (a
// change of what is shown, such as the number notation, or of the currencies), however many
// came in and whichever view made them, so a purchase in one panel shows in every figure at
// once.
//
// A view and its cells reach the player record and the tables through player() and tables()
// here, and nowhere else: the single-instance services that hold them stay for the start-up
// order only.
#include <string>

#include "engine/Component.h"
#include "engine/Messenger.h"

namespace qy {

class Animator;
class MasterManager;
class PlyPlayer;

class UIBaseView : public Component {
 public:
  UIBaseView();
  ~UIBaseView() override;

  // A derived view that overrides the frame hook calls this one to keep its seconds.
  void onUpdate(float delta) override;
  // About once a second, from the frame hook. The remainder of each second is dropped.
  virtual void onUpdateSecond() {}
  virtual void onInit(const std::string& v) { viewName = v; }
  // The redraw after a change of the player record; by default the once-a-second refresh.
  virtual void onRecordChanged() { onUpdateSecond(); }

  // The player record on show; null while none is loaded.
  static PlyPlayer* player();
  // The loaded tables.
  static const MasterManager& tables();

  std::string viewName;
  double secondTimer = 0.0;  // frame time gathered towards the next whole second

 private:
  Connection recordChange_;
  Connection lobbyRefresh_;
  bool recordChanged_ = false;
};

// Keeps the animation controller of its node, found when the panel is created. A dialog opens
// through it: while the controller is in its state "Open", the panel grows from kOpenFrom of
// its size to the full size, easing out, over the state's duration; then it stays at full size.
class UIPanel : public Component {
 public:
  static constexpr float kOpenFrom = 0.8f;

  void onCreate() override;
  void onUpdate(float delta) override;
  Animator* anim = nullptr;

 private:
  void setOpening(float t);
  bool opening_ = false;
};

}  // namespace qy
