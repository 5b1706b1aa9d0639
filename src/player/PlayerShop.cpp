// The exchanges of currencies and tickets for goods: the shop with its daily limits, the
// lottery with its better pool on every tenth draw and its levels, the gold-finger bundles,
// and the list of gift codes this player has redeemed.
#include <algorithm>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

// Finish types handed to doTask, which advances the tasks listed under that number.
constexpr int32_t kTaskLottery = 4;
constexpr int32_t kTaskShopBuy = 10;
constexpr int32_t kTenDraws = 10;
constexpr int32_t kTenDrawTickets = 9;  // ten at once cost one ticket less
constexpr int32_t kPityEvery = 10;      // every tenth draw of a group uses pool 2
constexpr int32_t kMaxDraws = 1000;     // one call never draws more than this

// Returns a pointer into the player, so writing through it changes the saved count. A group other
// than 2 or 3 gets the counter of group 1; beginLottery therefore writes through it only for
// groups 1 to 3.
int32_t* drawRecord(PlyPlayer& p, int32_t group) {
  switch (group) {
    case 2: return &p.lottery_count_record_2;
    case 3: return &p.lottery_count_record_3;
    default: return &p.lottery_count_record_1;
  }
}

}  // namespace

// Works in the order limit, payment, goods, counters. Each refusal returns before the goods are
// granted, so a failed purchase leaves the daily count, the statistics and the tasks as they were.
int PlyPlayer::buyShopItem(int32_t id, int32_t count) {
  const MstShop* shop = tables().getShop(id);
  if (!shop) return 0;
  const bool limited = shop->buy_limit > 0;
  if (limited) {
    const PlyShopItem* bought = shop_item_array.get(id);
    // With a limit of 5 and 3 already bought, 2 are left and a request for 4 is cut to 2. The max
    // keeps a count above the limit from giving a negative remainder.
    const int32_t left = std::max(0, shop->buy_limit - (bought ? bought->count : 0));
    count = std::min(count, left);
  }
  // Catches a used-up limit as well as a request for zero or fewer units, before a price is
  // multiplied by it.
  if (count <= 0) {
    GameHooks::showNotice("次数不足");
    return 0;
  }
  if (!ConsumeModule::consumeOne(*this, shop->cost_type, shop->cost_id, BigInteger(shop->cost_count) * count)) {
    GameHooks::showNotice("货币不足");
    return 0;
  }
  DropModule::dropOne(*this, shop->reward_type, shop->reward_id, BigInteger(shop->reward_count) * count);
  // Only goods with a limit get an entry; the lifetime count below takes both kinds.
  if (limited) {
    PlyShopItem* bought = shop_item_array.get(id);
    if (bought) {
      bought->count += count;
    } else {
      shop_item_array[id] = PlyShopItem::Create(id, count);
    }
  }
  history_shop_buy_count += count;
  doTask(kTaskShopBuy, BigInteger(count));
  RequestSave();
  return 1;
}

int32_t PlyPlayer::lotteryTickets(int32_t count) { return count == kTenDraws ? kTenDrawTickets : count; }

// The range test comes first and refuses without a text; a lack of tickets is refused with the
// notice the player sees.
Verdict PlyPlayer::canBeginLottery(int32_t count) const {
  if (count <= 0 || count > kMaxDraws) return Verdict::no();
  if (getItemCount(ItemId::LotteryTicket) < BigInteger(lotteryTickets(count))) return Verdict::no("材料不足");
  return Verdict::yes();
}

// Runs in two phases: all prizes are first drawn into `won`, then the record, the grant, the
// tickets, the tasks and the lottery level follow. Anything that can refuse the call belongs in
// the first phase.
int PlyPlayer::beginLottery(int32_t group, int32_t count, std::vector<DropConfigElement>& rewardArray) {
  if (const Verdict v = canBeginLottery(count); !v) return refuse(v);
  const int32_t tickets = lotteryTickets(count);
  const MasterManager& mm = tables();
  int32_t* record = drawRecord(*this, group);
  const bool counted = group >= 1 && group <= 3;
  // Draw into a list of our own first: a pool whose weights add up to nothing refuses the whole
  // call, and then nothing may have been granted, paid or counted.
  std::vector<DropConfigElement> won;
  int32_t drawn = 0;
  for (int32_t i = 0; i < count; ++i) {
    // The 1-based number of this draw in its group. With 8 draws recorded, the first of this call
    // is number 9 from pool 1 and the second is number 10 from pool 2.
    const int32_t n = *record + drawn + 1;
    const MasterManager::LotteryPool* pool = mm.getLotteryArrayByGroup(group, n % kPityEvery == 0 ? 2 : 1);
    if (!pool || pool->empty()) break;
    int64_t total = 0;
    // Negative weights count as zero, here and in the walk below; both sums must treat them alike
    // or the pick would miss its range. The sum is 64-bit so that many large weights cannot
    // overflow.
    for (const auto& [pid, prize] : *pool) total += std::max(0, prize->weight_array[1]);
    if (total <= 0) return 0;
    const int64_t r = CommonUtil::Random(1, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
    int64_t running = 0;
    // Walks the running sum up to r. With weights 30, 50 and 20, r = 31 passes the first prize
    // (30) and stops at the second (80). A prize of weight zero never stops the walk, because r
    // starts at 1.
    for (const auto& [pid, prize] : *pool) {
      running += std::max(0, prize->weight_array[1]);
      if (running >= r) {
        won.emplace_back(prize->item_type, prize->item_id, BigInteger(prize->item_count));
        break;
      }
    }
    ++drawn;
  }
  if (counted) *record += drawn;
  DropModule::doDrop(*this, won, nullptr, true);
  removeItem(ItemId::LotteryTicket, BigInteger(tickets));
  rewardArray.insert(rewardArray.end(), won.begin(), won.end());
  doTask(kTaskLottery, BigInteger(count));
  history_lottery_count += count;
  if (counted) {
    int32_t& levelCount = lottery_level_count_array[group];
    int32_t& level = lottery_level_array[group];
    // With need_count 100, a count of 95 and ten draws make 105: the level rises by one and 5
    // carry over. One call raises the level at most once.
    levelCount += count;
    const MstLotteryLevel* next = mm.getLotteryLevel(level);
    if (next && levelCount >= next->need_count) {
      levelCount -= next->need_count;
      level += 1;
    }
  }
  RequestSave();
  return 1;
}

OrderedMap<int32_t, int64_t> PlyPlayer::getLotteryWeightArray(int32_t group, int32_t libId, int32_t level) const {
  OrderedMap<int32_t, int64_t> out;
  // Every quality starts at 0, so one without prizes still shows in the odds. A prize of a quality
  // outside 1 to 7 finds no key and is left out.
  for (int32_t q = 1; q <= 7; ++q) out[q] = 0;
  const MasterManager::LotteryPool* pool = tables().getLotteryArrayByGroup(group, libId);
  if (!pool || level < 0 || level >= static_cast<int32_t>(MstLottery{}.weight_array.size())) return out;
  for (const auto& [pid, prize] : *pool)
    if (int64_t* w = out.get(prize->quality)) *w += prize->weight_array[level];
  return out;
}

// Both balances are tested before either is reduced, so a lack of coin costs no items. The tests
// matter because removeItem and reduceCoin clamp at 0 instead of refusing.
int PlyPlayer::buyGoldFingerReward(int32_t id, int32_t count) {
  const MstGoldFinger* offer = tables().getGoldFinger(id);
  if (!offer || count <= 0) return 0;
  const BigInteger items = BigInteger(offer->cost_count) * count;
  const BigInteger coinCost = BigInteger(offer->cost_coin) * count;
  if (getItemCount(offer->cost_item_id) < items) {
    GameHooks::showNotice("材料不足");
    return 0;
  }
  if (coin < coinCost) {
    GameHooks::showNotice("货币不足");
    return 0;
  }
  removeItem(offer->cost_item_id, items);
  reduceCoin(coinCost);
  // One drop per unit rather than one multiplied drop, so random groups are rolled for each unit.
  for (int32_t i = 0; i < count; ++i) DropModule::doDrop(*this, offer->rewardArray, nullptr, false);
  int32_t* counters[] = {&history_finger_count_1, &history_finger_count_2, &history_finger_count_3,
                         &history_finger_count_4};
  // Id 3 adds to counters[2]. An offer with an id outside 1 to 4 is sold without a statistic.
  if (id >= 1 && id <= 4) *counters[id - 1] += count;
  RequestSave();
  return 1;
}

int PlyPlayer::canUseActiveCode(const std::string& code) const {
  return std::find(active_code_array.begin(), active_code_array.end(), code) == active_code_array.end() ? 1 : 0;
}

// Only records the code and grants nothing. A code already in the list is not added twice.
void PlyPlayer::useActiveCode(const std::string& code) {
  if (canUseActiveCode(code)) active_code_array.push_back(code);
  RequestSave();
}

}  // namespace qy
