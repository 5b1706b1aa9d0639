// The daily loops: sign-in, the welfare reward an advert unlocks, online-time rewards, rewards
// for the adverts watched today, the one-time platform reward, and task rewards. The day
// rollover resets their flags and lists.
#include <algorithm>
#include <vector>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "player/ClampInt.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

constexpr int32_t kSignDays = 30;
constexpr int32_t kEffectDoubleSign = 10;  // chance per 10000 that a sign-in pays twice
constexpr int32_t kTaskSign = 5;
constexpr int32_t kTaskOnlineReward = 6;
constexpr int32_t kWelfareBase = 300;     // diamonds of the first welfare reward
constexpr int32_t kWelfareStep = 50;      // and more for each one taken before
constexpr int32_t kTapRewardDiamonds = 3000;

bool contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

void grant(PlyPlayer& p, const std::vector<DropConfigElement>& rewards) {
  DropModule::doDrop(p, rewards, nullptr, false);
}

// The sign-in day due next; a negative count (a damaged save) starts over at day 1 rather
// than pointing at no day.
const MstSign* signDay(int32_t count) {
  return PlyPlayer::tables().getSign((count < 0 ? 0 : count) % kSignDays + 1);
}

}  // namespace

Verdict PlyPlayer::canSignReward() const {
  if (sign_reward_flag > 0 || !signDay(sign_reward_count)) return Verdict::no();
  return Verdict::yes();
}

int PlyPlayer::signReward() {
  if (!canSignReward()) return 0;
  if (sign_reward_count < 0) sign_reward_count = 0;
  const MstSign* day = signDay(sign_reward_count);
  grant(*this, day->rewardArray);
  if (CommonUtil::Random() < getArtifactValue(kEffectDoubleSign)) grant(*this, day->rewardArray);
  sign_reward_count = clampInt32(int64_t{sign_reward_count} + 1);
  sign_reward_flag = 1;
  doTask(kTaskSign, BigInteger(1));
  RequestSave();
  return 1;
}

int PlyPlayer::getFirstReward() {
  if (first_reward_flag == 2) {
    GameHooks::showNotice("今日已领取");
    return 0;
  }
  if (first_reward_flag == 0) {
    GameHooks::showNotice("今日还未观看广告");
    return 0;
  }
  if (!tables().getParam()) return 0;
  // Claims taken before; a negative count (a damaged save) counts as none.
  if (history_daily_reward_count < 0) history_daily_reward_count = 0;
  const BigInteger d = BigInteger(kWelfareBase) + BigInteger(kWelfareStep) * history_daily_reward_count;
  DropModule::dropOne(*this, 1, ItemId::Diamond, d);
  first_reward_flag = 2;
  history_daily_reward_count = clampInt32(int64_t{history_daily_reward_count} + 1);
  RequestSave();
  return 1;
}

int PlyPlayer::getTapReward() {
  if (tap_reward_flag == 2) return 0;
  DropModule::dropOne(*this, 1, ItemId::Diamond, BigInteger(kTapRewardDiamonds));
  tap_reward_flag = 2;
  RequestSave();
  return 1;
}

Verdict PlyPlayer::canGetOnlineReward(int32_t id) const {
  const MstOnlineReward* reward = tables().getOnlineReward(id);
  if (!reward || contains(online_reward_array, id)) return Verdict::no();
  if (daily_online_time < reward->time) return Verdict::no("条件不满足");
  return Verdict::yes();
}

int PlyPlayer::getOnlineReward(int32_t id) {
  if (const Verdict v = canGetOnlineReward(id); !v) return refuse(v);
  const MstOnlineReward* reward = tables().getOnlineReward(id);
  online_reward_array.push_back(id);
  grant(*this, reward->rewardArray);
  doTask(kTaskOnlineReward, BigInteger(1));
  RequestSave();
  return 1;
}

int PlyPlayer::getAccumulativeAdvertiseReward(int32_t id) {
  const MstAccumulativeAdvertise* reward = tables().getAccumulativeAdvertise(id);
  if (!reward || contains(accumulative_advertise_array, id)) return 0;
  if (advertise_info.watch_count < reward->need_count) {
    GameHooks::showNotice("条件不满足");
    return 0;
  }
  accumulative_advertise_array.push_back(id);
  grant(*this, reward->rewardArray);
  RequestSave();
  return 1;
}

Verdict PlyPlayer::canGetTaskReward(int32_t id) const {
  const PlyTask* task = task_array.get(id);
  if (!tables().getTask(id) || !task || task->state != 1) return Verdict::no();
  return Verdict::yes();
}

int PlyPlayer::getTaskReward(int32_t id) {
  if (!canGetTaskReward(id)) return 0;
  const MstTask* mst = tables().getTask(id);
  PlyTask* task = task_array.get(id);
  grant(*this, mst->rewardArray);
  task->state = 2;
  RequestSave();
  return 1;
}

int PlyPlayer::upgradeMonsterRecord(int32_t id) { return getTaskReward(id); }

}  // namespace qy
