/*
 * Runs the rewarded-advert flow and opens the store page. InitializeAds has to come first, as it
 * stores the placement that PlayAd asks for. PlayAd shows an advert that is ready, and otherwise
 * LoadVideo starts a load whose loaded handler shows it. adType carries the kind of advert from
 * the button press to WatchADSuccess, which reports it to the installed callback.
 */
#include "channel/ChannelManager.h"

#include "channel/AdvertService.h"
#include "core/GameConst.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "engine/Device.h"
#include "persistence/DataManager.h"

namespace qy {

namespace {

// What the advert service is told of the player: the account name of the device login (the
// device id), never the session token, which is a credential of the game server's.
AdvertService::Extras advertExtras(int type) {
  return {{"UserId", Device::uniqueId()}, {"UserExtraData", std::to_string(type)}};
}

}  // namespace

void ChannelManager::InitAD(const std::string& appIdStr, const std::string& appKeyStr, const std::string& placementStr) {
  Logger::Log("ChannelManager InitAD");
  InitializeAds(appIdStr, appKeyStr, placementStr);
}

void ChannelManager::InitializeAds(const std::string& appIdStr, const std::string& appKeyStr,
                                   const std::string& placementStr) {
  appID = appIdStr;
  appKey = appKeyStr;
  placement = placementStr;
  AdvertService& ads = AdvertService::instance();
  ads.requestUserLocation([&ads](const std::string& region) {
    Logger::Log("Developer callback didGetUserLocation(): " + region);
    // Consent is asked only of players in the European Union who have not given it yet.
    (void)ads;
  });
  ads.initialize(appID, appKey, [](bool ok, const std::string& msg) {
    if (ok) {
      Logger::Log("初始化成功");
    } else {
      Logger::Log("初始化失败：" + msg);
    }
  });
}

void ChannelManager::PlayAd(int type) {
  // Stored before anything is shown or loaded, because the handlers read it later, when the advert
  // is loaded or has been watched.
  adType = type;
  AdvertService& ads = AdvertService::instance();
  const AdvertService::Extras extras = advertExtras(type);
  if (ads.isReady(placement)) {
    ads.show(placement, extras);
    return;
  }
  LoadVideo(placement, type);
}

void ChannelManager::PlayTapAD(int type) {
  Logger::Log("准备加载 tap 广告 参数：" + std::to_string(type));
  adType = type;
  PlayAd(type);
}

void ChannelManager::LoadVideo(const std::string& placementId, int type) {
  AdvertService& ads = AdvertService::instance();
  // Handlers are installed once, and before the load below, so that its result finds them in
  // place. They capture this, which relies on the manager being a singleton that outlives the
  // load.
  if (!initAdCallback) {
    Logger::Log("begin initAdCallback");
    initAdCallback = true;
    AdvertService::Handlers h;
    h.loaded = [this](const std::string& id) {
      Logger::Log("Developer callback onAdLoad :" + id);
      AdvertService& s = AdvertService::instance();
      // Reads adType rather than the type of the LoadVideo call: the handler is made only once, so
      // a captured type would stay that of the first press.
      if (s.isReady(id)) s.show(id, advertExtras(adType));
    };
    h.loadFailed = [](const std::string& id, int code, const std::string& msg) {
      Logger::Log("Developer callback onAdLoadFail :" + id + "--erg.code:" + std::to_string(code) + "--msg:" + msg);
      // Without a word the button would seem dead; pressing it again tries again.
      GameHooks::showNotice("广告加载失败，请稍后再试");
    };
    // The only handler that leads to a reward. closed merely logs its isReward flag; granting
    // there as well would pay twice for one advert.
    h.rewarded = [this](const std::string&) {
      Logger::Log("Developer onReward------");
      WatchADSuccess();
      Logger::Log("success");
    };
    h.videoFailed = [this](const std::string& errorJson) {
      Logger::Log("Developer onAdVideoClosedEvent------->" + errorJson);
      WatchADFail();
    };
    h.closed = [](bool isReward) {
      Logger::Log(std::string("Developer onRewardedVideoAdPlayClosed------isReward:") + (isReward ? "True" : "False"));
    };
    h.ended = [] { Logger::Log("Developer onRewardedVideoAdPlayEnd------"); };
    ads.setHandlers(std::move(h));
  }
  ads.load(placementId, advertExtras(type));
}

void ChannelManager::WatchADSuccess() {
  Logger::Log("观看广告成功 ：");
  // With no callback installed, a watched advert grants nothing.
  if (onWatchAdSuccess) onWatchAdSuccess(false, adExtraInfo, adType);
}

void ChannelManager::WatchADFail() { Logger::Log("观看广告失败 ："); }

std::string ChannelManager::storePageUrl() {
  std::string url = DataManager::Instance().gameInfo.tap_game_url;
  if (url.empty()) url = GameConst::tap_game_url();
  if (url.find("://") != std::string::npos) return url;
  // Leading slashes are dropped, so "/store" and "store" give the same address. Nothing is put
  // between the parts, so the server address has to end in a slash itself. A url that is empty or
  // all slashes gives the server address alone.
  const size_t start = url.find_first_not_of('/');
  return GameConst::CenterUrl() + (start == std::string::npos ? std::string() : url.substr(start));
}

void ChannelManager::OpenTapTalk(const std::string& gameId) {
  const std::string url = storePageUrl();
  Logger::Log("OpenTapTalk " + gameId);
  // Keeps whether the page could be opened; gameId goes only into the log and does not affect the
  // address.
  tapTalkFlag = Device::openUrl(url);
}

}  // namespace qy
