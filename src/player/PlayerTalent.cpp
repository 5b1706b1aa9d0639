// The three point-spending lines: talents learned with points earned by level, fortunes
// rolled into six slots with fortune stones, and spirit talents bought point by point with coin.
#include <unordered_set>
#include <vector>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "engine/Messenger.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

constexpr int32_t kFortuneSlots = 6;
// One below the slot count, so a paid reroll has at least one open slot to fill.
constexpr int32_t kMaxLockedFortunes = 5;
constexpr int32_t kSpiritResetDiamonds = 500;

bool hasItems(const PlyPlayer& p, int32_t id, const BigInteger& count) { return p.getItemCount(id) >= count; }

}  // namespace

// --- talents ---

int32_t PlyPlayer::getMaxTalentPoint() const { return level / 10; }

// Free points are derived, not stored. Level 57 gives 5 points; with 2 levels learned, 3 remain.
// The result is never negative, even when more is learned than the level allows.
int32_t PlyPlayer::getRemainTalentPoint() const {
  int32_t learned = 0;
  // A negative saved level (a damaged save) frees no points.
  for (const auto& [id, t] : talent_array) learned += t.level > 0 ? t.level : 0;
  const int32_t free = getMaxTalentPoint() - learned;
  return free > 0 ? free : 0;
}

// Learned levels of one group over all its floors, which studyTalent compares with need_point. A
// learned talent that the tables do not know is skipped.
int32_t PlyPlayer::getTalentStudyPointByGroup(int32_t group) const {
  const MasterManager& mm = tables();
  int32_t sum = 0;
  for (const auto& [id, t] : talent_array) {
    const MstTalent* mst = mm.getTalent(t.id);
    if (mst && mst->group == group) sum += t.level;
  }
  return sum;
}

// A floor on which nothing was learned has no key, so readers must take a missing floor as 0.
OrderedMap<int32_t, int32_t> PlyPlayer::getTalentStudyPointByGroupAndFloor(int32_t group) const {
  const MasterManager& mm = tables();
  OrderedMap<int32_t, int32_t> floors;
  for (const auto& [id, t] : talent_array) {
    const MstTalent* mst = mm.getTalent(t.id);
    if (mst && mst->group == group) floors[mst->floor] += t.level;
  }
  return floors;
}

// Tests the free points, then the floor, then the level limit. The talent's entry is made only
// after all of them pass, so a refusal leaves no empty entry in talent_array.
int PlyPlayer::studyTalent(int32_t id) {
  const MstTalent* mst = tables().getTalent(id);
  if (!mst) return 0;
  if (getRemainTalentPoint() <= 0) {
    GameHooks::showNotice("操作失败");
    return 0;
  }
  // A floor opens once enough levels are learned in its group.
  if (getTalentStudyPointByGroup(mst->group) < mst->need_point) {
    GameHooks::showNotice("条件不满足");
    return 0;
  }
  PlyTalent* t = talent_array.get(id);
  if (t && t->level >= mst->level_limit) {
    GameHooks::showNotice("已达最大等级");
    return 0;
  }
  // The pointer refers to the entry stored in the map, so the increment below serves new and known
  // talents alike.
  if (!t) t = &talent_array.insert_or_assign(id, PlyTalent::Create(id, 0));
  t->level += 1;
  recalculate(1);
  RequestSave();
  return 1;
}

int PlyPlayer::resetTalent() {
  // Refused before the price is looked at, so a stone is never spent on forgetting nothing.
  if (talent_array.empty()) {
    GameHooks::showNotice("无法遗忘，请选研习");
    return 0;
  }
  if (!hasItems(*this, ItemId::FortuneRefresh, BigInteger(1))) {
    GameHooks::showNotice("材料不足");
    return 0;
  }
  ConsumeModule::consumeOne(*this, 1, ItemId::FortuneRefresh, BigInteger(1));
  // Emptying the map is the whole refund: getRemainTalentPoint subtracts only what is listed here,
  // so all points are free again.
  talent_array.clear();
  recalculate(1);
  // Saved at once: the stone is paid.
  RequestSave();
  return 1;
}

// --- fortunes ---

int32_t PlyPlayer::getRoleTalentRefreshCost() const {
  int32_t locked = 0;
  for (const auto& [slot, flag] : role_talent_lock_array) {
    if (flag == 1) ++locked;
  }
  // 1, 2, 4, ... 32 stones; six locks cannot happen (locking stops at five).
  if (locked >= kFortuneSlots) return 1;
  // Each lock doubles the price: three locked slots give 1 << 3 = 8 stones.
  return 1 << locked;
}

// Toggles one slot, with refreshRoleTalent later skipping the slots whose flag is 1. A position
// outside 1 to 6 is refused without a notice.
int PlyPlayer::lockRoleTalent(int32_t pos) {
  if (pos < 1 || pos > kFortuneSlots) return 0;
  int32_t locked = 0;
  for (const auto& [slot, flag] : role_talent_lock_array) {
    if (flag == 1) ++locked;
  }
  int32_t& flag = role_talent_lock_array[pos];
  // Unlocking is handled before the limit is tested; otherwise a player with five locks could not
  // release one.
  if (flag == 1) {
    flag = 0;
    RequestSave();
    return 1;
  }
  if (locked >= kMaxLockedFortunes) {
    GameHooks::showNotice("最多锁住5条气运");
    return 0;
  }
  flag = 1;
  RequestSave();
  return 1;
}

int PlyPlayer::refreshRoleTalent() {
  // The very first roll, with no fortune yet, is free.
  if (!role_talent_array.empty()) {
    const BigInteger cost(getRoleTalentRefreshCost());
    if (!hasItems(*this, ItemId::FortuneRefresh, cost)) {
      GameHooks::showNotice("材料不足");
      return 0;
    }
    ConsumeModule::consumeOne(*this, 1, ItemId::FortuneRefresh, cost);
  }
  // No fortune may be held twice, locked ones included; an open slot never keeps its own.
  std::unordered_set<int32_t> taken;
  // Starts with the fortunes of all slots, including those about to be replaced, and grows with
  // each pick. With six held and three locked, the third open slot chooses from the pool without 6
  // + 2 = 8 fortunes.
  for (const auto& [slot, fortune] : role_talent_array) taken.insert(fortune.talent_id);
  const auto& pool = tables().MstRoleTalentDict;
  std::vector<IdValuePair> candidates;
  candidates.reserve(pool.size());
  for (int32_t slot = 1; slot <= kFortuneSlots; ++slot) {
    const int32_t* lock = role_talent_lock_array.get(slot);
    if (lock && *lock == 1) continue;
    // Rebuilt for each open slot because `taken` has grown since the last one; a list kept from
    // the slot before could give the same fortune twice.
    candidates.clear();
    for (const MstRoleTalent& t : pool) {
      if (!taken.count(t.id)) candidates.push_back(IdValuePair::Create(t.id, t.weight1));
    }
    const int32_t pick = CommonUtil::randomWeightArray(candidates);
    taken.insert(pick);
    role_talent_array.insert_or_assign(slot, PlyRoleTalent::Create(slot, pick));
  }
  recalculate(1);
  RequestSave();
  Messenger::Broadcast("OnUILobbyRefreshTalent");
  return 1;
}

// --- spirit talents ---

int PlyPlayer::upgradeSpiritTalent() {
  // The row of the next point holds its price: a player with 4 points reads row 5. A missing row
  // marks the end of the line.
  const MstSpiritTalentPoint* point = tables().getSpiritTalentPoint(spirit_talent_level + 1);
  if (!point) {
    GameHooks::showNotice("已达最多天赋点");
    return 0;
  }
  if (coin < point->cost_coin) {
    GameHooks::showNotice("货币不足");
    return 0;
  }
  ConsumeModule::consumeOne(*this, 1, ItemId::Coin, point->cost_coin);
  spirit_talent_level += 1;
  RequestSave();
  return 1;
}

// Points spent, to be compared with spirit_talent_level, the points bought. The difference is free
// and is not stored anywhere.
int32_t PlyPlayer::getSpiritTalentTotalPoint() const {
  int32_t spent = 0;
  for (const auto& [id, t] : spirit_talent_array) spent += t.level;
  return spent;
}

// With 5 points bought and 5 spent the call is refused before the talent is even looked up.
int PlyPlayer::studySpiritTalent(int32_t id) {
  if (getSpiritTalentTotalPoint() >= spirit_talent_level) {
    GameHooks::showNotice("天赋点不够");
    return 0;
  }
  const MstSpiritTalent* mst = tables().getSpiritTalent(id);
  if (!mst) return 0;
  PlySpiritTalent* t = spirit_talent_array.get(id);
  // A talent not yet learned counts as level 0 for the limit.
  if ((t ? t->level : 0) >= mst->level_limit) {
    GameHooks::showNotice("已达最大等级");
    return 0;
  }
  if (!t) t = &spirit_talent_array.insert_or_assign(id, PlySpiritTalent::Create(id));
  t->level += 1;
  recalculate(1);
  RequestSave();
  // Unlike the ordinary talents, a change here is also passed on to the hero's skills, after the
  // new level is in place and the attributes are computed.
  GameHooks::syncHeroSkills();
  return 1;
}

int PlyPlayer::resetSpiritTalent() {
  if (spirit_talent_array.empty()) {
    GameHooks::showNotice("暂未学习任何天赋点，无法遗忘");
    return 0;
  }
  if (diamond < kSpiritResetDiamonds) {
    GameHooks::showNotice("货币不足");
    return 0;
  }
  ConsumeModule::consumeOne(*this, 1, ItemId::Diamond, BigInteger(kSpiritResetDiamonds));
  // spirit_talent_level is left alone while the spent sum falls to 0, so 12 bought points can all
  // be spent again.
  spirit_talent_array.clear();
  recalculate(1);
  RequestSave();
  GameHooks::syncHeroSkills();
  return 1;
}

}  // namespace qy
