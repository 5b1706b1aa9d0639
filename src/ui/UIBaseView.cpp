#include "ui/UIBaseView.h"

#include "engine/widgets/Animator.h"
#include "ui/UIManager.h"

namespace qy {

UIBaseView::UIBaseView() : recordChange_("OnSavePlayerData", [this] { recordChanged_ = true; }) {}

UIBaseView::~UIBaseView() {
  // A view whose node went some other way than CloseUI must not stay in the registry.
  if (UIManager::HasInstance()) UIManager::Instance().forgetView(this);
}

void UIBaseView::onUpdate(float delta) {
  secondTimer += delta;
  if (secondTimer >= 1.f) {
    secondTimer = 0.f;
    recordChanged_ = false;  // the second's refresh redraws everything anyway
    onUpdateSecond();
  } else if (recordChanged_) {
    recordChanged_ = false;
    onRecordChanged();
  }
}

void UIPanel::onCreate() { anim = node()->getComponent<Animator>(); }

}  // namespace qy
