// Alchemy: brewing the pill of the player's level group for coin and spirit herbs, with a
// weighted grade that multiplies its experience, and the medicine box whose four rolled
// bonuses feed the attribute table.
#include <algorithm>
#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {
constexpr int32_t kTaskMedicine = 12;
constexpr int32_t kBoxRerollCost = 10;

// Experience factor of a pill grade (1 common .. 4 top).
float gradeFactor(int32_t grade) {
  switch (grade) {
    case 2: return 1.5f;
    case 3: return 2.0f;
    case 4: return 3.0f;
    default: return 1.0f;
  }
}

// The cost factor after the reduction (attribute 17, per 10000); never below nothing.
float costFactor(const PlyPlayer& p) {
  // A reduction of 2500 gives 0.25 and so a factor of 0.75; from 10000 upwards the factor stays at
  // 0 and brewing costs nothing.
  const float reduce = p.getPropertyValue(BattleProperty::medicine_cost_reduce).toFloat() / 10000.0f;
  return std::max(0.0f, 1.0f - reduce);
}
}  // namespace

BigInteger PlyPlayer::getMedicineCostCoin(const MstMedicine& m) const {
  return CommonUtil::EnhanceMult(BigInteger(m.cost_coin), costFactor(*this));
}

BigInteger PlyPlayer::getMedicineCostItem(const MstMedicine& m) const {
  return CommonUtil::EnhanceMult(BigInteger(m.cost_item), costFactor(*this));
}

int PlyPlayer::refreshMedicineBox() {
  if (getItemCount(ItemId::MedicineReroll) < kBoxRerollCost) {
    GameHooks::showNotice("材料不足");
    return 0;
  }
  ConsumeModule::consumeOne(*this, 1, ItemId::MedicineReroll, BigInteger(kBoxRerollCost));
  const auto& table = tables().MstMedicineBoxDict;
  std::vector<IdValuePair> weights;
  // A negative weight in the table counts as 0, so it cannot pull down the total the draw works
  // with.
  for (const MstMedicineBox& e : table) weights.push_back(IdValuePair::Create(e.id, std::max(0, e.weight)));
  // All four picks are drawn before the box is touched, so giving up halfway leaves the old
  // bonuses whole. Each draw uses the same weights, so one bonus can come up more than once.
  int32_t picks[4] = {};
  for (int32_t& pick : picks) {
    pick = CommonUtil::randomWeightArray(weights);
    if (pick == 0) return 0;  // no weights: the material is spent, the box stays
  }
  int32_t* types[4] = {&medicine_box.property_type_1, &medicine_box.property_type_2, &medicine_box.property_type_3,
                       &medicine_box.property_type_4};
  int32_t* values[4] = {&medicine_box.property_value_1, &medicine_box.property_value_2,
                        &medicine_box.property_value_3, &medicine_box.property_value_4};
  for (int k = 0; k < 4; ++k) {
    const MstMedicineBox* e = tables().getMedicineBox(picks[k]);
    *types[k] = e->type;
    *values[k] = CommonUtil::Random(e->min, e->max);
  }
  recalculate(1);
  RequestSave();
  return 1;
}

// A level group without a medicine row is refused without a message. Having exactly the cost is
// enough, as only a smaller amount fails.
Verdict PlyPlayer::canStartMedicine() const {
  const MstMedicine* m = tables().getMedicine(getLevelGroup());
  if (!m) return Verdict::no();
  if (coin < getMedicineCostCoin(*m)) return Verdict::no("货币不足");
  if (getItemCount(ItemId::SpiritHerb) < getMedicineCostItem(*m)) return Verdict::no("材料不足");
  return Verdict::yes();
}

// With isReal 0 this is a trial run: it refuses like the real call but returns 1 before anything
// is spent. The check also guarantees the medicine row that is dereferenced below.
int PlyPlayer::startMedicine(int isReal, DropTotals* finalDropArray) {
  if (const Verdict v = canStartMedicine(); !v) return refuse(v);
  if (isReal == 0) return 1;
  const MstMedicine* m = tables().getMedicine(getLevelGroup());
  const BigInteger costCoin = getMedicineCostCoin(*m);
  const BigInteger costHerb = getMedicineCostItem(*m);
  ConsumeModule::consumeOne(*this, 1, ItemId::Coin, costCoin);
  ConsumeModule::consumeOne(*this, 1, ItemId::SpiritHerb, costHerb);

  // Turns an attribute per 10000 into extra weight, rounded up: 1500 on a scale of 2000 adds 300.
  // The clamp keeps the cast within int32_t, and even two bonuses at the upper bound leave the sum
  // of the four weights below its limit.
  auto bonus = [this](int32_t attribute, int32_t scale) {
    const double v = getPropertyValue(attribute).toDouble();
    return static_cast<int32_t>(std::clamp(std::ceil(v * scale / 10000.0), -1e9, 1e9));
  };
  // Without bonuses the weights add up to 10000, so the grades come at 40, 30, 20 and 10 percent.
  // A bonus also raises the total, which lowers the share of the other grades.
  const std::vector<IdValuePair> grades = {
      IdValuePair::Create(1, 4000), IdValuePair::Create(2, 3000),
      IdValuePair::Create(3, 2000 + bonus(BattleProperty::medicine_rate_3, 2000)),
      IdValuePair::Create(4, 1000 + bonus(BattleProperty::medicine_rate_4, 1000))};
  // A draw that returns 0 falls back to grade 1.
  const int32_t grade = std::max(1, CommonUtil::randomWeightArray(grades));
  const BigInteger pills = getPropertyValue(BattleProperty::medicine_count) + 1;
  const float effect = getPropertyValue(BattleProperty::medicine_effect).toFloat() / 10000.0f + 1.0f;
  // One grade holds for all pills of the brew. With reward_exp 1000, an effect of 2000, two pills
  // and grade 3 this is about 1000 * 1.2 * 2 * 2.0 = 4800.
  const BigInteger x = CommonUtil::EnhanceMult(m->reward_exp, effect) * pills;
  const BigInteger y = CommonUtil::EnhanceMult(x, gradeFactor(grade));
  DropModule::dropOne(*this, 1, ItemId::Exp, y);
  // The keys 1 to 3 are result slots here (grade, experience, pills), not item ids. The caller may
  // pass null.
  if (finalDropArray) {
    (*finalDropArray)[1] = BigInteger(grade);
    (*finalDropArray)[2] = y;
    (*finalDropArray)[3] = pills;
  }
  doTask(kTaskMedicine, BigInteger(1));
  RequestSave();
  return 1;
}

}  // namespace qy
