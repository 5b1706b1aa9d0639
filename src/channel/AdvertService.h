#pragma once
// The rewarded-video service of the desktop build. It plays the part of a phone's advert SDK:
// loads take a moment and then report "loaded" (or fail when the setting "advert_load_fails"
// is "1", for tests), a shown advert plays in the advert view "UIAdvertVideo" for
// "advert_seconds" seconds (a setting, default 5), and only an advert watched to the end
// raises the reward event. Closing it early raises "closed" alone.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qy {

class AdvertService {
 public:
  using Extras = std::map<std::string, std::string>;
  struct Handlers {
    std::function<void(const std::string& placement)> loaded;
    std::function<void(const std::string& placement, int code, const std::string& msg)> loadFailed;
    std::function<void(const std::string& placement)> rewarded;
    std::function<void(const std::string& errorJson)> videoFailed;
    std::function<void(bool isReward)> closed;
    std::function<void()> ended;
  };

  static AdvertService& instance();

  void initialize(const std::string& appId, const std::string& appKey,
                  std::function<void(bool ok, const std::string& msg)> listener);
  // The region of the player: desktop builds answer "CN" (no consent dialog is needed there).
  void requestUserLocation(std::function<void(const std::string& region)> listener);
  bool consentGiven() const { return true; }
  void setHandlers(Handlers handlers);
  bool hasHandlers() const { return handlersSet_; }
  bool isReady(const std::string& placement) const;
  void load(const std::string& placement, const Extras& extras);
  void show(const std::string& placement, const Extras& extras);

  // Called by the engine frame: finishes loads in progress.
  void onFrame(float delta);
  // Called by the advert view.
  void onWatchedToEnd();
  void onClosed(bool watchedToEnd);

  const Extras& lastExtras() const { return lastExtras_; }
  int loadCount() const { return loadCount_; }
  // Forgets everything (tests).
  void reset();

 private:
  struct PendingLoad {
    std::string placement;
    float remaining;
  };
  Handlers handlers_;
  bool handlersSet_ = false;
  bool frameHooked_ = false;
  std::map<std::string, bool> ready_;
  std::vector<PendingLoad> loading_;
  std::string showing_;  // the placement of the advert on screen, which may be empty
  bool isShowing_ = false;
  Extras lastExtras_;
  int loadCount_ = 0;
};

}  // namespace qy
