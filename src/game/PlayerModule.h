#pragma once
// The player's clock-driven duties: the per-second checks of the player record, the online
// counters, the rank report every 30 seconds, the save request every 10, the delayed
// battle-point notice; and the entry points for adverts and task progress.
#include <string>

#include "core/Singleton.h"
#include "engine/BigInteger.h"

namespace qy {

class PlayerModule : public Singleton<PlayerModule> {
 public:
  void Init() override;
  void onUpdate(float delta);
  void onUpdateSecond();
  void onThirtySecondUpdate();
  void onRankReportSuccess(const std::string& responseJson) {}
  // A report the server refused or never answered goes again kRankRetrySeconds later, with
  // the values of then, rather than at the next half minute.
  void onRankReportFail(const std::string& errorMsg);
  static constexpr float kRankRetrySeconds = 10.f;

  // Arms the battle-point notice; call before the attributes change.
  void battlePointChange();
  void PlayAd(int adType, bool isFree);
  void WatchAdSuccess(bool isFree, const std::string& adExtraInfo, int adType);
  void doTask(int type, const BigInteger& param1, const BigInteger& param2);

  float thirtySecondTimer = 0.f;
  float autoSaveTimer = 0.f;
  float specialTipsTimer = 0.f;
  float specialTipsInterval = 0.1f;
  bool specialTipsState = false;
  BigInteger lastBattlePoint;
};

}  // namespace qy
