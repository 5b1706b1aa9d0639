/*
 * Draws the pill furnace screen and runs the brew the player starts there. onStartMedicineBtn
 * first asks the player record with startMedicine(0) and sets startState to 1; the second ticks
 * then run tickCountdown, which hands over to brew, where startMedicine(1) fills the result for
 * the detail panel. startState and startTimer live in the view, and while startState is 1 a second
 * start and closing through the mask or close button are both refused. The labels are redrawn from
 * the player record and the tables by onRefresh, which leaves the countdown alone.
 */
#include "screens/activities/MedicineView.h"

#include "core/CommonUtil.h"
#include "core/Property.h"
#include "core/StringManager.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {
namespace {
// The first number shown. The label is set to 3, 2, 1 and 0 on four successive ticks, and the brew
// runs on the fourth.
constexpr int kCountdown = 3;
// Feeds the reroll label alone: refreshMedicineBox is not passed this number, so changing it here
// changes the text and not the charge.
constexpr int kRerollCost = 10;


// The grade a pill name carries: common pills have none.
std::string qualityName(int64_t quality) {
  // The result goes straight in front of the pill name in brew, so an empty string for any other
  // value leaves the bare name.
  switch (quality) {
    case 2: return "中品";
    case 3: return "上品";
    case 4: return "极品";
    default: return "";
  }
}
}  // namespace

void UIMedicineView::onCreate() {
  Node* r = node();
  name_ = requireText(r, "ContentRoot/Name");
  desc_ = requireText(r, "ContentRoot/Desc");
  medicineName_ = requireText(r, "ContentRoot/MedicineName");
  costCoin_ = requireText(r, "ContentRoot/MedicineCostCoin");
  costItem_ = requireText(r, "ContentRoot/MedicineCostItem");
  count_ = requireText(r, "ContentRoot/MedicineCount");
  effect_ = requireText(r, "ContentRoot/MedicineEffect");
  startCd_ = requireText(r, "ContentRoot/StartCd");
  refreshCount_ = requireText(r, "ContentRoot/RefreshCount");
  // The nodes are numbered from 1 and the array from 0, so Property1 lands in property_[0].
  for (int k = 1; k <= 4; ++k) property_[k - 1] = requireText(r, "ContentRoot/Property" + std::to_string(k));
  detail_ = requireNode(r, "ContentRoot/MedicineDetialPanel");
  detailDesc_ = requireText(r, "ContentRoot/MedicineDetialPanel/MedicineDetialContent/MedicineDetialDesc");
  detailEffect_ = requireText(r, "ContentRoot/MedicineDetialPanel/MedicineDetialContent/MedicineDetialEffect");
  bindClick(r, "ContentRoot/StartMedicineBtn", [this] { onStartMedicineBtn(); });
  startBtn_ = requireNode(r, "ContentRoot/StartMedicineBtn");
  bindClick(r, "ContentRoot/RefreshMedicineBoxBtn", [this] { onRefreshMedicineBoxBtn(); });
  // Mask and close button share one handler, so both are held back by a running brew.
  bindClick(r, "ContentRoot/MaskBtn", [this] { onMaskBtn(); });
  bindClick(r, "ContentRoot/CloseBtn", [this] { onMaskBtn(); });
  bindClick(r, "ContentRoot/MedicineDetialPanel/MedicineDetialPanelMaskBtn", [this] { showDetail(false); });
  bindClick(r, "ContentRoot/MedicineDetialPanel/MedicineDetialContent/ConfirmBtn", [this] { showDetail(false); });
  showDetail(false);
}

void UIMedicineView::onStart() {
  onRefresh();
  // onRefresh does not touch this label, so it is blanked here to be empty before the first tick.
  setText(startCd_, "");
}

void UIMedicineView::onUpdateSecond() {
  onRefresh();
  tickCountdown();
}

void UIMedicineView::showDetail(bool on) { setActive(detail_, on); }

void UIMedicineView::onMaskBtn() {
  // The furnace stays in sight while a brew is under way.
  if (startState == 1) {
    NoticeManager::Instance().addMessage("炼丹中，请稍候");
    return;
  }
  // viewName wins when it is set; the fixed name is the fallback for a view that was given none.
  UIManager::Instance().CloseUI(viewName.empty() ? "UIMedicine" : viewName);
}

void UIMedicineView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  const MasterManager& mm = tables();
  const MstMedicine* m = mm.getMedicine(p->getLevelGroup());
  // Brewing looks possible only when the pill can be paid and no brew is under way.
  showDoable(startBtn_, startState != 1 && p->canStartMedicine().ok);
  // With no pill for the realm group the button state above is already up to date, while the
  // labels below keep their earlier text.
  if (!m) return;
  setText(refreshCount_, "消耗" + mm.getItemName(ItemId::MedicineReroll) + " " +
                             CommonUtil::FormatNumber(p->getItemCount(ItemId::MedicineReroll)) + "/" +
                             CommonUtil::FormatNumber(BigInteger(kRerollCost)));
  setText(name_, "等阶：" + mm.getLevelGroupName(p->getLevelGroup()));
  setText(desc_, "可炼制丹药：" + m->name);
  const PlyMedicineBox& b = p->medicine_box;
  // Gathers the four numbered field pairs of the record so that one loop can draw them.
  const std::pair<int32_t, int32_t> slots[4] = {{b.property_type_1, b.property_value_1},
                                                {b.property_type_2, b.property_value_2},
                                                {b.property_type_3, b.property_value_3},
                                                {b.property_type_4, b.property_value_4}};
  for (int k = 0; k < 4; ++k) {
    auto [type, value] = slots[k];
    // A type of zero or less marks an empty slot. Its label is cleared, as a reroll may have left
    // an older bonus in it.
    if (type <= 0) {
      setText(property_[k], "");
      continue;
    }
    const Property prop = Property::Create(1, type, BigInteger(value));
    setText(property_[k], '[' + StringManager::GetPropertyString(type) + "] " + StringManager::GetPropertyValueStr(prop));
  }
  setText(medicineName_, "炼制" + m->name);
  setText(costCoin_, "消耗" + mm.getItemName(ItemId::Coin) + " " + CommonUtil::FormatNumber(p->coin) + "/" +
                         CommonUtil::FormatNumber(p->getMedicineCostCoin(*m)));
  setText(costItem_, "消耗" + mm.getItemName(ItemId::SpiritHerb) + " " +
                         CommonUtil::FormatNumber(p->getItemCount(ItemId::SpiritHerb)) + "/" +
                         CommonUtil::FormatNumber(p->getMedicineCostItem(*m)));
  const BigInteger extra = p->getPropertyValue(BattleProperty::medicine_count);
  // The base pill is shown apart from the bonus: an extra of 2 reads 1（+2）, and an extra of 0
  // leaves just the 1.
  setText(count_, "炼制数量 1" + (extra > 0 ? "（+" + extra.toString() + "）" : std::string()));
  // The bonus is stored in ten-thousandths on top of a base of 1: a value of 2500 gives 0.25 + 1 =
  // 1.25 as the factor for reward_exp.
  const float effect = p->getPropertyValue(BattleProperty::medicine_effect).toFloat() / 10000.0f + 1.0f;
  // Plain digits, however large: the one figure of the pill the player compares across brews.
  setText(effect_, "丹药效果 +" + CommonUtil::EnhanceMult(m->reward_exp, effect).toString() + "修为");
}

void UIMedicineView::onStartMedicineBtn() {
  if (startState == 1) {
    NoticeManager::Instance().addMessage("正在炼丹中");
    return;
  }
  PlyPlayer* p = player();
  // This call passes 0 and no result. If it is refused the countdown does not begin; the call that
  // brings the pills is the one in brew.
  if (!p || !p->startMedicine(0)) return;
  onRefresh();
  startState = 1;
  startTimer = kCountdown;
}

void UIMedicineView::tickCountdown() {
  if (startState != 1) {
    setText(startCd_, "");
    return;
  }
  // The number is written before it is lowered. From 3, the ticks leave startTimer at 2, 1, 0 and
  // then -1, and the negative value lets the code go on to brew.
  setText(startCd_, std::to_string(startTimer) + "秒");
  startTimer -= 1;
  if (startTimer >= 0) return;
  // The state goes back to idle before brew, so the redraw inside brew no longer counts the button
  // as busy, and a refused brew leaves the screen free to close or start again.
  startState = 0;
  startTimer = 0;
  setText(startCd_, "");
  brew();
}

void UIMedicineView::brew() {
  PlyPlayer* p = player();
  if (!p) return;
  DropTotals result;
  // Key 1 is the quality, 2 the experience and 3 the pill count. Seeding them gives the
  // dereferences below an entry even for a key the operation does not write; the quality then
  // falls back to 0, which has no grade name.
  result[1] = BigInteger(0);
  result[2] = BigInteger(0);
  result[3] = BigInteger(1);
  // A cost that changed during the countdown refuses here with the operation's notice.
  if (!p->startMedicine(1, &result)) return;
  onRefresh();
  medicineQuality = *result.get(1);
  medicineExp = *result.get(2);
  medicineCount = *result.get(3);
  const MstMedicine* m = tables().getMedicine(p->getLevelGroup());
  setText(detailDesc_, "恭喜成功炼制出 " + qualityName(medicineQuality.toInt64()) + (m ? m->name : std::string()) + "x" +
                           medicineCount.toString());
  setText(detailEffect_, "修为提升 " + CommonUtil::FormatNumber(medicineExp));
  showDetail(true);
}

void UIMedicineView::onRefreshMedicineBoxBtn() {
  PlyPlayer* p = player();
  // A refused reroll returns zero and the old bonuses stay on screen.
  if (p && p->refreshMedicineBox()) onRefresh();
}

}  // namespace qy
