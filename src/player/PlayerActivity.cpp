// The timed activities that pay by the second: practice, mountain hunts, travel, and the
// battles for territory: their recharge and one fight. The per-second tick calls each with one second; the
// offline payout calls the same rules once with the whole span, so every rule here computes
// its result for any span in closed form.
#include <algorithm>
#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/ClampInt.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

constexpr const char* kNoMoney = "货币不足";
// The task kind startWar reports to doTask after each fight.
constexpr int32_t kTaskWar = 11;

// An income attribute in percent (value 1 = 1 %) as a multiplying factor.
float percentFactor(const PlyPlayer& p, int32_t attribute) {
  // A value of 20 gives 20 × 100 / 10000 + 1 = 1.2; a value of 0 gives 1 and changes nothing.
  return p.getPropertyValue(attribute).toFloat() * 100.0f / 10000.0f + 1.0f;
}

// The player's entry of a mountain, created on first use fighting its first monster.
PlyMountain& mountainEntry(OrderedMap<int32_t, PlyMountain>& mountains, int32_t id) {
  // The reference points into the map's own entry, so changes made through it are changes to the
  // record.
  if (PlyMountain* m = mountains.get(id)) return *m;
  PlyMountain fresh = PlyMountain::Create(id);
  fresh.choose_level = 1;
  return mountains.insert_or_assign(id, fresh);
}

// Both grants go through the reward service as item entries, so they show its gain notice.
void grantCoin(PlyPlayer& p, const BigInteger& v) { DropModule::dropOne(p, 1, ItemId::Coin, v); }
void grantExp(PlyPlayer& p, const BigInteger& v) { DropModule::dropOne(p, 1, ItemId::Exp, v); }

}  // namespace

// --- practice ---

BigInteger PlyPlayer::checkPractice(int32_t passTime) {
  // Opens the manual practice again: handPractice sets this mark and refuses until the next call
  // here clears it.
  practice_hand_state = 0;
  const MstPractice* step = tables().getPractice(practice_group, practice_level);
  if (!step) return BigInteger(0);
  // The factor is applied to one second's income and the result multiplied by the span, so 60
  // seconds pay 60 times what one second pays at the same attribute value.
  const BigInteger x =
      CommonUtil::EnhanceMult(step->total_exp, percentFactor(*this, BattleProperty::main_property_1)) * passTime;
  grantExp(*this, x);
  RequestSave();
  return x;
}

int PlyPlayer::handPractice() {
  // The manual practice exists only before the first step is bought, once per second.
  if (practice_hand_state == 1 || practice_level > 0) return 0;
  // Pays one second's income of the very first step, by the same formula as checkPractice.
  if (const MstPractice* step = tables().getPractice(1, 1)) {
    grantExp(*this, CommonUtil::EnhanceMult(step->total_exp, percentFactor(*this, BattleProperty::main_property_1)));
  }
  practice_hand_state = 1;
  return 1;
}

// A finished group is shown as step 0 of the next one once the realm allows it. Stored group 1,
// step 5 shows as group 2, step 0 when the level group is 2, and stays 1, step 5 when it is 1. The
// record itself is not changed.
void PlyPlayer::shownPractice(int32_t& group, int32_t& stage) const {
  group = practice_group;
  stage = practice_level;
  if (stage == 5 && group < getLevelGroup()) {
    group += 1;
    stage = 0;
  }
}

namespace {
// The practice step after the stored one: each stage has five steps.
const MstPractice* nextPracticeStep(const PlyPlayer& p, int32_t& group, int32_t& lv) {
  // Step 3 of group 1 leads to step 4 of group 1, and step 5 of group 1 to step 1 of group 2. The
  // sums are clamped because a saved value may already be the largest 32-bit number. The result is
  // null when the table has no such row.
  group = p.practice_group;
  lv = clampInt32(int64_t{p.practice_level} + 1);
  if (p.practice_level >= 5) {
    group = clampInt32(int64_t{p.practice_group} + 1);
    lv = 1;
  }
  return PlyPlayer::tables().getPractice(group, lv);
}
}  // namespace

Verdict PlyPlayer::canUpgradePractice() const {
  int32_t group = 0, lv = 0;
  const MstPractice* step = nextPracticeStep(*this, group, lv);
  if (!step) return Verdict::no();
  // A stage opens with its realm (the first one already for the mortal of level 0), as the
  // character screen's ladder shows: practice bought with coin alone would otherwise run realms
  // ahead of the level and outgrow every level's need.
  if (group > std::max(1, getLevelGroup())) return Verdict::no("境界不足");
  if (coin < step->auto_cost_coin) return Verdict::no(kNoMoney);
  return Verdict::yes();
}

int PlyPlayer::upgradePractice() {
  if (const Verdict v = canUpgradePractice(); !v) return refuse(v);
  // The step is worked out again from the unchanged record, so the row paid for here is the one
  // canUpgradePractice approved. That check has also covered the coin and the null row.
  int32_t group = 0, lv = 0;
  const MstPractice* step = nextPracticeStep(*this, group, lv);
  ConsumeModule::consumeOne(*this, 1, ItemId::Coin, step->auto_cost_coin);
  practice_group = group;
  practice_level = lv;
  RequestSave();
  return 1;
}

// --- mountain hunts ---

BigInteger PlyPlayer::getMountainMainValue(const BigInteger& value) const {
  return CommonUtil::EnhanceMult(value, percentFactor(*this, BattleProperty::main_property_2));
}

// Works out the kills of the whole span at once for each mountain and sums the pay, so the player
// gets one grant of coin and one of experience however many mountains are hunted.
void PlyPlayer::checkMountain(int32_t passTime, DropTotals* finalDropArray) {
  // Lets handMountain strike each mountain once more.
  mountain_hand_array.clear();
  const MasterManager& mm = tables();
  const int32_t g = getLevelGroup();
  BigInteger totalCoin;
  BigInteger totalExp;
  for (auto& [id, m] : mountain_array) {
    // chooseMountain allows a level one above the owned one. Such a level earns nothing here until
    // it is bought; until then it is fought only by hand.
    if (m.id > g || m.level < m.choose_level) continue;
    const MstMountain* mst = mm.getMountain(m.id, m.choose_level);
    if (!mst) continue;
    // The health is the divisor of the kill count below, so zero must not get past this point.
    if (mst->health <= 0) {
      Logger::LogError("mountain {0} level {1} has no health and cannot be fought", m.id, m.choose_level);
      continue;
    }
    const int64_t health = mst->health;
    int64_t h = m.choose_health;
    // A stored health of 0 stands for a monster at full health.
    if (h == 0) h = health;
    // The product is taken in 64 bits because a long offline span times the damage can exceed 32.
    const int64_t d = static_cast<int64_t>(passTime) * getMountainDamage();
    if (d < h) {
      m.choose_health = static_cast<int32_t>(h - d);
      continue;
    }
    // The first kill uses up the h health left, and the rest is divided among fresh monsters. With
    // health 100, h 30 and damage 250, the rest is 220: that makes 2 + 1 = 3 kills and leaves the
    // next monster at 100 − 20 = 80. Damage equal to h gives one kill and a fresh monster.
    const int64_t rest = d - h;
    const int64_t kills = rest / health + 1;
    m.choose_health = static_cast<int32_t>(health - rest % health);
    totalCoin += mst->reward_coin * kills;
    totalExp += getMountainMainValue(mst->reward_exp) * kills;

    // The counter holds the kills still needed for the next box; 0 means none has been drawn yet,
    // so the first distance is random.
    if (m.luck_box_monster == 0) {
      m.luck_box_monster = CommonUtil::Random(IdleConst::MountainFirstBoxMin, IdleConst::MountainFirstBoxMax);
    }
    if (kills < m.luck_box_monster) {
      m.luck_box_monster -= static_cast<int32_t>(kills);
    } else {
      // e is the number of kills after the one that earned the first box. With N for
      // MountainBoxEvery and e = 2N + 3, the gain is 2 + 1 = 3 boxes and the next is N − 3 kills
      // away. With e = 0 it is one box and a full N to go.
      const int64_t e = kills - m.luck_box_monster;
      m.luck_box_count = clampInt32(m.luck_box_count + e / IdleConst::MountainBoxEvery + 1);
      m.luck_box_monster = static_cast<int32_t>(IdleConst::MountainBoxEvery - e % IdleConst::MountainBoxEvery);
    }
  }
  if (totalCoin > 0) {
    grantCoin(*this, totalCoin);
    grantExp(*this, totalExp);
  }
  RequestSave();
  // The totals are assigned, not added, and are written even when zero. checkTravel uses keys 4
  // and 5, so both can report into the same map.
  if (finalDropArray) {
    (*finalDropArray)[2] = totalExp;
    (*finalDropArray)[3] = totalCoin;
  }
}

Verdict PlyPlayer::canUpgradeMountain(int32_t id) const {
  if (id > getLevelGroup()) return Verdict::no();
  const PlyMountain* m = mountain_array.get(id);
  // A mountain without an entry counts as level 0, so its first upgrade is priced from the row of
  // level 1. No entry is created by asking.
  const int32_t level = m ? m->level : 0;
  const MstMountain* mst = tables().getMountain(id, clampInt32(int64_t{level} + 1));
  if (!mst) return Verdict::no();
  if (coin < mst->auto_cost_coin) return Verdict::no(kNoMoney);
  return Verdict::yes();
}

int PlyPlayer::upgradeMountain(int32_t id) {
  if (const Verdict v = canUpgradeMountain(id); !v) return refuse(v);
  // The entry is created only after the check has passed. A new one stands at the same level the
  // check assumed, so the price is the same.
  PlyMountain* m = &mountainEntry(mountain_array, id);
  const MstMountain* mst = tables().getMountain(id, clampInt32(int64_t{m->level} + 1));
  ConsumeModule::consumeOne(*this, 1, ItemId::Coin, mst->auto_cost_coin);
  m->level += 1;
  RequestSave();
  return 1;
}

int PlyPlayer::chooseMountain(int32_t id, int32_t chooseLevel) {
  if (id > getLevelGroup()) return 0;
  PlyMountain* m = &mountainEntry(mountain_array, id);
  const MstMountain* mst = tables().getMountain(id, chooseLevel);
  // One level above the owned one may be chosen, so the next difficulty can be tried by hand
  // before it is paid for.
  if (!mst || chooseLevel > int64_t{m->level} + 1) return 0;
  m->choose_level = chooseLevel;
  // Health left over from the former level would not fit the new one, so the hunt starts on a
  // fresh monster.
  m->choose_health = mst->health;
  RequestSave();
  return 1;
}

// One blow per mountain between two runs of checkMountain, at the chosen level even when it is not
// yet owned. A blow kills at most one monster, and kills by hand do not move the treasure box
// counter.
int PlyPlayer::handMountain(int32_t id) {
  if (mountain_hand_array.contains(id) || id > getLevelGroup()) return 0;
  PlyMountain* m = &mountainEntry(mountain_array, id);
  const MstMountain* mst = tables().getMountain(id, m->choose_level);
  if (!mst) return 0;
  const int32_t h = m->choose_health == 0 ? mst->health : m->choose_health;
  // This may fall to 0 or below for a moment: 30 health against 50 damage gives −20. The branch
  // below then restores full health and pays for the kill.
  m->choose_health = clampInt32(int64_t{h} - getMountainDamage());
  if (h <= getMountainDamage()) {
    m->choose_health = mst->health;
    grantCoin(*this, mst->reward_coin);
    grantExp(*this, getMountainMainValue(mst->reward_exp));
  }
  mountain_hand_array.insert_or_assign(id, 1);
  RequestSave();
  return 1;
}

int PlyPlayer::openMountainLuckBox(int32_t id) {
  PlyMountain* m = mountain_array.get(id);
  if (!m || m->luck_box_count <= 0) return 0;
  DropModule::dropOne(*this, 1, ItemId::Diamond, BigInteger(CommonUtil::Random(5, 15)));
  m->luck_box_count -= 1;
  RequestSave();
  return 1;
}

// --- travel ---

BigInteger PlyPlayer::getTravelMainValue(const BigInteger& value) const {
  return CommonUtil::EnhanceMult(value, percentFactor(*this, BattleProperty::main_property_3));
}

// This rate and getTraveSuperRewardRate are read with the same level: level 3 costs 5 times the
// coin for 2.5 times the reward. Any level outside 1 to 4 costs and pays the plain amount.
int32_t PlyPlayer::getTraveSuperCoinRate(int32_t superLevel) {
  switch (superLevel) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 5;
    case 4: return 9;
    default: return 1;
  }
}

float PlyPlayer::getTraveSuperRewardRate(int32_t superLevel) {
  switch (superLevel) {
    case 1: return 1.5f;
    case 2: return 2.0f;
    case 3: return 2.5f;
    case 4: return 3.0f;
    default: return 1.0f;
  }
}

// Only journeys in state 1 advance. Their pay is summed over all areas and granted once after the
// loop.
void PlyPlayer::checkTravel(int32_t passTime, DropTotals* finalDropArray) {
  const MasterManager& mm = tables();
  BigInteger totalExp;
  BigInteger totalHerbs;
  for (auto& [id, t] : travel_array) {
    if (t.state != 1) continue;
    const MstTravel* mst = mm.getTravel(t.id);
    if (!mst) {
      // A journey saved to an area the tables no longer have can neither finish nor be
      // ended from the screen: it ends here, unpaid and unrefunded.
      Logger::LogError("travel {0} has no area record: its journey of {1} trips ends", t.id, t.remain_count);
      t.state = 0;
      t.remain_count = 0;
      t.time = 0;
      continue;
    }
    // No trips left (a saved count below zero counts as none).
    if (t.remain_count <= 0) {
      t.state = 0;
      continue;
    }
    t.time = clampInt32(int64_t{t.time} + passTime);
    // A trip of no length never completes.
    if (mst->time <= 0 || t.time < mst->time) continue;
    // With trips of 60 seconds, 50 already passed and a span of 200, the time is 250: four trips
    // are finished and 10 seconds remain. Fewer are counted when fewer are left, so the remaining
    // count cannot fall below zero.
    const int32_t trips = std::min(t.time / mst->time, t.remain_count);
    t.remain_count -= trips;
    t.time = 0;  // the rest of the span is dropped
    const float f = getTraveSuperRewardRate(t.super_level);
    totalExp += CommonUtil::EnhanceMult(getTravelMainValue(mst->reward_exp), f) * trips;
    // Herbs are rounded up per trip, before multiplying: a count of 3 at rate 1.5 gives 5 a trip,
    // so four trips give 20, not 18.
    totalHerbs += BigInteger(static_cast<int64_t>(std::ceil(f * static_cast<float>(mst->reward_count)))) * trips;

    if (trips < t.luck_box_monster) {
      t.luck_box_monster -= trips;
    } else {
      // The same count as for the mountain boxes, in trips: reaching the counter exactly gives one
      // box and sets the full distance again.
      const int64_t e = int64_t{trips} - t.luck_box_monster;
      t.luck_box_count = clampInt32(t.luck_box_count + e / IdleConst::TravelBoxEvery + 1);
      t.luck_box_monster = static_cast<int32_t>(IdleConst::TravelBoxEvery - e % IdleConst::TravelBoxEvery);
    }
    // The journey closes in the same call that pays its last trip, so a new one can be started at
    // once.
    if (t.remain_count == 0) {
      t.time = 0;
      t.state = 0;
    }
  }
  if (totalExp > 0) grantExp(*this, totalExp);
  if (totalHerbs > 0) DropModule::dropOne(*this, 1, ItemId::SpiritHerb, totalHerbs);
  RequestSave();
  if (finalDropArray) {
    (*finalDropArray)[4] = totalExp;
    (*finalDropArray)[5] = totalHerbs;
  }
}

// The whole journey is paid in advance. Three trips at 100 coin on level 3 cost 100 × 3 × 5 =
// 1500.
int PlyPlayer::startTravel(int32_t id, int32_t superLevel, int32_t count) {
  if (id > getLevelGroup()) return 0;
  // A count below one would start an empty trip or, priced negative, pay the player.
  if (count < 1) return 0;
  PlyTravel* t = travel_array.get(id);
  // A running journey must finish or be ended first; otherwise its paid trips would be
  // overwritten.
  if (t && t->state == 1) return 0;
  const MstTravel* mst = tables().getTravel(id);
  if (!mst) return 0;
  const BigInteger cost = mst->cost_coin * count * getTraveSuperCoinRate(superLevel);
  if (coin < cost) {
    GameHooks::showNotice(kNoMoney);
    return 0;
  }
  ConsumeModule::consumeOne(*this, 1, ItemId::Coin, cost);
  // A finished journey's entry is used again, so its unopened boxes and its box counter carry
  // over.
  if (!t) t = &travel_array.insert_or_assign(id, PlyTravel::Create(id));
  t->state = 1;
  t->remain_count = count;
  t->time = 0;
  // Kept in the record because checkTravel pays and endTravel refunds by the level the journey was
  // bought at.
  t->super_level = superLevel;
  RequestSave();
  return 1;
}

// The remaining count drops only when a trip is finished, so the one under way is refunded as
// well. With 3 trips left at 100 coin on level 2, the player gets back 100 × 3 × 3 = 900.
int PlyPlayer::endTravel(int32_t id) {
  if (id > getLevelGroup()) return 0;
  PlyTravel* t = travel_array.get(id);
  if (!t || t->state == 0) return 0;
  const MstTravel* mst = tables().getTravel(id);
  if (!mst) return 0;
  // Only the trips not started are refunded.
  const BigInteger refund = mst->cost_coin * t->remain_count * getTraveSuperCoinRate(t->super_level);
  t->state = 0;
  t->remain_count = 0;
  t->time = 0;
  if (refund > 0) grantCoin(*this, refund);
  RequestSave();
  return 1;
}

int PlyPlayer::openTravelLuckBox(int32_t id) {
  PlyTravel* t = travel_array.get(id);
  if (!t || t->luck_box_count <= 0) return 0;
  const MstTravel* mst = tables().getTravel(id);
  // Without the area's row the herb prize has no amount, so the box stays unopened.
  if (!mst) return 0;
  const int32_t r = CommonUtil::Random(1, 100);
  // The limits are cumulative: 1 to 35 gives diamonds, 36 to 70 herbs, and each further ten one of
  // the three last prizes. An area with a reward count of 3 gives 3 × 80 = 240 herbs.
  if (r <= 35) {
    DropModule::dropOne(*this, 1, ItemId::Diamond, BigInteger(CommonUtil::Random(30, 50)));
  } else if (r <= 70) {
    DropModule::dropOne(*this, 1, ItemId::SpiritHerb, BigInteger(static_cast<int64_t>(mst->reward_count) * 80));
  } else if (r <= 80) {
    DropModule::dropOne(*this, 1, ItemId::FortuneRefresh, BigInteger(CommonUtil::Random(1, 3)));
  } else if (r <= 90) {
    DropModule::dropOne(*this, 1, ItemId::MedicineReroll, BigInteger(CommonUtil::Random(5, 10)));
  } else {
    DropModule::dropOne(*this, 1, ItemId::LotteryTicket, BigInteger(CommonUtil::Random(5, 10)));
  }
  t->luck_box_count -= 1;
  RequestSave();
  return 1;
}

// --- battles for territory: the recharge of attempts ---

BigInteger PlyPlayer::getWarMainValue(const BigInteger& value) const {
  return CommonUtil::EnhanceMult(value, percentFactor(*this, BattleProperty::main_property_4));
}

// Creates the entries startWar depends on and adds the attempts whose waiting time has passed.
void PlyPlayer::checkWar() {
  const int32_t now = CommonUtil::GetCurrentTime();
  bool changed = false;
  for (const MstWar& w : tables().MstWarDict) {
    PlyWar* war = war_array.get(w.id);
    if (!war) {
      war = &war_array.insert_or_assign(w.id, PlyWar::Create(w.id));
      changed = true;
    }
    // A time of 0 means no recharge is running, and the attempts are then held at the limit.
    if (war->last_add_time == 0) {
      war->remain_count = w.limit_count;
      changed = true;
    } else if (w.cd > 0 && now >= int64_t{war->last_add_time} + w.cd) {
      // Only whole waiting times are counted and the clock moves on by just those, so the part
      // already waited is kept. With a wait of 600, a start at 1000 and now 2500, two attempts are
      // added and the clock moves to 2200, with 300 seconds already served.
      const int64_t n = (int64_t{now} - war->last_add_time) / w.cd;
      war->last_add_time = clampInt32(war->last_add_time + n * w.cd);
      war->remain_count = clampInt32(war->remain_count + n);
      changed = true;
      if (war->remain_count >= w.limit_count) {
        war->remain_count = w.limit_count;
        // Stops the clock at the limit, so that no waiting time builds up while the attempts are
        // full.
        war->last_add_time = 0;
      }
    }
  }
  if (changed) RequestSave();
}

// --- battles for territory: one fight ---

int32_t PlyPlayer::getWarWinRate(int32_t offset) {
  if (offset <= -4) return 10000;
  switch (offset) {
    case -3: return 9900;
    case -2: return 9000;
    case -1: return 7500;
    case 0: return 5000;
    case 1: return 2500;
    case 2: return 1000;
    case 3: return 100;
    default: return 0;
  }
}

int PlyPlayer::startWar(int32_t id) {
  const int32_t g = getLevelGroup();
  // From four groups above, the win rate is 0, so such a fight is refused before it costs
  // anything.
  if (int64_t{id} > int64_t{g} + 3) return 0;
  const MstWar* w = tables().getWar(id);
  PlyWar* war = war_array.get(id);
  // The recharge creates the player's entries; none yet means the tick has not run.
  if (!w || !war) return 0;
  if (war->remain_count <= 0) {
    GameHooks::showNotice("次数不足");
    return 0;
  }
  if (coin < w->cost_coin) {
    GameHooks::showNotice(kNoMoney);
    return 0;
  }
  // The coin and the attempt are spent before the roll, whether the fight is won or lost.
  ConsumeModule::consumeOne(*this, 1, ItemId::Coin, w->cost_coin);
  war->remain_count -= 1;
  // The clock starts with the first attempt missing from a full count. When it already runs it is
  // left alone, so a further fight does not put off the attempt being waited for.
  if (war->last_add_time == 0) war->last_add_time = CommonUtil::GetCurrentTime();
  if (CommonUtil::Random() <= getWarWinRate(id - g)) {
    GameHooks::showNotice("争斗胜利！获得奖励！");
    // Both the item count and the experience are raised by the same attribute factor.
    DropModule::dropOne(*this, 1, w->reward_id, getWarMainValue(BigInteger(w->reward_count)));
    grantExp(*this, getWarMainValue(w->reward_exp));
  } else {
    GameHooks::showNotice("争斗失败！");
  }
  // A lost fight counts for the task too.
  doTask(kTaskWar, BigInteger(1));
  RequestSave();
  return 1;
}

}  // namespace qy
