/*
 * Runs the advert's countdown and reports its outcome to the service: the end of the countdown
 * raises the reward, while the view stays open until close is called.
 */
#include "channel/ChannelViews.h"

#include <cmath>
#include <cstdlib>

#include "channel/AdvertService.h"
#include "engine/Component.h"
#include "engine/Settings.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Text.h"
#include "ui/UIManager.h"

namespace qy {

void UIAdvertVideoView::onCreate() {
  float seconds = std::strtof(Settings::instance().get("advert_seconds", "5").c_str(), nullptr);
  // Text that is not a number parses as 0, so "abc" and "-3" both give 5 seconds.
  remaining = seconds > 0.f ? seconds : 5.f;
  Node* cd = node()->find("ContentRoot/CountDown");
  countDown_ = cd ? cd->getComponent<Text>() : nullptr;
  Node* btn = node()->find("ContentRoot/CloseBtn");
  if (Button* b = btn ? btn->getComponent<Button>() : nullptr) b->onClick.addListener([this] { close(); });
}

void UIAdvertVideoView::onUpdate(float delta) {
  UIBaseView::onUpdate(delta);
  if (finished || closed_) return;
  remaining -= delta;
  if (remaining <= 0.f) {
    finished = true;
    if (countDown_) countDown_->setText("奖励已发放");
    AdvertService::instance().onWatchedToEnd();
    return;
  }
  // Rounded up, so 4.2 shows 5 and the last fraction shows 1, not 0.
  if (countDown_) countDown_->setText(std::to_string(static_cast<int>(std::ceil(remaining))) + " 秒");
}

void UIAdvertVideoView::close() {
  // A repeated press must not report the close twice.
  if (closed_) return;
  closed_ = true;
  AdvertService::instance().onClosed(finished);
  UIManager::Instance().CloseUI("UIAdvertVideo");
}

void registerChannelViews() { ComponentRegistry::add<UIAdvertVideoView>("UIAdvertVideoView"); }

}  // namespace qy
