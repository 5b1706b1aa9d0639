#include "ui/UIBaseView.h"

#include "core/GameClock.h"
#include "engine/widgets/Animator.h"
#include "masterdata/MasterManager.h"
#include "persistence/DataManager.h"
#include "ui/UIManager.h"

namespace qy {

UIBaseView::UIBaseView()
    : recordChange_("OnSavePlayerData", [this] { recordChanged_ = true; }),
      lobbyRefresh_("OnUILobbyRefresh", [this] { recordChanged_ = true; }) {}

UIBaseView::~UIBaseView() {
  // A view whose node went some other way than CloseUI must not stay in the registry.
  if (UIManager::HasInstance()) UIManager::Instance().forgetView(this);
}

PlyPlayer* UIBaseView::player() {
  return DataManager::HasInstance() ? DataManager::Instance().player.get() : nullptr;
}

const MasterManager& UIBaseView::tables() { return MasterManager::Instance(); }

void UIBaseView::onUpdate(float delta) {
  secondTimer += delta;
  if (GameClock::reachesSecond(secondTimer)) {
    secondTimer = 0.0;
    recordChanged_ = false;  // the second's refresh redraws everything anyway
    onUpdateSecond();
  } else if (recordChanged_) {
    recordChanged_ = false;
    onRecordChanged();
  }
}

void UIPanel::onCreate() {
  anim = node()->getComponent<Animator>();
  // Small from the first frame drawn, not only from the controller's first step.
  opening_ = anim && anim->hasState("Open");
  if (opening_) setOpening(0.f);
}

void UIPanel::onUpdate(float) {
  if (!opening_ || !anim) return;
  if (anim->currentState().empty()) return;  // the controller has not entered its first state yet
  const float duration = anim->stateDuration();
  if (anim->currentState() == "Open" && anim->stateTime() < duration) {
    setOpening(anim->stateTime() / duration);
  } else {
    setOpening(1.f);
    opening_ = false;
  }
}

void UIPanel::setOpening(float t) {
  const float eased = 1.f - (1.f - t) * (1.f - t);
  const float s = kOpenFrom + (1.f - kOpenFrom) * eased;
  node()->rect().scale = {s, s};
}

}  // namespace qy
