// Equipment: generating pieces from the drop tables, the bag and its limit, the sell rules per
// quality, wearing one piece per type, enhancing with stones, washing advance affixes and
// selling for stones.
//
// Sections: rolls · generation and drops · selling and sell rules · the bag · wearing ·
// enhancing and washing · names and prices · loaded ids.
#include <algorithm>
#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

constexpr const char* kShortNotice = "材料不足";
constexpr const char* kLockedNotice = "已加锁，无法操作";
constexpr const char* kBagFullNotice = "装备背包已满，放不下的装备已自动出售";

// A roll out of 10000 inside the fifth of the scale that a quality owns: quality 1 rolls
// 1..2000, quality 5 8001..10000. `low` is 1999 at generation and 2000 when washing.
int32_t qualityRoll(int32_t quality, int32_t low) { return CommonUtil::Random(quality * 2000 - low, quality * 2000); }

// ceil(roll / 10000 * (high - low) + low) in single precision.
int64_t scaled(int32_t roll, int32_t low, int32_t high) {
  // The roll picks a point between the two ends of the range and the result is rounded up. For
  // example, a roll of 5000 on 100..201 gives 0.5 * 101 + 100 = 150.5, stored as 151, and a roll
  // of 10000 reaches the upper end.
  const float v = static_cast<float>(roll) / 10000.0f * static_cast<float>(high - low) + static_cast<float>(low);
  return static_cast<int64_t>(std::ceil(v));
}

struct Affix {
  int64_t value = 0;
  int32_t group = 0;
};

// The value and the group of an affix word at a level, each with its own roll; 0s when the
// word has no range at that level.
Affix rollAffix(int32_t wordId, int32_t level, int32_t quality, int32_t groupQuality) {
  const MstEquipProperty* p = PlyPlayer::tables().getEquipProperty(wordId, level);
  if (!p) return {};
  Affix a;
  // The value uses the piece's own quality while the group uses the separately drawn group
  // quality, so a piece of quality 5 can still carry a low group.
  a.value = scaled(qualityRoll(quality, 1999), p->property_value1, p->property_value2);
  a.group = static_cast<int32_t>(scaled(qualityRoll(groupQuality, 1999), p->group_rate_value1, p->group_rate_value2));
  return a;
}

// Stones spent on the levels 1..u of a piece, read from the band that holds u.
int64_t stonesSpent(int32_t u) {
  if (u <= 0) return 0;
  const MstEquipUpgrade* e = PlyPlayer::tables().getEquipUpgrade(u);
  if (!e || u < e->min_level) return 0;
  // k is the number of levels taken inside this band, and base_total_cost covers the bands before
  // it. The rest is the closed sum of levelCost over those k levels: with base_cost 10, add_cost 2
  // and k = 3 it is 3 * (20 + 2 * 4) / 2 = 42, the same as 12 + 14 + 16. Change both formulas
  // together, or the refund on selling no longer matches what was paid.
  const int64_t k = u - e->min_level + 1;
  return e->base_total_cost + k * (2 * int64_t{e->base_cost} + int64_t{e->add_cost} * (k + 1)) / 2;
}

// The cost of enhancing to level v inside its band.
int64_t levelCost(const MstEquipUpgrade& band, int32_t v) {
  // The first level of a band already carries one add_cost: base_cost 10 and add_cost 2 give 12 at
  // min_level and 14 one level later. A level below min_level is priced like min_level.
  return band.base_cost + int64_t{band.add_cost} * (std::max(v - band.min_level, 0) + 1);
}

// The piece for an operation the lock forbids; null when it is missing or locked (with the
// lock's notice).
PlyEquip* unlockedPiece(PlyPlayer& p, int64_t id) {
  PlyEquip* e = p.getEquip(id);
  if (e && e->is_lock == 1) {
    GameHooks::showNotice(kLockedNotice);
    return nullptr;
  }
  return e;
}

}  // namespace

// ---------------------------------------------------------------- generation and drops

std::vector<PlyEquip> PlyPlayer::randomEquip(int32_t equipConfigId, const BigInteger& count) {
  // The pieces are only built and returned here; placing them in the bag or selling them is left
  // to the caller, as dropEquip does. An unknown drop id or a count of zero or less gives an empty
  // list.
  const MasterManager& mm = tables();
  std::vector<PlyEquip> out;
  const MstEquipDrop* drop = mm.getEquipDrop(equipConfigId);
  if (!drop) return out;
  for (int64_t made = 0; count > made; ++made) {
    PlyEquip e = PlyEquip::Create(generateId());
    const int32_t level = equip_level;
    e.level = level;
    e.type = drop->equip_type.empty()
                 ? 0
                 : drop->equip_type[static_cast<size_t>(
                       CommonUtil::RandomListIndex(static_cast<int32_t>(drop->equip_type.size())))];
    e.quality = CommonUtil::Random(1, 5);
    e.model_id = mm.getRandomEquipModel(e.type);
    e.img_id = mm.getRandomEquipModel(e.type);
    e.first_name_id = mm.getRandomEquipFirstName(e.quality);
    const int32_t group = CommonUtil::randomWeightArray(drop->group_quality_pool);

    e.base_word_id = MasterManager::getBaseWordIdByType(e.type);
    // Without a range for the base word at this level the base affix stays 0 and the extra words
    // are skipped, but the advance affixes further down are still rolled.
    const bool hasBase = mm.getEquipProperty(e.base_word_id, level) != nullptr;
    const Affix base = rollAffix(e.base_word_id, level, e.quality, group);
    e.base_word_value = base.value;
    e.base_word_group = base.group;

    if (const MstEquipBase* b = mm.getEquipBase(level, e.quality)) {
      if (hasBase) {
        // A draw of 1 fills the first extra word and 2 or more fills both. The two words come from
        // the same pool independently, so they may be the same word.
        const int32_t n = CommonUtil::randomWeightArray(b->word_count_array);
        if (n >= 1) {
          e.extra_word_id_1 = CommonUtil::randomWeightArray(b->word_type_array);
          const Affix a = rollAffix(e.extra_word_id_1, level, e.quality, group);
          e.extra_word_value_1 = a.value;
          e.extra_word_group_1 = a.group;
        }
        if (n >= 2) {
          e.extra_word_id_2 = CommonUtil::randomWeightArray(b->word_type_array);
          const Affix a = rollAffix(e.extra_word_id_2, level, e.quality, group);
          e.extra_word_value_2 = a.value;
          e.extra_word_group_2 = a.group;
        }
      }
      // A piece gets as many advance affixes as its quality, so quality 4 has four entries. A word
      // without a range at this level still takes its entry with value 0, which keeps the
      // positions that equipWash addresses.
      for (int32_t k = 0; k < e.quality; ++k) {
        const int32_t word = CommonUtil::randomWeightArray(b->advance_word_array);
        const MstEquipProperty* p = mm.getEquipProperty(word, level);
        const int64_t value = p ? scaled(qualityRoll(e.quality, 1999), p->property_value1, p->property_value2) : 0;
        e.advance_property_array.push_back(IdValuePairLong::Create(word, value));
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

// The sell rule is applied before the bag limit, so a piece sold by rule takes no room and raises
// no notice. With 99 pieces counted, a limit of 100 and three drops to keep, the first goes into
// the bag, the other two are sold and one notice is shown.
void PlyPlayer::dropEquip(int32_t equipConfigId, const BigInteger& count) {
  std::vector<PlyEquip> made = randomEquip(equipConfigId, count);
  std::vector<PlyEquip> sell;
  int32_t c = getEquipCount();
  bool overflow = false;
  for (PlyEquip& e : made) {
    if (getBagRule(e.quality) == 1) {
      sell.push_back(std::move(e));
    } else if (c < getEquipBagLimit()) {
      addEquip(e);
      ++c;
    } else {
      overflow = true;
      sell.push_back(std::move(e));
    }
  }
  if (overflow) GameHooks::showNotice(kBagFullNotice);
  sellEquip(sell);
  // The history counts the pieces asked for, including those sold at once.
  history_equip_count += count.toInt32();
}

// ---------------------------------------------------------------- selling and sell rules

int PlyPlayer::sellEquip(const std::vector<PlyEquip>& equipArray) {
  // This only pays: the stones of the whole list are added up and dropped once, and nothing is
  // taken from the bag. Callers pass pieces that never entered it or were already removed.
  int64_t s = 0;
  for (const PlyEquip& e : equipArray) s += getEquipSellStones(e);
  if (s > 0) DropModule::dropOne(*this, 1, ItemId::EnhanceStone, BigInteger(s));
  return 1;
}

int PlyPlayer::sellPlayerEquip(const std::vector<int64_t>& equipIdArray) {
  std::vector<PlyEquip> sold;
  for (int64_t id : equipIdArray) {
    const PlyEquip* e = getEquip(id);
    if (!e) continue;
    // The piece is copied before removal because e points into the player's own map. An id listed
    // twice is paid once, since the second lookup finds nothing.
    sold.push_back(*e);
    removeEquip(id);
  }
  sellEquip(sold);
  RequestSave();
  return 1;
}

int PlyPlayer::sellPlayerEquip(int64_t equipId) { return sellPlayerEquip(std::vector<int64_t>{equipId}); }

int PlyPlayer::sellAllEquipByRule() {
  // The ids are collected first because sellPlayerEquip erases from equip_array, which must not
  // happen while it is being walked. Only the bag is searched, so worn pieces are left alone.
  std::vector<int64_t> ids;
  for (const auto& [id, e] : equip_array) {
    if (e.is_lock == 0 && getBagRule(e.quality) == 1) ids.push_back(id);
  }
  return sellPlayerEquip(ids);
}

// Rule 1 means sell, and a quality without an entry reads as 0, which keeps the piece.
int32_t PlyPlayer::getBagRule(int32_t quality) const {
  const IdValuePair* r = bag_rule_array.get(quality);
  return r ? r->value : 0;
}

int PlyPlayer::setBagRule(int32_t quality, int32_t isOpen) {
  // The new rule acts on later drops; pieces already in the bag stay until sellAllEquipByRule
  // runs.
  bag_rule_array.insert_or_assign(quality, IdValuePair::Create(quality, isOpen));
  RequestSave();
  return 1;
}

// ---------------------------------------------------------------- the bag

OrderedMap<int32_t, int32_t> PlyPlayer::getEquipCountArray() const {
  OrderedMap<int32_t, int32_t> counts;
  for (const auto& [id, e] : equip_array) counts[e.type] += 1;
  return counts;
}

void PlyPlayer::addEquip(const PlyEquip& equip) { equip_array.insert_or_assign(equip.id, equip); }

// Searches the bag first and then the worn pieces, which are keyed by type and so have to be
// scanned for the id. The pointer refers to the stored piece: changes through it are lasting, and
// it must not be used after that piece is removed.
PlyEquip* PlyPlayer::getEquip(int64_t id) {
  if (PlyEquip* e = equip_array.get(id)) return e;
  for (auto& [type, e] : wear_equip_array) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

// The cast only shares the lookup, which changes nothing itself.
const PlyEquip* PlyPlayer::getEquip(int64_t id) const { return const_cast<PlyPlayer*>(this)->getEquip(id); }

void PlyPlayer::removeEquip(int64_t id) {
  if (equip_array.erase(id)) return;
  for (const auto& [type, e] : wear_equip_array) {
    if (e.id == id) {
      wear_equip_array.erase(type);
      // Only losing a worn piece triggers a recalculation. The return must follow the erase,
      // because the loop cannot go on over a map that has just changed.
      recalculate(1);
      return;
    }
  }
}

bool PlyPlayer::isEquipInWear(int64_t id) const {
  for (const auto& [type, e] : wear_equip_array) {
    if (e.id == id) return true;
  }
  return false;
}

void PlyPlayer::lockEquip(int64_t id, int32_t isLock) {
  PlyEquip* e = getEquip(id);
  if (!e) return;
  e->is_lock = isLock;
  RequestSave();
}

// ---------------------------------------------------------------- wearing

int PlyPlayer::equipWear(int64_t id) {
  const PlyEquip* inBag = equip_array.get(id);
  if (!inBag) return 0;
  // The copy is needed because the erase below destroys what inBag points to. The bag loses one
  // piece and gains at most one, so a swap does not make it grow.
  PlyEquip piece = *inBag;
  equip_array.erase(id);
  // The piece worn before goes back to the bag even when the bag is full.
  if (const PlyEquip* old = wear_equip_array.get(piece.type)) addEquip(*old);
  wear_equip_array.insert_or_assign(piece.type, std::move(piece));
  recalculate(1);
  RequestSave();
  return 1;
}

int PlyPlayer::equipTakeOff(int32_t type) {
  const PlyEquip* worn = wear_equip_array.get(type);
  if (!worn) return 0;
  // The worn piece is copied into the bag before its slot is erased, since worn points into that
  // slot. The bag limit is not consulted here.
  addEquip(*worn);
  wear_equip_array.erase(type);
  recalculate(1);
  RequestSave();
  return 1;
}

// ---------------------------------------------------------------- enhancing and washing

int PlyPlayer::equipUpgrade(int64_t id) {
  PlyEquip* e = getEquip(id);
  if (!e) return 0;
  // The price and the band belong to the level being bought, not the current one. No band for it
  // means the piece cannot go higher.
  const int32_t v = e->upgrade_level + 1;
  const MstEquipUpgrade* band = tables().getEquipUpgrade(v);
  if (!band) return 0;
  const BigInteger cost(levelCost(*band, v));
  if (getItemCount(band->cost_item_id) < cost) {
    GameHooks::showNotice(kShortNotice);
    return 0;
  }
  ConsumeModule::consumeOne(*this, 1, band->cost_item_id, cost);
  e->upgrade_level = v;
  recalculate(1);
  RequestSave();
  return 1;
}

int PlyPlayer::equipUpgradeAll(int64_t id) {
  const MasterManager& mm = tables();
  PlyEquip* e = unlockedPiece(*this, id);
  if (!e) return 0;
  // The starting level is kept so that the end of the method can tell whether anything was bought.
  const int32_t u = e->upgrade_level;
  const MstEquipUpgrade* first = mm.getEquipUpgrade(u + 1);
  if (!first) return 0;
  // Both payments below use the first band's item, while the counts are checked against each
  // band's own cost_item_id, so the bands must share one cost item.
  const int32_t item = first->cost_item_id;
  // The cost to finish the first band.
  int64_t r = ((int64_t{u} + first->max_level + 2 - first->min_level) * first->add_cost + 2 * int64_t{first->base_cost}) *
              (first->max_level - u) / 2;
  int32_t v = u + 1;
  // The comparison is strict: with exactly r stones this block is skipped and the level loop below
  // does the buying.
  if (getItemCount(ItemId::EnhanceStone) > r) {
    // Whole bands at once while the stones cover them.
    int32_t reached = first->max_level;
    for (int32_t i = first->id + 1;; ++i) {
      const MstEquipUpgrade* band = mm.getEquipUpgradeById(i);
      const MstEquipUpgrade* next = mm.getEquipUpgradeById(i + 1);
      if (!band || !next) break;
      // The price of a whole band is the difference of two running totals: totals of 100 and 300
      // make this band cost 200. The last band has no successor to subtract from, so it is left to
      // the level loop.
      const int64_t cost = int64_t{next->base_total_cost} - band->base_total_cost;
      if (getItemCount(next->cost_item_id) < BigInteger(r + cost)) break;
      r += cost;
      reached = band->max_level;
    }
    // Paying here, before the level loop, lets that loop's getItemCount see only the stones that
    // remain.
    ConsumeModule::consumeOne(*this, 1, item, BigInteger(r));
    e->upgrade_level = reached;
    v = reached + 1;
  }
  // Then level by level.
  int64_t s = 0;
  // Nothing is paid inside the loop, so each check covers the sum so far plus the next level. With
  // 30 stones left and levels costing 12, 14 and 16, two are bought for 26 and the third stops the
  // loop, as 42 exceeds 30.
  while (const MstEquipUpgrade* band = mm.getEquipUpgrade(v)) {
    const int64_t c = levelCost(*band, v);
    if (getItemCount(band->cost_item_id) < BigInteger(s + c)) break;
    s += c;
    ++v;
  }
  ConsumeModule::consumeOne(*this, 1, item, BigInteger(s));
  // v is the first level not bought, so the piece ends one below it; with no purchase at all that
  // is the starting level again.
  e->upgrade_level = v - 1;
  // Short of stones is news only when not one level was bought: a run that raised the piece
  // and stopped where the stones ran out did what it was asked.
  if (e->upgrade_level == u) GameHooks::showNotice(kShortNotice);
  recalculate(1);
  RequestSave();
  return 1;
}

int PlyPlayer::equipWash(int64_t id, int32_t pos) {
  const MasterManager& mm = tables();
  PlyEquip* e = unlockedPiece(*this, id);
  if (!e) return 0;
  const MstEquipBase* b = mm.getEquipBase(e->level, e->quality);
  if (!b || pos < 1 || pos > static_cast<int32_t>(e->advance_property_array.size())) return 0;
  // The position, counted from 1, is also the price: washing the third affix costs 3 stones.
  const BigInteger cost(pos);
  if (getItemCount(ItemId::WashStone) < cost) {
    GameHooks::showNotice(kShortNotice);
    return 0;
  }
  ConsumeModule::consumeOne(*this, 1, ItemId::WashStone, cost);
  // Both the word and its value are drawn anew, from the tables for the piece's own level rather
  // than the player's current equip_level. The same word may come up again.
  const int32_t word = CommonUtil::randomWeightArray(b->advance_word_array);
  const MstEquipProperty* p = mm.getEquipProperty(word, e->level);
  const int64_t value = p ? scaled(qualityRoll(e->quality, 2000), p->property_value1, p->property_value2) : 0;
  e->advance_property_array[static_cast<size_t>(pos - 1)] = IdValuePairLong::Create(word, value);
  recalculate(1);
  RequestSave();
  return 1;
}

// ---------------------------------------------------------------- names and prices

std::string PlyPlayer::getEquipName(const PlyEquip& equip) {
  const MasterManager& mm = tables();
  std::string name;
  // An id missing from its table adds nothing, so the name may be only one half or empty.
  if (const MstEquipFirstName* f = mm.getEquipFirstName(equip.first_name_id)) name += f->first_name;
  if (const MstEquipModel* m = mm.getEquipModel(equip.model_id)) name += m->equip_name;
  return name;
}

int64_t PlyPlayer::getEquipSellStones(const PlyEquip& equip) {
  int64_t s = 0;
  // sell_coin is paid out by sellEquip as enhance stones, together with the stones spent on
  // upgrades: a sell_coin of 5 and 42 stones spent give 47.
  if (const MstEquipBase* b = tables().getEquipBase(equip.level, equip.quality)) s += b->sell_coin;
  return s + stonesSpent(equip.upgrade_level);
}

IdValuePairLong PlyPlayer::getEquipUpgradeCost(const PlyEquip& equip) {
  // Quotes the same price that equipUpgrade charges for the next level; a default pair is returned
  // when there is no next level.
  const int32_t v = equip.upgrade_level + 1;
  const MstEquipUpgrade* band = tables().getEquipUpgrade(v);
  if (!band) return {};
  return IdValuePairLong::Create(band->cost_item_id, levelCost(*band, v));
}

// ---------------------------------------------------------------- loaded ids

void PlyPlayer::repairEquipIds(std::vector<PlyEquip> displaced) {
  // The highest id is sought over the bag, the worn pieces and the displaced ones, and record_id
  // is moved past it before generateId is called below. For example, a record_id of 40 with a
  // highest id of 57 becomes 58.
  int64_t top = 0;
  for (const auto& [id, e] : equip_array) top = std::max(top, e.id);
  for (const auto& [type, e] : wear_equip_array) top = std::max(top, e.id);
  for (const PlyEquip& e : displaced) top = std::max(top, e.id);
  if (record_id <= top) {
    Logger::LogError("load save: record_id {0} is not past the equipment id {1}; moved on", record_id, top);
    record_id = top + 1;
  }
  // A bag piece carrying a worn piece's id would hide it from getEquip: it is displaced too.
  for (const auto& [type, e] : wear_equip_array) {
    if (PlyEquip* same = equip_array.get(e.id)) {
      Logger::LogError("load save: equipment id {0} is both worn and in the bag", e.id);
      // The worn piece keeps its id and the bag piece gives way. It is moved out before the erase,
      // which would otherwise destroy it.
      displaced.push_back(std::move(*same));
      equip_array.erase(e.id);
    }
  }
  for (PlyEquip& e : displaced) {
    // A displaced piece keeps its id if that is free. Each one is added before the next is
    // checked, so of two displaced pieces sharing a free id the first keeps it and the second gets
    // a new one. Without the check addEquip would overwrite the bag piece with that id.
    if (equip_array.contains(e.id) || isEquipInWear(e.id)) {
      const int64_t old = e.id;
      e.id = generateId();
      Logger::LogError("load save: equipment id {0} was taken; the piece is kept as {1}", old, e.id);
    }
    addEquip(e);
  }
}

}  // namespace qy
