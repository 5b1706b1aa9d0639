/*
 * Binds the JSON keys of the sign-in, shop, lottery, advert, task, achievement and gold-finger
 * records to their struct members. Where one key fills one member, a row of the fields() table is
 * enough. Three records also use custom() rows: the shop and the tasks unpack nested objects, and
 * the lottery gathers ten flat keys into one array. Those functions write straight into the record
 * they are given, and the instantiations at the end compile the reading of each record type.
 */
#include "masterdata/MstRewards.h"

#include <string>

#include "masterdata/MstFields.h"

namespace qy {

std::span<const Field<MstSign>> MstSign::fields() {
  using R = MstSign;
  // The key forver_reward has to stay as the data spells it; the member it fills,
  // forverRewardArray, can be renamed freely.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("desc", &R::desc),
      field("forver_desc", &R::forver_desc),
      field("reward", &R::rewardArray),
      field("forver_reward", &R::forverRewardArray),
  };
  return table;
}

namespace {

// `cost` and `reward` of a shop record are single objects {type, model_id, count}.
void readShopEntry(JsonFieldReader& in, std::string_view key, int32_t& type, int32_t& id, int64_t& count) {
  // sub() gives a second reader over the nested object, so the three keys below are looked up
  // inside it and not in the shop record.
  JsonFieldReader r = in.sub(in.readObject(key), key);
  type = r.readInt("type");
  id = r.readInt("model_id");
  // The count is read as 64-bit to match cost_count and reward_count; type and model_id stay
  // 32-bit.
  count = r.readInt64("count");
}

// These two wrappers give readShopEntry the (record, reader) form that custom() takes. A cost of
// {type 1, model_id 20, count 500} sets cost_type 1, cost_id 20 and cost_count 500.
void readShopCost(MstShop& s, JsonFieldReader& in) { readShopEntry(in, "cost", s.cost_type, s.cost_id, s.cost_count); }
void readShopReward(MstShop& s, JsonFieldReader& in) {
  readShopEntry(in, "reward", s.reward_type, s.reward_id, s.reward_count);
}

}  // namespace

std::span<const Field<MstShop>> MstShop::fields() {
  using R = MstShop;
  // Each custom() row stands for one nested object and fills three members.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("order_id", &R::order_id),
      field("shop_id", &R::shop_id),
      field("buy_limit", &R::buy_limit),
      custom<R>("cost", readShopCost),
      custom<R>("reward", readShopReward),
  };
  return table;
}

namespace {

void readLotteryWeights(MstLottery& record, JsonFieldReader& in) {
  // The views point at string literals, which live as long as the program, so the list can be
  // static and constexpr.
  static constexpr std::string_view keys[] = {"weight1", "weight2", "weight3", "weight4", "weight5",
                                              "weight6", "weight7", "weight8", "weight9", "weight10"};
  // Levels count from 1 but keys from 0, hence the minus one: level 3 reads keys[2], "weight3",
  // into weight_array[3]. The bound of 10 is tied to the ten keys and to the array's eleven slots;
  // raising it alone would run past both.
  for (int32_t level = 1; level <= 10; ++level) record.weight_array[level] = in.readInt(keys[level - 1]);
}

}  // namespace

std::span<const Field<MstLottery>> MstLottery::fields() {
  using R = MstLottery;
  // The ten weights take one custom() row because they share a single array member, and a row made
  // with field() names one whole member.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("group", &R::group),
      field("lib_type", &R::lib_type),
      field("item_type", &R::item_type),
      field("item_id", &R::item_id),
      field("item_count", &R::item_count),
      field("quality", &R::quality),
      custom<R>("weight1 ... weight10", readLotteryWeights),
  };
  return table;
}

std::span<const Field<MstLotteryLevel>> MstLotteryLevel::fields() {
  using R = MstLotteryLevel;
  static const Field<R> table[] = {
      field("id", &R::id),
      field("need_count", &R::need_count),
  };
  return table;
}

std::span<const Field<MstOnlineReward>> MstOnlineReward::fields() {
  using R = MstOnlineReward;
  // The list key is reward_array here but reward in most of the neighbouring tables, so a row
  // copied between them needs its key checked.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("time", &R::time),
      field("reward_desc", &R::reward_desc),
      field("reward_array", &R::rewardArray),
  };
  return table;
}

std::span<const Field<MstAccumulativeAdvertise>> MstAccumulativeAdvertise::fields() {
  using R = MstAccumulativeAdvertise;
  static const Field<R> table[] = {
      field("id", &R::id),
      field("need_count", &R::need_count),
      field("desc", &R::desc),
      field("reward", &R::rewardArray),
  };
  return table;
}

namespace {

void readTaskParam(MstTask& task, JsonFieldReader& in) {
  // param is a nested object, so param1 is looked up in a reader of its own.
  JsonFieldReader r = in.sub(in.readObject("param"), "param");
  // Only longParam1 is set; the rest of the ParamInfo keeps its initial state.
  task.param.longParam1 = r.readInt64("param1");
}

}  // namespace

std::span<const Field<MstTask>> MstTask::fields() {
  using R = MstTask;
  // The custom() row reads param the same way whatever the task_type or finish_type, so it does
  // not depend on its place in the table.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("task_type", &R::task_type),
      field("order_id", &R::order_id),
      field("name", &R::name),
      field("tips", &R::tips),
      field("finish_type", &R::finish_type),
      field("reward", &R::rewardArray),
      custom<R>("param", readTaskParam),
  };
  return table;
}

std::span<const Field<MstAchievement>> MstAchievement::fields() {
  using R = MstAchievement;
  // goal is 64-bit, so a lifetime total may pass 2,147,483,647.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("kind", &R::kind),
      field("name", &R::name),
      field("desc", &R::desc),
      field("goal", &R::goal),
      field("reward", &R::rewardArray),
  };
  return table;
}

std::span<const Field<MstGoldFinger>> MstGoldFinger::fields() {
  using R = MstGoldFinger;
  // randomGroup() is used in place of field() because the key holds several groups and rewardArray
  // receives one of them. The record has no member for the others.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("path", &R::path),
      field("cost_item_id", &R::cost_item_id),
      field("cost_count", &R::cost_count),
      field("cost_coin", &R::cost_coin),
      field("reward_desc", &R::reward_desc),
      randomGroup("random_reward_array", &R::rewardArray),
  };
  return table;
}

// Reading and filing each record of this file are compiled here, beside its table of fields.
template std::string readInto<MstSign>(MasterTable<MstSign>& table, JsonFieldReader& in, std::size_t count);
// These lines file their records in a MasterTable, and the types must match the caller's exactly.
template std::string readInto<MstShop>(MasterTable<MstShop>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstLottery>(MasterTable<MstLottery>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstLotteryLevel>(MasterTable<MstLotteryLevel>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstOnlineReward>(MasterTable<MstOnlineReward>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstAccumulativeAdvertise>(MasterTable<MstAccumulativeAdvertise>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstTask>(MasterTable<MstTask>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstAchievement>(MasterTable<MstAchievement>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstGoldFinger>(MasterTable<MstGoldFinger>& table, JsonFieldReader& in, std::size_t count);

}  // namespace qy
