// The derived attribute table and the battle point. The sources that feed the table: the
// hero's level (health, attack and armour granted at it), owned artifacts with their gold
// affixes, the medicine box, the fortunes, the worn equipment and the growth lines
// (PlayerGrowthProperty.cpp).
#include <algorithm>
#include <cmath>

#include "core/CommonUtil.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstWorld.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {
constexpr int32_t kFlat = 1;
// Worn equipment: every affix of every worn piece, by its word's attribute and kind; the base
// affix with the piece's enhancement.
void addWornEquip(const PlyPlayer& p, OrderedMap<int32_t, BigInteger>& flat, OrderedMap<int32_t, BigInteger>& rate) {
  const MasterManager& mm = PlyPlayer::tables();
  auto add = [&](int32_t wordId, int64_t value) {
    const MstEquipWord* word = mm.getEquipWord(wordId);
    if (!word || value == 0) return;
    PlyPlayer::addPropertyToVal(word->property_type, word->property_id, BigInteger(value), flat, rate);
  };
  for (const auto& [type, e] : p.wear_equip_array) {
    add(e.base_word_id, PlyPlayer::getEquipBaseValue(e));
    add(e.extra_word_id_1, e.extra_word_value_1);
    add(e.extra_word_id_2, e.extra_word_value_2);
    for (const IdValuePairLong& a : e.advance_property_array) add(a.id, a.value);
  }
}

}  // namespace

int64_t PlyPlayer::getEquipBaseValue(const PlyEquip& equip) {
  const int64_t u = std::max(equip.upgrade_level, 0);
  return equip.base_word_value + (equip.base_word_value * u + 9) / 10;
}

void PlyPlayer::addPropertyToVal(int32_t type, int32_t id, const BigInteger& amount,
                                 OrderedMap<int32_t, BigInteger>& flatMap, OrderedMap<int32_t, BigInteger>& rateMap) {
  if (type == kFlat) {
    flatMap[id] += amount;
  } else {
    rateMap[id] += amount;
  }
}

void PlyPlayer::recalculate(int /*needTips*/) {
  const MasterManager& mm = tables();
  OrderedMap<int32_t, BigInteger> flat;
  OrderedMap<int32_t, BigInteger> rate;

  if (const MstLevel* lv = mm.getLevel(level)) {
    addPropertyToVal(kFlat, BattleProperty::health_point, BigInteger(lv->health_point), flat, rate);
    addPropertyToVal(kFlat, BattleProperty::attack_point, BigInteger(lv->attack_point), flat, rate);
    addPropertyToVal(kFlat, BattleProperty::armor_point, BigInteger(lv->armor_point), flat, rate);
  }

  for (const auto& [id, art] : artifact_array) {
    const MstArtifact* mst = mm.getArtifact(art.id);
    if (!mst) continue;
    // Each artifact level adds 1 %, in single precision as the rest of the factor math.
    // A saved level past the chip table counts as the table's last level.
    const int32_t lv = growth::chipLevel(art.level);
    const float c = lv >= 1 ? 1.0f + static_cast<float>(lv * 100) / 10000.0f : 1.0f;
    auto scaled = [c](int32_t value) {
      const float v = c * static_cast<float>(value);
      return BigInteger(static_cast<int64_t>(std::floor(v)));
    };
    addPropertyToVal(mst->type, mst->property_id, scaled(mst->value), flat, rate);
    for (int32_t goldId : {art.gold_id_1, art.gold_id_2, art.gold_id_3}) {
      const MstArtifactGold* gold = mm.getArtifactGold(goldId);
      if (!gold) continue;
      addPropertyToVal(gold->type, gold->property_id, scaled(gold->value), flat, rate);
    }
  }

  const PlyMedicineBox& box = medicine_box;
  const int32_t types[4] = {box.property_type_1, box.property_type_2, box.property_type_3, box.property_type_4};
  const int32_t values[4] = {box.property_value_1, box.property_value_2, box.property_value_3, box.property_value_4};
  for (int k = 0; k < 4; ++k) {
    if (types[k] > 0) addPropertyToVal(kFlat, types[k], BigInteger(values[k]), flat, rate);
  }

  for (const auto& [slot, fortune] : role_talent_array) {
    const MstRoleTalent* mst = mm.getRoleTalent(fortune.talent_id);
    if (!mst) continue;
    addPropertyToVal(mst->property.type, mst->property.id, mst->property.value, flat, rate);
  }

  addWornEquip(*this, flat, rate);
  addGrowthProperties(flat, rate);

  for (int32_t id = BattleProperty::min; id <= BattleProperty::max; ++id) {
    const BigInteger* f = flat.get(id);
    BigInteger v = f ? *f : BigInteger(0);
    if (const BigInteger* r = rate.get(id)) v = CommonUtil::EnhanceMult(v, r->toFloat() / 10000.0f + 1.0f);
    property_array.insert_or_assign(id, PlyProperty::Create(id, v));
  }

  // Expected damage of one hit with critical hits included, in single precision.
  const float a = getPropertyValue(BattleProperty::attack_point).toFloat();
  const float r = getPropertyValue(BattleProperty::critical_rate).toFloat() / 10000.0f;
  const float d = getPropertyValue(BattleProperty::critical_damage).toFloat() / 10000.0f;
  const float partOne = a * (1.0f - r);
  const float partTwo = r * a * (d + 1.0f);
  battle_point = BigInteger::fromDouble(partOne) + BigInteger::fromDouble(partTwo);
}

BigInteger PlyPlayer::getPropertyValue(int32_t id) const {
  const PlyProperty* p = property_array.get(id);
  return p ? p->value : BigInteger(0);
}

int32_t PlyPlayer::getArtifactValue(int32_t effectType) const {
  const MasterManager& mm = tables();
  int32_t sum = 0;
  for (const auto& [id, art] : artifact_array) {
    const MstArtifact* mst = mm.getArtifact(art.id);
    if (mst && mst->type == effectType && art.level > 0) sum += mst->value;
  }
  for (const auto& [id, talent] : spirit_talent_array) {
    const MstSpiritTalent* mst = mm.getSpiritTalent(talent.id);
    if (mst && mst->type == effectType && talent.level > 0) sum += talent.level * mst->value;
  }
  return sum;
}

BigInteger PlyPlayer::getPropertyBattlePoint(int32_t id, const BigInteger& value) {
  if (id == BattleProperty::health_point) return BigInteger::fromDouble(value.toDouble() / 10.0);
  return value;
}

}  // namespace qy
