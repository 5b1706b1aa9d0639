#pragma once
// The platform channel: rewarded adverts through the advert service, the store's review page
// and the platform login. The advert flow ends in PlayerModule::WatchAdSuccess, which grants
// the reward of the advert kind.
#include <functional>
#include <string>

#include "core/Singleton.h"

namespace qy {

class ChannelManager : public Singleton<ChannelManager> {
 public:
  void Init() override {}
  void InitAD(const std::string& appIdStr, const std::string& appKeyStr, const std::string& placementStr);
  void InitializeAds(const std::string& appIdStr, const std::string& appKeyStr, const std::string& placementStr);
  void PlayAd(int adType);
  void PlayTapAD(int adType);
  void LoadVideo(const std::string& placementId, int adType);
  void WatchADSuccess();
  void WatchADFail();
  // Opens the store page of the game (storePageUrl).
  void OpenTapTalk(const std::string& gameId);
  // The store page: the game info's address (the version reply's, else the setting's). One
  // without a scheme ("store") is a page of the game server, read against the address the
  // game talks to (--server or the setting server_url).
  static std::string storePageUrl();

  // Where a watched advert is reported; the game installs PlayerModule::WatchAdSuccess.
  static inline std::function<void(bool isFree, const std::string& adExtraInfo, int adType)> onWatchAdSuccess;

  std::string appID, appKey, placement;
  bool initAdCallback = false;
  int adType = 1;
  std::string adExtraInfo;
  bool tapTalkFlag = false;
};

}  // namespace qy
