// Income for the time away, the idle bank, the treasure box and the daily rollover.
#include <algorithm>
#include <cmath>
#include <utility>
#include <string>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "core/ParamInfo.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"
#include "player/ClampInt.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

std::string num(int64_t v) { return std::to_string(v); }

// One second past the next local midnight of the game clock; in the clock's last day (2038)
// the last second a record can hold.
int32_t nextRollover() { return clampInt32(int64_t{CommonUtil::GetCurrentDayTime()} + IdleConst::CrossDayOffset); }

// The coin factor of the idle income: the coin-income attribute (per 10000) times `amount`.
float coinFactor(const PlyPlayer& p, float amount) {
  return (p.getPropertyValue(BattleProperty::coin_rate).toFloat() / 10000.0f + 1.0f) * amount;
}

}  // namespace

void PlyPlayer::reculateOfflineTime() {
  if (offline_counted) {
    // The payout measured it already (no server time had come by then): a late server time
    // must not count this run's play as time away.
    Logger::Log("offline time already measured in this run");
    return;
  }
  offline_counted = true;
  const int32_t now = CommonUtil::GetCurrentTime();
  if (now < offline_calculate_time) {
    Logger::Log("玩家修改了时间1，直接返回 当前时间:" + num(now) + " 上一次计算时间 " + num(offline_calculate_time));
  } else if (last_save_time < offline_calculate_time) {
    // Also what makes a second call in the same run add nothing.
    Logger::Log("玩家修改了时间2，直接返回 上一次存储时间:" + num(last_save_time) + " 上一次计算时间 " +
                num(offline_calculate_time));
  } else if (now >= last_save_time) {
    const int64_t d = int64_t{now} - last_save_time;
    offline_calculate_time = now;
    offline_time = clampInt32(offline_time + d);
    history_offline_time = clampInt32(history_offline_time + d);
    Logger::Log("计算出本次离线时间:" + num(d) + " 累积未领奖时间 " + num(offline_time));
    RequestSave();
  } else {
    Logger::Log("玩家修改了时间3，直接返回 当前时间:" + num(now) + " 上一次存储时间 " + num(last_save_time));
  }
}

void PlyPlayer::onSuspend() {
  // Until the start's time away is measured, the last run's save moment still stands for it.
  if (offline_counted) last_save_time = CommonUtil::GetCurrentTime();
}

bool PlyPlayer::onResume() {
  if (!offline_counted) return false;
  const int32_t before = offline_time;
  offline_counted = false;
  reculateOfflineTime();
  return offline_time > before;
}

DropTotals PlyPlayer::getOfflineReward() {
  if (!offline_counted) {
    Logger::Log("no server time came at start-up: the time away is measured on the game clock as it stands");
    reculateOfflineTime();
  }
  const int32_t t = std::clamp(offline_time, 0, IdleConst::OfflineCap);
  DropTotals result;
  for (int32_t k = 1; k <= 5; ++k) result.insert_or_assign(k, BigInteger(0));
  result[1] = checkPractice(t);
  checkMountain(t, &result);
  checkTravel(t, &result);
  Logger::Log("离线时间 " + num(t) + "  " + result[1].toString());
  offline_time = 0;
  RequestSave();
  ParamInfo param;
  param.intParam1 = t;
  for (const auto& [k, v] : result) param.arrayParam1.emplace(k, v);
  GameHooks::openViewWith("UIOffline", std::move(param));
  return result;
}

void PlyPlayer::checkOnCrossDay() {
  const int32_t now = CommonUtil::GetCurrentTime();
  if (now < cross_day_time) {
    // A rollover more than a day ahead was set while the clock ran ahead (a device clock
    // standing in for the server's); waiting for it would hold the daily reset back as long.
    // The day already turned then, so only the next rollover is set again.
    // A clock set back into the day before the one the record already turned into is no such
    // case: its next midnight starts a day already played, so the rollover after it stays.
    const int32_t next = nextRollover();
    const bool dayAlreadyPlayed = int64_t{cross_day_time} - 86400 == next;
    if (int64_t{cross_day_time} - now > IdleConst::CrossDayOffset && !dayAlreadyPlayed) {
      Logger::Log("next day rollover " + num(cross_day_time) + " lies more than a day past the game clock " + num(now) +
                  "; set to " + num(next));
      cross_day_time = next;
      RequestSave();
    }
    return;
  }
  cross_day_time = nextRollover();
  onCrossDay();
}

void PlyPlayer::onCrossDay() {
  for (auto& [id, c] : challenge_array) c.count = 0;
  advertise_info.watch_count = 0;
  advertise_info.energy_buff_watch_flag = 0;
  daily_online_time = 0;
  sign_reward_flag = 0;
  first_reward_flag = 0;
  accumulative_advertise_array.clear();
  shop_item_array.clear();
  online_reward_array.clear();
  checkTaskOnCrossDay();
  RequestSave();
}

void PlyPlayer::checkTaskOnCrossDay() {
  const MasterManager& mm = tables();
  for (auto& [id, task] : task_array) {
    const MstTask* mst = mm.getTask(task.id);
    if (mst && mst->task_type == 1) {
      task.progress = BigInteger(0);
      task.state = 0;
    }
  }
}

bool PlyPlayer::hookReference(int32_t& mapId, int32_t& mapLevel, int32_t& time, bool allowDefault) const {
  if (choose_map_time >= 1) {
    mapId = choose_map_id;
    mapLevel = choose_map_level;
    time = choose_map_time;
  } else if (pass_max_map_time >= 1) {
    // The level before the current one, which the player has passed.
    if (choose_map_level > 1) {
      mapId = choose_map_id;
      mapLevel = choose_map_level - 1;
    } else {
      mapId = choose_map_id > INT32_MIN ? choose_map_id - 1 : 0;
      const MstMap* prev = tables().getMap(mapId);
      mapLevel = prev ? prev->level_range : 1;
    }
    time = pass_max_map_time;
  } else if (allowDefault) {
    mapId = 1;
    mapLevel = 1;
    time = 10;
  } else {
    return false;
  }
  time = std::max(time, 7);
  return true;
}

void PlyPlayer::checkHookReward() {
  if (getMapIndex() < IdleConst::HookOpenMapIndex) return;
  const int32_t now = CommonUtil::GetCurrentTime();
  if (hook_time <= 0) {
    hook_time = now;
    RequestSave();
    return;
  }
  if (now < int64_t{hook_time} + IdleConst::HookPeriod) return;
  const int32_t n = (now - hook_time) / IdleConst::HookPeriod;
  hook_time += n * IdleConst::HookPeriod;  // every elapsed period is used up, banked or not
  const int32_t k = clampInt32(std::min<int64_t>(n, int64_t{IdleConst::HookCap} - hook_reward_count));
  if (k < 1) {
    RequestSave();
    return;
  }
  int32_t mapId = 0, mapLevel = 0, time = 0;
  hookReference(mapId, mapLevel, time, true);
  // A period banks 60 × 0.3 = 18 seconds of clears. They are counted over the whole bank,
  // this call's periods added to those already in it, and the call adds the clears the bank
  // gained: banked one period a call (the per-second tick), a clear slower than 18 seconds
  // would otherwise round every call down to no coin at all.
  const int64_t banked = hook_reward_count;
  const float clears =
      static_cast<float>((banked + k) * 18 / time - banked * 18 / time);
  if (const MstMap* map = tables().getMap(mapId)) {
    const BigInteger perClear = map->base_coin + map->add_coin * mapLevel;
    hook_coin += CommonUtil::EnhanceMult(perClear, coinFactor(*this, clears * 51.0f));
    for (int32_t i = 0; i < k; ++i) {
      for (const DropConfigElement& e : DropModule::preDrop(map->rewardArray)) {
        if (PlyItem* banked = hook_item_array.get(e.model_id)) {
          banked->count += e.count;
        } else {
          hook_item_array.insert_or_assign(e.model_id, PlyItem::Create(e.model_id, e.count));
        }
      }
    }
  }
  hook_reward_count += k;
  RequestSave();
}

int PlyPlayer::getHookReward(int32_t rewardRate) {
  if (hook_reward_count <= 0) return 0;
  DropModule::dropOne(*this, 1, ItemId::Coin, hook_coin * rewardRate);
  std::vector<DropConfigElement> items;
  for (const auto& [id, item] : hook_item_array) items.emplace_back(1, item.id, item.count * rewardRate);
  DropModule::doDrop(*this, items, nullptr, false);
  hook_reward_count = 0;
  hook_coin = BigInteger(0);
  hook_item_array.clear();
  RequestSave();
  return 1;
}

void PlyPlayer::checkAutoBoxReward() {
  if (getMapIndex() < IdleConst::AutoBoxOpenMapIndex) return;
  const int32_t now = CommonUtil::GetCurrentTime();
  if (auto_box_time <= 0) {
    auto_box_time = now;
    RequestSave();
    return;
  }
  if (now < int64_t{auto_box_time} + IdleConst::AutoBoxPeriod) return;
  const int32_t s = (now - auto_box_time) / IdleConst::AutoBoxPeriod * IdleConst::AutoBoxPeriod;
  auto_box_time += s;
  int32_t mapId = 0, mapLevel = 0, time = 0;
  // Without any clear time the box has nothing to measure by.
  if (!hookReference(mapId, mapLevel, time, false)) return;
  const float b = std::ceil(static_cast<float>(s) / static_cast<float>(time) * 100.0f);
  if (const MstMap* map = tables().getMap(mapId)) {
    const BigInteger perClear = map->base_coin + map->add_coin * mapLevel;
    auto_box_coin += CommonUtil::EnhanceMult(perClear, coinFactor(*this, b));
  }
  RequestSave();
}

Verdict PlyPlayer::canGetAutoBoxReward() const { return auto_box_coin > 0 ? Verdict::yes() : Verdict::no(); }

int PlyPlayer::getAutoBoxReward(int32_t rewardRate) {
  if (!canGetAutoBoxReward()) return 0;
  DropModule::dropOne(*this, 1, ItemId::Coin, auto_box_coin * rewardRate);
  auto_box_coin = BigInteger(0);
  RequestSave();
  return 1;
}

}  // namespace qy
