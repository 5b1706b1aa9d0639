// What the growth lines add to the attribute table: learned talents, owned skills, ancient
// weapons and cloths, the flying sword's star and advancement, role stars, the worn role form
// and the role-property levels. Each line has its own function below; every value comes from
// the line's master records, flat or rate by the record's kind (1 flat, any other a rate per
// 10000 on the flat total of the same attribute), so every upgrade a player pays for shows in
// the attributes, the battle point and the fight.
#include <algorithm>

#include "core/Property.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

constexpr int32_t kFlat = 1;
constexpr int32_t kRate = 2;

using Values = OrderedMap<int32_t, BigInteger>;

// The row of a saved step, or the last row below it when the step is past the table.
template <class R>
const R* rowAt(const MasterTable<R>& table, int32_t step) {
  if (step <= 0) return nullptr;
  if (const R* r = table.get(step)) return r;
  const R* best = nullptr;
  for (const R& r : table) {
    if (r.id > 0 && r.id <= step && (!best || r.id > best->id)) best = &r;
  }
  return best;
}

void addTriple(const MstProperty& p, const BigInteger& times, Values& flat, Values& rate) {
  if (p.id < BattleProperty::min || p.id > BattleProperty::max) return;
  PlyPlayer::addPropertyToVal(p.type, p.id, p.value * times, flat, rate);
}

// Each talent level adds its record's triple once more.
void addTalents(const PlyPlayer& p, Values& flat, Values& rate) {
  const MasterManager& mm = PlyPlayer::tables();
  for (const auto& [id, t] : p.talent_array) {
    const MstTalent* mst = mm.getTalent(t.id);
    if (!mst) continue;
    const int32_t lv = growth::talentLevel(*mst, t.level);
    if (lv > 0) addTriple(mst->property, BigInteger(lv), flat, rate);
  }
}

// Every owned skill raises attack by its rate (the skill screen's total).
void addSkills(const PlyPlayer& p, Values& flat, Values& rate) {
  const MasterManager& mm = PlyPlayer::tables();
  for (const auto& [id, s] : p.skill_array) {
    const MstSkill* mst = mm.getSkill(s.id);
    if (!mst) continue;
    const int64_t r = growth::skillRate(*mst, s.level);
    if (r != 0) PlyPlayer::addPropertyToVal(kRate, BattleProperty::attack_point, BigInteger(r), flat, rate);
  }
}

// Ancient weapons raise attack, ancient cloths health: each owned piece by its normal bonus,
// the worn one by its wear bonus as well.
template <class Owned, class Lookup>
void addAncientLine(const Owned& owned, int32_t wornId, int32_t attribute, Lookup lookup, Values& flat,
                    Values& rate) {
  for (const auto& [id, piece] : owned) {
    const MstAncientGear* mst = lookup(piece.id);
    if (!mst) continue;
    int64_t r = growth::ancientNormalRate(*mst, piece.level);
    if (piece.id == wornId) r += growth::ancientWearRate(*mst, piece.level);
    if (r != 0) PlyPlayer::addPropertyToVal(kRate, attribute, BigInteger(r), flat, rate);
  }
}

void addAncientGear(const PlyPlayer& p, Values& flat, Values& rate) {
  const MasterManager& mm = PlyPlayer::tables();
  addAncientLine(p.ancient_weapon_array, p.ancient_weapon_wear_id, BattleProperty::attack_point,
                 [&mm](int32_t id) { return mm.getAncientWeapon(id); }, flat, rate);
  addAncientLine(p.ancient_cloth_array, p.ancient_cloth_wear_id, BattleProperty::health_point,
                 [&mm](int32_t id) { return mm.getAncientCloth(id); }, flat, rate);
}

// The sword's star row holds the sword's values at that level; the advancement row its bonus
// at that tier.
void addSword(const PlyPlayer& p, Values& flat, Values& rate) {
  if (const MstSwordStar* s = growth::swordStarAt(p.sword_level)) {
    PlyPlayer::addPropertyToVal(kFlat, BattleProperty::health_point, BigInteger(s->health_point), flat, rate);
    PlyPlayer::addPropertyToVal(kFlat, BattleProperty::attack_point, BigInteger(s->attack_point), flat, rate);
    PlyPlayer::addPropertyToVal(kFlat, BattleProperty::armor_point, BigInteger(s->armor_point), flat, rate);
  }
  if (const MstSwordAdvance* a = growth::swordAdvanceAt(p.sword_advance_level)) {
    addTriple(a->property, BigInteger(1), flat, rate);
  }
}

// Every star reached adds its own row's triple: the stars take turns on different attributes.
void addRoleStars(const PlyPlayer& p, Values& flat, Values& rate) {
  for (const MstRoleStar& r : PlyPlayer::tables().MstRoleStarDict) {
    if (r.id >= 1 && r.id <= p.role_star_level) addTriple(r.property, BigInteger(1), flat, rate);
  }
}

// Only the worn form counts; an unlocked form in the wardrobe adds nothing.
void addRoleForm(const PlyPlayer& p, Values& flat, Values& rate) {
  if (p.role_form_id == 0 || !p.role_form_array.contains(p.role_form_id)) return;
  const MstRoleForm* f = PlyPlayer::tables().getRoleForm(p.role_form_id);
  if (!f) return;
  for (const MstProperty* triple : {&f->property1, &f->property2, &f->property3}) {
    addTriple(*triple, BigInteger(1), flat, rate);
  }
}

// A role property's row holds its value at that level, added flat to its attribute.
void addRoleProperties(const PlyPlayer& p, Values& flat, Values& rate) {
  for (const auto& [type, lv] : p.role_property_level_array) {
    const int32_t attribute = growth::rolePropertyAttribute(type);
    const MstRoleProperty* row = growth::rolePropertyAt(lv);
    if (attribute == 0 || !row) continue;
    const auto value = row->valueArray.find(type);
    if (value != row->valueArray.end()) PlyPlayer::addPropertyToVal(kFlat, attribute, value->second, flat, rate);
  }
}

}  // namespace

namespace growth {

int32_t chipLevelCap() {
  int32_t cap = 0;
  for (const MstChipUpgrade& c : PlyPlayer::tables().MstChipUpgradeDict) cap = std::max(cap, c.id);
  return cap;
}

int32_t chipLevel(int32_t saved) {
  if (saved <= 0) return 0;
  const int32_t cap = chipLevelCap();
  return cap > 0 ? std::min(saved, cap) : saved;
}

int32_t talentLevel(const MstTalent& talent, int32_t saved) {
  return std::clamp(saved, 0, std::max(talent.level_limit, 0));
}

int64_t skillRate(const MstSkill& skill, int32_t level) {
  const int32_t lv = chipLevel(level);
  if (lv < 1) return 0;
  return int64_t{skill.normal_rate} + int64_t{skill.normal_level_rate} * (lv - 1);
}

int64_t ancientNormalRate(const MstAncientGear& gear, int32_t level) {
  const int32_t lv = chipLevel(level);
  if (lv < 1) return 0;
  return int64_t{gear.normal_rate} + int64_t{gear.normal_level_rate} * (lv - 1);
}

int64_t ancientWearRate(const MstAncientGear& gear, int32_t level) {
  const int32_t lv = chipLevel(level);
  if (lv < 1) return 0;
  return int64_t{gear.wear_rate} + int64_t{gear.wear_level_rate} * (lv - 1);
}

const MstSwordStar* swordStarAt(int32_t level) { return rowAt(PlyPlayer::tables().MstSwordStarDict, level); }
SwordStarWeapon swordStarWeapon(int32_t level) {
  SwordStarWeapon w;
  const MstSwordStar* s = swordStarAt(level);
  if (!s) return w;
  constexpr int64_t kMax = SwordStarWeapon::kSwordExtraMax;
  w.damageRate = std::max<int64_t>(s->sword_attack_rate, 0);
  w.speedPercent = std::max<int64_t>(s->sword_speed, 0);
  w.extraStrikes = static_cast<int32_t>(std::clamp<int64_t>(s->sword_attack_count, 0, kMax));
  w.extraSwords = static_cast<int32_t>(std::clamp<int64_t>(s->sword_count, 0, kMax));
  return w;
}

const MstSwordAdvance* swordAdvanceAt(int32_t tier) {
  return rowAt(PlyPlayer::tables().MstSwordAdvanceDict, tier);
}
const MstRoleProperty* rolePropertyAt(int32_t level) {
  return rowAt(PlyPlayer::tables().MstRolePropertyDict, level);
}

int32_t rolePropertyAttribute(int32_t type) {
  // Attack, health, attack speed, critical rate, critical damage, final damage, coin income.
  static constexpr int32_t kAttribute[] = {0,
                                           BattleProperty::attack_point,
                                           BattleProperty::health_point,
                                           BattleProperty::attack_speed,
                                           BattleProperty::critical_rate,
                                           BattleProperty::critical_damage,
                                           BattleProperty::final_damage,
                                           BattleProperty::coin_rate};
  return type >= 1 && type <= 7 ? kAttribute[type] : 0;
}

}  // namespace growth

void PlyPlayer::addGrowthProperties(OrderedMap<int32_t, BigInteger>& flat, OrderedMap<int32_t, BigInteger>& rate) const {
  addTalents(*this, flat, rate);
  addSkills(*this, flat, rate);
  addAncientGear(*this, flat, rate);
  addSword(*this, flat, rate);
  addRoleStars(*this, flat, rate);
  addRoleForm(*this, flat, rate);
  addRoleProperties(*this, flat, rate);
}

}  // namespace qy
