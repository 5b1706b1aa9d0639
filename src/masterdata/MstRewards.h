#pragma once
// Master records of the daily and commercial loops: sign-in, online-time rewards, advert
// milestones, the shop, the lottery and its levels, tasks and the gold-finger packs.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/ParamInfo.h"
#include "engine/BigInteger.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MstDecl.h"

namespace qy {

struct MstSign {
  int32_t id = 0;  // sign-in day
  std::string desc;
  std::string forver_desc;
  std::vector<DropConfigElement> rewardArray;        // reward
  std::vector<DropConfigElement> forverRewardArray;  // forver_reward
  static std::span<const Field<MstSign>> fields();
};

struct MstShop {
  int32_t id = 0;
  int32_t order_id = 0;  // display order
  int32_t shop_id = 0;   // the shop tab
  int32_t buy_limit = 0;
  // The price (`cost`) and the goods (`reward`), each one object {type, model_id, count}.
  int32_t cost_type = 0;
  int32_t cost_id = 0;
  int64_t cost_count = 0;
  int32_t reward_type = 0;
  int32_t reward_id = 0;
  int64_t reward_count = 0;
  static std::span<const Field<MstShop>> fields();
};

struct MstLottery {
  int32_t id = 0;
  int32_t group = 0;     // lottery
  int32_t lib_type = 0;  // pool within the lottery
  int32_t item_type = 0;
  int32_t item_id = 0;
  int32_t item_count = 0;
  int32_t quality = 0;
  // weight_array[level]: this prize's weight at lottery level 1..10 (weight1..weight10);
  // index 0 is unused.
  std::array<int32_t, 11> weight_array{};
  static std::span<const Field<MstLottery>> fields();
};

struct MstLotteryLevel {
  int32_t id = 0;  // lottery level
  int32_t need_count = 0;
  static std::span<const Field<MstLotteryLevel>> fields();
};

struct MstOnlineReward {
  int32_t id = 0;
  int32_t time = 0;  // seconds online today
  std::string reward_desc;
  std::vector<DropConfigElement> rewardArray;  // reward_array
  static std::span<const Field<MstOnlineReward>> fields();
};

struct MstAccumulativeAdvertise {
  int32_t id = 0;
  int32_t need_count = 0;  // adverts watched today
  std::string desc;
  std::vector<DropConfigElement> rewardArray;  // reward
  static std::span<const Field<MstAccumulativeAdvertise>> fields();
};

struct MstTask {
  int32_t id = 0;
  int32_t task_type = 0;  // 1 daily
  int32_t order_id = 0;
  std::string name;
  std::string tips;
  int32_t finish_type = 0;
  std::vector<DropConfigElement> rewardArray;  // reward
  ParamInfo param;  // longParam1 = param.param1, the target amount
  static std::span<const Field<MstTask>> fields();
};

// An achievement: a lifetime goal over one of the record's counters (`kind`, the
// AchievementKind of player/PlyPlayer.h), claimed once for its reward.
struct MstAchievement {
  int32_t id = 0;
  int32_t kind = 0;
  std::string name;
  std::string desc;
  int64_t goal = 0;
  std::vector<DropConfigElement> rewardArray;  // reward
  static std::span<const Field<MstAchievement>> fields();
};

struct MstGoldFinger {
  int32_t id = 0;
  std::string name;
  std::string path;
  int32_t cost_item_id = 0;
  int32_t cost_count = 0;
  int32_t cost_coin = 0;
  std::string reward_desc;
  std::vector<DropConfigElement> rewardArray;  // one random group from random_reward_array
  static std::span<const Field<MstGoldFinger>> fields();
};

}  // namespace qy
