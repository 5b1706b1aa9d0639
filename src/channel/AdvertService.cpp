/*
 * Plays rewarded adverts on a timer: a load waits in a queue that the engine frame counts down,
 * then marks its placement ready and calls a handler. Showing uses up that readiness and opens the
 * advert view, which reports back through onWatchedToEnd and onClosed.
 */
#include "channel/AdvertService.h"

#include <vector>

#include "core/Logger.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "ui/UIManager.h"

namespace qy {

AdvertService& AdvertService::instance() {
  static AdvertService s;
  return s;
}

void AdvertService::reset() {
  handlers_ = {};
  handlersSet_ = false;
  ready_.clear();
  loading_.clear();
  showing_.clear();
  isShowing_ = false;
  lastExtras_.clear();
  loadCount_ = 0;
  frameHooked_ = false;
}

void AdvertService::initialize(const std::string& appId, const std::string& appKey,
                               std::function<void(bool, const std::string&)> listener) {
  // Hooked once, here or in load; a second callback would take delta off each pending load twice
  // per frame.
  if (!frameHooked_) {
    frameHooked_ = true;
    Engine::instance().addFrameCallback([this](float dt) { onFrame(dt); });
  }
  if (listener) listener(true, "");
}

void AdvertService::requestUserLocation(std::function<void(const std::string&)> listener) {
  if (listener) listener("CN");
}

void AdvertService::setHandlers(Handlers handlers) {
  handlers_ = std::move(handlers);
  handlersSet_ = true;
}

bool AdvertService::isReady(const std::string& placement) const {
  auto it = ready_.find(placement);
  return it != ready_.end() && it->second;
}

void AdvertService::load(const std::string& placement, const Extras& extras) {
  if (!frameHooked_) {
    frameHooked_ = true;
    Engine::instance().addFrameCallback([this](float dt) { onFrame(dt); });
  }
  lastExtras_ = extras;
  ++loadCount_;
  loading_.push_back({placement, 0.5f});
}

void AdvertService::onFrame(float delta) {
  if (loading_.empty()) return;
  // Finished loads are copied out and erased before any handler runs, since a handler may call
  // load and grow loading_ during the loop. With frames of 0.2 s, a 0.5 s load ends on the third.
  std::vector<PendingLoad> done;
  for (auto& l : loading_) {
    l.remaining -= delta;
    if (l.remaining <= 0.f) done.push_back(l);
  }
  std::erase_if(loading_, [](const PendingLoad& l) { return l.remaining <= 0.f; });
  bool fail = Settings::instance().get("advert_load_fails", "0") == "1";
  for (auto& l : done) {
    if (fail) {
      if (handlers_.loadFailed) handlers_.loadFailed(l.placement, 1001, "no fill");
      continue;
    }
    // Set before the handler, because ChannelManager's loaded handler checks isReady and shows the
    // advert at once.
    ready_[l.placement] = true;
    if (handlers_.loaded) handlers_.loaded(l.placement);
  }
}

void AdvertService::show(const std::string& placement, const Extras& extras) {
  if (!isReady(placement)) {
    if (handlers_.videoFailed) handlers_.videoFailed(R"({"code":2001,"msg":"not ready"})");
    return;
  }
  // One load pays for one show; the next needs a new load.
  ready_[placement] = false;
  lastExtras_ = extras;
  showing_ = placement;
  isShowing_ = true;
  UIManager::Instance().OpenUI("UIAdvertVideo");
}

// Leaves isShowing_ set, so the onClosed that follows still gets through.
void AdvertService::onWatchedToEnd() {
  if (!isShowing_) return;
  if (handlers_.rewarded) handlers_.rewarded(showing_);
  if (handlers_.ended) handlers_.ended();
}

void AdvertService::onClosed(bool watchedToEnd) {
  if (!isShowing_) return;
  isShowing_ = false;
  showing_.clear();
  if (handlers_.closed) handlers_.closed(watchedToEnd);
}

}  // namespace qy
