// What a watched advert pays.
#include "core/CommonUtil.h"
#include "engine/Messenger.h"
#include "player/ClampInt.h"
#include "player/DropModule.h"
#include "player/PlayerClocks.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {
constexpr int32_t kDailyAdverts = 50;
constexpr int32_t kTaskAdvertWatched = 9;
}  // namespace

// The payouts' return values are ignored here, so the task counts and a save is asked for even
// when a payout was refused or adType matched no case.
void PlyPlayer::onWatchAdSuccess(int32_t adType, bool isFree) {
  switch (adType) {
    case 1: getAdvertiseReward(isFree); break;
    case 2: getHookReward(3); break;
    case 3: getEnergyBuff(); break;
    case 4: getAutoBoxReward(3); break;
    default: break;
  }
  doTask(kTaskAdvertWatched, BigInteger(1));
  if (first_reward_flag == 0) first_reward_flag = 1;
  RequestSave();
}

int PlyPlayer::getAdvertiseReward(bool isFree) {
  PlyAdvertiseInfo& ad = advertise_info;
  if (ad.watch_count >= kDailyAdverts) return 0;
  // Five more diamonds for every ten adverts ever; a negative count (a damaged save) counts
  // as none.
  if (ad.total_watch_count < 0) ad.total_watch_count = 0;
  // The integer division comes first, so only full tens add: 37 earlier adverts give 100 + 3 * 5 =
  // 115. The count goes up further down, so the tenth advert still pays 100 and the eleventh 105.
  const BigInteger d(100 + (int64_t{ad.total_watch_count} / 10) * 5);
  DropModule::dropOne(*this, 1, ItemId::Diamond, d);
  if (CommonUtil::Random() < getArtifactValue(9)) DropModule::dropOne(*this, 1, ItemId::Diamond, d);
  // Widened to 64 bits before the addition, because adding 1 to the largest int32_t would
  // overflow.
  ad.watch_count = clampInt32(int64_t{ad.watch_count} + 1);
  ad.total_watch_count = clampInt32(int64_t{ad.total_watch_count} + 1);
  if (!isFree) ad.cd_time = CommonUtil::GetCurrentTime() + ClockPeriod::AdvertPause;
  history_advertise_count = clampInt32(int64_t{history_advertise_count} + 1);
  RequestSave();
  Messenger::Broadcast("OnUIAdvertiseRefresh");
  return 1;
}

int PlyPlayer::getEnergyBuff() {
  PlyAdvertiseInfo& ad = advertise_info;
  if (ad.energy_buff_watch_flag == 1) return 0;
  const int32_t now = CommonUtil::GetCurrentTime();
  // Time still left is kept: with now at 1000 and an end at 1500, the new end is 1500 + 86400 =
  // 87900. An end already past counts from now instead.
  const int32_t from = ad.energy_buff_end_time > now ? ad.energy_buff_end_time : now;
  ad.energy_buff_end_time = clampInt32(int64_t{from} + ClockPeriod::EnergyBuff);
  ad.energy_buff_watch_flag = 1;
  history_advertise_count += 1;
  recalculate(1);
  RequestSave();
  return 1;
}

}  // namespace qy
