// The hero's permanent upgrade lines: skills, artifacts with their gold affixes and ancient
// weapons and cloths (levelled with their own chips), the flying sword's stars and
// advancement, role stars, role forms and the seven role properties bought with coin.
//
// Sections: chip lines · placing and wearing · gold affixes · sword and role star · forms ·
// role properties · weapon slots.
#include <vector>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

constexpr int32_t kTaskPieceUpgrade = 8;
constexpr int32_t kTaskRoleProperty = 7;
constexpr int32_t kEffectFreeRoleProperty = 11;  // chance per 10000 that a level costs nothing
constexpr int32_t kFirstSlotSkill = 301000;      // ball n's skills: 301000 + n, 302000 + n, ...
constexpr int32_t kWeaponSlots = 6;
constexpr int32_t kRoleProperties = 7;

// The levels that the chips in the bag pay for, taken in one go from level `from`, and the
// chips they take. The chips of a piece are the bag item with the piece's id.
struct ChipLevels {
  int32_t levels = 0;
  BigInteger chips;
};

ChipLevels chipLevels(const PlyPlayer& p, int32_t pieceId, int32_t from) {
  const MasterManager& mm = PlyPlayer::tables();
  const BigInteger have = p.getItemCount(pieceId);
  ChipLevels r;
  while (const MstChipUpgrade* next = mm.getChipUpgrade(from + r.levels + 1)) {
    BigInteger need = r.chips + next->need_chip_count;
    if (have < need) break;
    r.chips = std::move(need);
    ++r.levels;
  }
  return r;
}

// Levels a chip-line piece held in `owned` (a map id -> record with a `level`). Returns the
// record when levels were gained, null when the chips did not reach the next level.
template <class Rec, class MakeFn>
Rec* upgradeByChips(PlyPlayer& p, OrderedMap<int32_t, Rec>& owned, int32_t id, MakeFn make) {
  Rec* cur = owned.get(id);
  const int32_t from = cur ? cur->level : 0;
  const ChipLevels gain = chipLevels(p, id, from);
  if (gain.levels == 0) return nullptr;
  ConsumeModule::consumeOne(p, 1, id, gain.chips);
  if (!cur) cur = &owned.insert_or_assign(id, make());
  cur->level = from + gain.levels;
  p.recalculate(1);
  RequestSave();
  return cur;
}

template <class Rec>
bool owns(const OrderedMap<int32_t, Rec>& owned, int32_t id) {
  const Rec* r = owned.get(id);
  return r && r->level >= 1;
}

// Puts `id` at position `pos`, emptying every other position that held it.
void place(OrderedMap<int32_t, IdValuePair>& wear, int32_t pos, int32_t id) {
  for (auto& [at, pair] : wear) {
    if (pair.value == id) pair.value = 0;
  }
  wear.insert_or_assign(pos, IdValuePair::Create(pos, id));
}

template <class Rec>
int32_t levelSum(const OrderedMap<int32_t, Rec>& owned) {
  int32_t sum = 0;
  for (const auto& [id, r] : owned) sum += r.level;
  return sum;
}

// The material and the coin of one step, in that order, with the step's notices.
Verdict affordable(const PlyPlayer& p, int32_t itemId, int64_t itemCount, int64_t coinCost) {
  if (p.getItemCount(itemId) < itemCount) return Verdict::no("材料不足");
  if (p.coin < coinCost) return Verdict::no("货币不足");
  return Verdict::yes();
}

void pay(PlyPlayer& p, int32_t itemId, int64_t itemCount, int64_t coinCost) {
  ConsumeModule::consumeOne(p, 1, itemId, BigInteger(itemCount));
  ConsumeModule::consumeOne(p, 1, ItemId::Coin, BigInteger(coinCost));
}

void changed(PlyPlayer& p) {
  p.recalculate(1);
  RequestSave();
}

}  // namespace

// --- chip lines ---

int PlyPlayer::skillUpgrade(int32_t id, int needSync) {
  if (!tables().getSkill(id)) return 0;
  if (!upgradeByChips(*this, skill_array, id, [id] { return PlySkill::Create(id); })) return 0;
  doTask(kTaskPieceUpgrade, BigInteger(1));
  refreshRoleSkills();
  if (needSync) GameHooks::syncHeroSkills();
  return 1;
}

int PlyPlayer::skillUpgradeAll() {
  for (const MstSkill& s : tables().MstSkillDict) skillUpgrade(s.id, 0);
  GameHooks::syncHeroSkills();
  return 1;
}

int PlyPlayer::artifactUpgrade(int32_t id, int needSync) {
  if (!tables().getArtifact(id)) return 0;
  if (!upgradeByChips(*this, artifact_array, id, [id] { return PlyArtifact::Create(id, 0); })) return 0;
  if (needSync) GameHooks::syncHeroSkills();
  return 1;
}

int PlyPlayer::artifactUpgradeAll() {
  for (const MstArtifact& a : tables().MstArtifactDict) artifactUpgrade(a.id, 1);
  GameHooks::syncHeroSkills();
  return 1;
}

int PlyPlayer::ancientWeaponUpgrade(int32_t id) {
  if (!tables().getAncientWeapon(id)) return 0;
  if (!upgradeByChips(*this, ancient_weapon_array, id, [id] { return PlyAncientWeapon::Create(id); })) return 0;
  doTask(kTaskPieceUpgrade, BigInteger(1));
  return 1;
}

int PlyPlayer::ancientWeaponUpgradeAll() {
  for (const MstAncientWeapon& w : tables().MstAncientWeaponDict) ancientWeaponUpgrade(w.id);
  return 1;
}

int PlyPlayer::ancientClothUpgrade(int32_t id) {
  if (!tables().getAncientCloth(id)) return 0;
  if (!upgradeByChips(*this, ancient_cloth_array, id, [id] { return PlyAncientCloth::Create(id); })) return 0;
  doTask(kTaskPieceUpgrade, BigInteger(1));
  return 1;
}

int PlyPlayer::ancientClothUpgradeAll() {
  for (const MstAncientCloth& c : tables().MstAncientClothDict) ancientClothUpgrade(c.id);
  return 1;
}

int32_t PlyPlayer::getArtifactLevel() const { return levelSum(artifact_array); }

int32_t PlyPlayer::getAncientEquipLevel() const {
  return levelSum(ancient_weapon_array) + levelSum(ancient_cloth_array);
}

// --- placing and wearing ---

int PlyPlayer::skillWear(int32_t pos, int32_t id) {
  if (!owns(skill_array, id)) return 0;
  place(skill_wear_array, pos, id);
  changed(*this);
  return 1;
}

int PlyPlayer::artifactWear(int32_t pos, int32_t id) {
  if (!owns(artifact_array, id)) return 0;
  place(artifact_wear_array, pos, id);
  changed(*this);
  return 1;
}

int PlyPlayer::ancientWeaponWear(int32_t id) {
  if (!owns(ancient_weapon_array, id) || ancient_weapon_wear_id == id) return 0;
  ancient_weapon_wear_id = id;
  changed(*this);
  return 1;
}

int PlyPlayer::ancientClothWear(int32_t id) {
  if (!owns(ancient_cloth_array, id) || ancient_cloth_wear_id == id) return 0;
  ancient_cloth_wear_id = id;
  changed(*this);
  return 1;
}

// --- gold affixes ---

int PlyPlayer::artifactResetGold(int32_t id) {
  const MasterManager& mm = tables();
  PlyArtifact* art = artifact_array.get(id);
  if (!mm.getArtifact(id) || !art || art->level < 1) return 0;
  if (getItemCount(ItemId::GoldReroll) < 1) {
    GameHooks::showNotice("材料不足");
    return 0;
  }
  ConsumeModule::consumeOne(*this, 1, ItemId::GoldReroll, BigInteger(1));
  std::vector<IdValuePair> golds;
  golds.reserve(mm.MstArtifactGoldDict.size());
  int64_t total = 0;
  for (const MstArtifactGold& g : mm.MstArtifactGoldDict) {
    golds.push_back(IdValuePair::Create(g.id, g.weight));
    total += g.weight;
  }
  // A table without weight takes the stone and changes nothing.
  if (total <= 0) {
    RequestSave();
    return 0;
  }
  // Three independent draws; the same gold may come up in several slots.
  art->gold_id_1 = CommonUtil::randomWeightArray(golds);
  art->gold_id_2 = CommonUtil::randomWeightArray(golds);
  art->gold_id_3 = CommonUtil::randomWeightArray(golds);
  changed(*this);
  return 1;
}

// --- sword and role star ---

Verdict PlyPlayer::canUpgradeSwordLevel() const {
  const MstSwordStar* s = tables().getSwordStar(sword_level + 1);
  if (!s) return Verdict::no();
  return affordable(*this, s->cost_item_id, s->cost_item_count, s->cost_coin);
}

int PlyPlayer::upgradeSwordLevel() {
  if (const Verdict v = canUpgradeSwordLevel(); !v) return refuse(v);
  const MstSwordStar* s = tables().getSwordStar(sword_level + 1);
  pay(*this, s->cost_item_id, s->cost_item_count, s->cost_coin);
  sword_level += 1;
  changed(*this);
  return 1;
}

Verdict PlyPlayer::canUpgradeSwordAdvance() const {
  const MstSwordAdvance* a = tables().getSwordAdvance(sword_advance_level + 1);
  if (!a) return Verdict::no();
  if (sword_level < a->need_sword_level) return Verdict::no("条件不满足");
  return affordable(*this, ItemId::SwordAdvance, a->cost_item_count, a->cost_coin);
}

int PlyPlayer::upgradeSwordAdvance() {
  if (const Verdict v = canUpgradeSwordAdvance(); !v) return refuse(v);
  const MstSwordAdvance* a = tables().getSwordAdvance(sword_advance_level + 1);
  pay(*this, ItemId::SwordAdvance, a->cost_item_count, a->cost_coin);
  sword_advance_level += 1;
  changed(*this);
  return 1;
}

Verdict PlyPlayer::canUpgradeRoleStar() const {
  const MstRoleStar* r = tables().getRoleStar(role_star_level + 1);
  if (!r) return Verdict::no();
  if (level < r->need_level) return Verdict::no("条件不满足");
  return affordable(*this, ItemId::RoleStar, r->cost_item_count, r->cost_coin);
}

int PlyPlayer::upgradeRoleStar() {
  if (const Verdict v = canUpgradeRoleStar(); !v) return refuse(v);
  const MstRoleStar* r = tables().getRoleStar(role_star_level + 1);
  pay(*this, ItemId::RoleStar, r->cost_item_count, r->cost_coin);
  role_star_level += 1;
  changed(*this);
  return 1;
}

// --- forms ---

Verdict PlyPlayer::canUnlockRoleForm(int32_t id) const {
  if (role_form_array.contains(id)) return Verdict::no();
  const MstRoleForm* f = tables().getRoleForm(id);
  if (!f) return Verdict::no("已达最大等级");
  if (level < f->need_level) return Verdict::no("境界不足");
  // Coin is checked before the material here.
  if (coin < f->cost_coin) return Verdict::no("货币不足");
  if (getItemCount(ItemId::RoleForm) < f->cost_item) return Verdict::no("材料不足");
  return Verdict::yes();
}

int PlyPlayer::unlockRoleForm(int32_t id) {
  if (const Verdict v = canUnlockRoleForm(id); !v) return refuse(v);
  const MstRoleForm* f = tables().getRoleForm(id);
  pay(*this, ItemId::RoleForm, f->cost_item, f->cost_coin);
  role_form_array.insert_or_assign(id, PlyRoleForm::Create(id));
  RequestSave();
  return 1;
}

int PlyPlayer::useRoleForm(int32_t id) {
  if (!role_form_array.contains(id)) return 0;
  role_form_id = id;
  changed(*this);
  return 1;
}

int PlyPlayer::removeRoleForm() {
  role_form_id = 0;
  changed(*this);
  return 1;
}

// --- role properties ---

namespace {
// Whether role property `type` is one of the seven and open: some open only once a skill
// reaches a level (the screen shows the lock).
Verdict rolePropertyOpen(const PlyPlayer& p, int32_t type) {
  if (type < 1 || type > kRoleProperties) return Verdict::no();
  if (const auto* need = PlyPlayer::tables().getRolePropertyLimit(type); need && need->first != 0) {
    const PlySkill* skill = p.skill_array.get(need->first);
    if ((skill ? skill->level : 0) < need->second) return Verdict::no("条件不满足");
  }
  return Verdict::yes();
}

// The price of the level after `level` of role property `type`; 0 when that level is beyond
// the property's maximum (no price or no value for it).
BigInteger rolePropertyPrice(int32_t type, int32_t level) {
  const MstRoleProperty* next = PlyPlayer::tables().getRoleProperty(level + 1);
  if (!next) return BigInteger(0);
  const auto price = next->coinArray.find(type);
  const auto value = next->valueArray.find(type);
  if (price == next->coinArray.end() || value == next->valueArray.end() || value->second == 0) return BigInteger(0);
  return BigInteger(price->second);
}
}  // namespace

Verdict PlyPlayer::canUpgradeRoleProperty(int32_t type) const {
  if (const Verdict v = rolePropertyOpen(*this, type); !v) return v;
  const int32_t* lv = role_property_level_array.get(type);
  const BigInteger price = rolePropertyPrice(type, lv && *lv > 0 ? *lv : 0);
  if (price <= 0) return Verdict::no();
  // A lucky level may come free, but the price is what the player must be ready to pay.
  if (coin < price) return Verdict::no("货币不足");
  return Verdict::yes();
}

int PlyPlayer::upgradeRoleProperty(int32_t type, int32_t count) {
  if (const Verdict v = rolePropertyOpen(*this, type); !v) return refuse(v);
  const MasterManager& mm = tables();
  int32_t& lv = role_property_level_array[type];
  if (lv < 0) lv = 0;  // a damaged save: the property starts again from its first level
  const int32_t from = lv;
  int32_t to = from;
  BigInteger total;
  const int32_t freeChance = getArtifactValue(kEffectFreeRoleProperty);
  for (int32_t k = 0; k < count; ++k) {
    const MstRoleProperty* next = mm.getRoleProperty(to + 1);
    if (!next) break;
    // A level without a price or a value for this property is beyond its maximum.
    const auto price = next->coinArray.find(type);
    const auto value = next->valueArray.find(type);
    if (price == next->coinArray.end() || price->second == 0 || value == next->valueArray.end() ||
        value->second == 0) {
      break;
    }
    const BigInteger cost = CommonUtil::Random() < freeChance ? BigInteger(0) : price->second;
    if (coin < total + cost) {
      GameHooks::showNotice("货币不足");
      break;
    }
    total += cost;
    ++to;
  }
  if (to == from) return 0;
  ConsumeModule::consumeOne(*this, 1, ItemId::Coin, total);
  lv = to;
  recalculate(1);
  // The task counts the levels asked for, not those gained.
  doTask(kTaskRoleProperty, BigInteger(count));
  RequestSave();
  return 1;
}

// --- weapon slots ---

// Weapon slot n is ball n: its skills are 301000 + n, 302000 + n, 303000 + n, each tier
// stronger and quicker than the one before. The slot fires the highest tier the player owns,
// so that learning a ball's better skill changes the fight as its record promises.
void PlyPlayer::refreshRoleSkills() {
  for (int32_t slot = 1; slot <= kWeaponSlots; ++slot) role_skill_array.insert_or_assign(slot, 0);
  for (const auto& [id, skill] : skill_array) {
    if (id <= kFirstSlotSkill || skill.level <= 0) continue;
    const int32_t slot = id % 1000;
    if (slot < 1 || slot > kWeaponSlots) continue;
    int32_t& fired = *role_skill_array.get(slot);
    if (id > fired) fired = id;
  }
}

}  // namespace qy
