/*
 * Drives the player record from two clocks. onUpdate counts frame time for the battle-point notice
 * alone, while onUpdateSecond runs the record's checks and advances the counters behind the rank
 * report and the save broadcast. The record is fetched from DataManager on each call and may be
 * absent; its checks are then skipped, but the counters run on. battlePointChange keeps the value
 * from before a change, and onUpdate compares it with the new one when the interval is over.
 */
#include "game/PlayerModule.h"

#include <algorithm>

#include "channel/ChannelManager.h"
#include "core/CommonUtil.h"
#include "core/Logger.h"
#include "engine/Messenger.h"
#include "net/HttpModule.h"
#include "persistence/DataManager.h"
#include "player/PlayerClocks.h"
#include "player/PlyPlayer.h"
#include "ui/NoticeManager.h"

namespace qy {

void PlayerModule::Init() { Logger::Log("PlayerModule init"); }

void PlayerModule::onUpdate(float delta) {
  if (!specialTipsState) return;
  specialTipsTimer += delta;
  if (specialTipsTimer < specialTipsInterval) return;
  specialTipsTimer = 0.f;
  // Disarmed before the record is looked up, so a missing player drops the notice instead of
  // trying again every frame.
  specialTipsState = false;
  PlyPlayer* player = DataManager::Instance().player.get();
  if (!player) return;
  const BigInteger& now = player->battle_point;
  // Equal values show nothing, so a rise and a fall that cancel out within the interval stay
  // silent.
  if (now > lastBattlePoint) {
    NoticeManager::Instance().addSpecialMessage("<color=#4EFF00>战力提高  " + CommonUtil::FormatNumber(now - lastBattlePoint) +
                                                "</color>");
  } else if (now < lastBattlePoint) {
    NoticeManager::Instance().addSpecialMessage("<color=#FF1100>战力降低  " + CommonUtil::FormatNumber(lastBattlePoint - now) +
                                                "</color>");
  }
}

void PlayerModule::onUpdateSecond() {
  PlyPlayer* player = DataManager::Instance().player.get();
  if (player) {
    reanchorClocks(*player);  // before any timer reads its moment
    player->checkOnCrossDay();
    player->checkPractice(1);
    player->checkMountain(1, nullptr);
    player->checkTravel(1, nullptr);
    player->checkWar();
    // The slow incomes fill from the same second.
    player->checkTowerReward();
    player->checkSkillItemReward();
    player->checkHookReward();
    player->checkAutoBoxReward();
    player->daily_online_time += 1;
    player->history_online_time += 1;
  }
  thirtySecondTimer += 1.f;
  if (thirtySecondTimer >= 30.f) {
    // Cleared before the report is sent: a failure told from inside the call can then raise the
    // counter without being wiped afterwards.
    thirtySecondTimer = 0.f;
    onThirtySecondUpdate();
  }
  autoSaveTimer += 1.f;
  if (autoSaveTimer >= 10.f) {
    autoSaveTimer = 0.f;
    Messenger::Broadcast("OnSavePlayerData");
  }
}

void PlayerModule::onThirtySecondUpdate() {
  HttpModule::rankReport([this](const std::string& r) { onRankReportSuccess(r); },
                         [this](const std::string& e) { onRankReportFail(e); });
}

void PlayerModule::onRankReportFail(const std::string& errorMsg) {
  Logger::Log("rank report not taken, sent again in " + std::to_string(static_cast<int>(kRankRetrySeconds)) +
              " seconds: " + errorMsg);
  // With a retry of 10 seconds the counter is raised to 20, so the next report leaves ten ticks
  // later. A counter already at 25 stays there, since max never pushes the report back.
  thirtySecondTimer = std::max(thirtySecondTimer, 30.f - kRankRetrySeconds);
}

void PlayerModule::battlePointChange() {
  PlyPlayer* player = DataManager::Instance().player.get();
  // While a notice is armed further calls are ignored, so several changes within one interval show
  // as one difference from the first value.
  if (!player || specialTipsState) return;
  specialTipsState = true;
  lastBattlePoint = player->battle_point;
  specialTipsTimer = 0.f;
}

void PlayerModule::PlayAd(int adType, bool isFree) {
  DataManager& dm = DataManager::Instance();
  // This comes before the free case, so with adverts closed a free watch pays nothing either.
  if (!dm.isOpenAd()) return;
  if (isFree) {
    WatchAdSuccess(true, "", adType);
    return;
  }
  if (dm.isPlayToponAd()) {
    Logger::Log("PlayAd topon adType:" + std::to_string(adType));
    ChannelManager::Instance().PlayAd(adType);
  } else {
    Logger::Log("PlayAd tap adType:" + std::to_string(adType));
    ChannelManager::Instance().PlayTapAD(adType);
  }
}

void PlayerModule::WatchAdSuccess(bool isFree, const std::string& adExtraInfo, int adType) {
  Logger::Log("WatchAdSuccess " + adExtraInfo);
  PlyPlayer* player = DataManager::Instance().player.get();
  if (player) player->onWatchAdSuccess(adType, isFree);
}

void PlayerModule::doTask(int type, const BigInteger& param1, const BigInteger& param2) {
  PlyPlayer* player = DataManager::Instance().player.get();
  if (player) player->doTask(type, param1);
}

}  // namespace qy
