/*
 * Runs the equipment bag: worn slots, sale rules per quality, the piece list and a detail panel.
 * Button handlers look the piece up by choose_equip_id, let PlyPlayer do the work and end in
 * refresh, which redraws all parts from the player's data. The id is 0 while no piece is open, and
 * a piece that has vanished closes the panel. Slots, rules and advance rows are numbered from 1 in
 * node names and player calls, but from 0 in the view's arrays.
 */
#include "screens/equip/UIEquipView.h"

#include <string>

#include "core/CommonUtil.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "player/PlyPlayer.h"
#include "screens/UILobbyView.h"
#include "screens/ViewKit.h"
#include "screens/equip/EquipCell.h"
#include "screens/equip/EquipText.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {

namespace {

constexpr const char* kName = "UIEquip";
constexpr const char* kDetail = "ContentRoot/EquipDetailPanel/";


// Builds the numbered node names: at("WearSlot", 3) gives "WearSlot3".
std::string at(const char* base, int k) { return std::string(base) + std::to_string(k); }

void notice(const std::string& text) { NoticeManager::Instance().addMessage(text); }

std::string stones(int32_t itemId, int64_t count) {
  return UIBaseView::tables().getItemName(itemId) + " " + CommonUtil::FormatNumber(BigInteger(count));
}

}  // namespace

UIEquipView::UIEquipView() = default;
UIEquipView::~UIEquipView() = default;

void UIEquipView::onCreate() {
  Node* r = node();
  bindClose(r, kName);
  bindClick(r, "ContentRoot/OpenEquipLevelBtn", [] { openSystemView("UIEquipLevel"); });
  bindClick(r, "ContentRoot/OpenAncientEquipBtn", [] { openSystemView("UIAncientEquip"); });
  bindClick(r, "ContentRoot/SellByRuleBtn", [this] { onSellByRuleBtnClick(); });
  bagCount_ = requireText(r, "ContentRoot/BagCount");
  emptyTips_ = requireNode(r, "ContentRoot/EmptyTips");
  for (int t = 1; t <= kTypes; ++t) {
    const std::string slot = "ContentRoot/" + at("WearSlot", t);
    slotQuality_[t - 1] = requireImage(r, slot + "/Quality");
    slotImg_[t - 1] = requireImage(r, slot + "/Img");
    slotName_[t - 1] = requireText(r, slot + "/Name");
    // t is captured by value and the worn piece looked up at the click, so the slot follows later
    // changes of gear.
    bindClick(r, slot, [this, t] {
      const PlyPlayer* p = player();
      const PlyEquip* worn = p ? p->wear_equip_array.get(t) : nullptr;
      if (worn) openDetail(worn->id);
      else notice("尚未穿戴" + EquipText::typeName(t) + "：在下方背包中选择一件穿戴");
    });
  }
  for (int q = 1; q <= kQualities; ++q) {
    const std::string btn = "ContentRoot/" + at("RuleBtn", q);
    ruleLabel_[q - 1] = requireText(r, btn + "/Text");
    // The quality is captured by value; a reference to the loop variable would dangle at the
    // click.
    bindClick(r, btn, [this, q] { onRuleBtnClick(q); });
  }
  list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/EquipList/EquipListView/EquipListContent",
                                        "Prefabs/UI/WrapGroup/EquipCell");

  const std::string d = kDetail;
  detail_ = requireNode(r, "ContentRoot/EquipDetailPanel");
  bindClick(r, d + "EquipDetailPanelMaskBtn", [this] { closeDetail(); });
  detailQuality_ = requireImage(r, d + "Quality");
  detailImg_ = requireImage(r, d + "Img");
  detailName_ = requireText(r, d + "DetailName");
  detailLevel_ = requireText(r, d + "DetailLevel");
  detailState_ = requireText(r, d + "DetailState");
  baseWord_ = requireText(r, d + "BaseWord");
  extraWord_[0] = requireText(r, d + "ExtraWord1");
  extraWord_[1] = requireText(r, d + "ExtraWord2");
  for (int k = 1; k <= kAdvanceRows; ++k) {
    advanceWord_[k - 1] = requireText(r, d + at("AdvanceWord", k));
    washBtn_[k - 1] = requireNode(r, d + at("WashBtn", k));
    // Passes the row number from 1 on, which equipWash receives as its position.
    bindClick(r, d + at("WashBtn", k), [this, k] { onWashBtnClick(k); });
  }
  stoneCount_ = requireText(r, d + "StoneCount");
  upgradeCost_ = requireText(r, d + "UpgradeCost");
  sellPrice_ = requireText(r, d + "SellPrice");
  wearLabel_ = requireText(r, d + "WearBtn/Text");
  lockLabel_ = requireText(r, d + "LockBtn/Text");
  bindClick(r, d + "WearBtn", [this] { onWearBtnClick(); });
  bindClick(r, d + "LockBtn", [this] { onLockBtnClick(); });
  bindClick(r, d + "SellBtn", [this] { onSellBtnClick(); });
  bindClick(r, d + "UpgradeBtn", [this] { onUpgradeBtnClick(false); });
  bindClick(r, d + "UpgradeAllBtn", [this] { onUpgradeBtnClick(true); });
}

void UIEquipView::onStart() { refresh(); }

void UIEquipView::onRecordChanged() { refresh(); }

// Brings the whole view up to date, and serves as onStart, as onRecordChanged and as the last step
// of the handlers. The list comes first, then the rule labels, the slots and the open piece.
void UIEquipView::refresh() {
  const PlyPlayer* p = player();
  if (!p) return;
  std::vector<int64_t> ids;
  ids.reserve(p->equip_array.size());
  for (const auto& [id, e] : p->equip_array) ids.push_back(id);
  // Rebuilds when the ids or their order changed, or when just one of cells and ids is empty.
  // Going from 4, 9 to 4, 9, 12 rebuilds, while a new lock or level redraws the rows in place.
  if (ids != shownIds_ || cells_.empty() != ids.empty()) {
    // Stored before the rebuild, which reads shownIds_. ids is empty of meaning after the move, so
    // the code below asks equip_array instead.
    shownIds_ = std::move(ids);
    rebuildList();
  } else {
    for (auto& c : cells_) c->onRefresh();
  }
  setText(bagCount_, "背包 " + std::to_string(p->getEquipCount()) + "/" + std::to_string(PlyPlayer::getEquipBagLimit()));
  setActive(emptyTips_, p->equip_array.empty());
  // Rule 1 sells pieces of that quality (":售"); any other value keeps them (":留").
  for (int q = 1; q <= kQualities; ++q)
    setText(ruleLabel_[q - 1], EquipText::qualityName(q) + (p->getBagRule(q) == 1 ? ":售" : ":留"));
  refreshSlots();
  refreshDetail();
}

// Needs shownIds_ set by refresh. Each old cell is cleared before it is destroyed, and reset runs
// for an empty bag too, so that old rows go.
void UIEquipView::rebuildList() {
  for (auto& c : cells_) c->Clear();
  cells_.clear();
  for (int64_t id : shownIds_) cells_.push_back(std::make_unique<EquipCell>(id, this));
  UIWrapGroup::sortCells(cells_);
  list_->reset(cells_);
}

// Uses the player without a null check; refresh has made it before calling.
void UIEquipView::refreshSlots() {
  const PlyPlayer* p = player();
  for (int t = 1; t <= kTypes; ++t) {
    const PlyEquip* worn = p->wear_equip_array.get(t);
    setActive(slotImg_[t - 1] ? slotImg_[t - 1]->node() : nullptr, worn != nullptr);
    // An empty slot gets the frame of quality 1.
    if (slotQuality_[t - 1]) slotQuality_[t - 1]->setSprite(MasterManager::getItemQualityPath(worn ? worn->quality : 1));
    if (worn && slotImg_[t - 1]) slotImg_[t - 1]->setSprite(EquipText::picture(*worn));
    std::string caption = EquipText::typeName(t);
    // A worn piece replaces the type name with its tier: level 3 with enhancement 5 reads "3阶 +5".
    if (worn) caption = std::to_string(worn->level) + "阶" + (worn->upgrade_level > 0 ? " +" + std::to_string(worn->upgrade_level) : "");
    setText(slotName_[t - 1], caption);
  }
}

void UIEquipView::openDetail(int64_t equipId) {
  const PlyPlayer* p = player();
  // An id the player doesn't hold opens nothing and leaves the current choice alone.
  if (!p || !p->getEquip(equipId)) return;
  // Has to come before refreshDetail, which does nothing while the id is 0.
  choose_equip_id = equipId;
  setActive(detail_, true);
  refreshDetail();
}

void UIEquipView::closeDetail() {
  choose_equip_id = 0;
  setActive(detail_, false);
}

// Fills the panel from the chosen piece. It runs on every refresh, so it also notices when the
// piece has left the bag, for example through a sale by rule, and closes the panel.
void UIEquipView::refreshDetail() {
  if (choose_equip_id == 0) return;
  const PlyPlayer* p = player();
  const PlyEquip* e = p ? p->getEquip(choose_equip_id) : nullptr;
  if (!e) {
    closeDetail();  // sold
    return;
  }
  if (detailQuality_) detailQuality_->setSprite(MasterManager::getItemQualityPath(e->quality));
  if (detailImg_) detailImg_->setSprite(EquipText::picture(*e));
  setText(detailName_, EquipText::coloredName(*e));
  std::string level = std::to_string(e->level) + "阶 · " + EquipText::qualityName(e->quality) + " · " +
                      EquipText::typeName(e->type);
  if (e->upgrade_level > 0) level += " · 强化+" + std::to_string(e->upgrade_level);
  setText(detailLevel_, level);
  const bool worn = p->isEquipInWear(e->id);
  setText(detailState_, std::string(worn ? "已穿戴" : "在背包中") + (e->is_lock == 1 ? " · 已加锁" : ""));
  // The base affix counts with the enhancement, as the attributes do.
  std::string base = EquipText::affix(e->base_word_id, PlyPlayer::getEquipBaseValue(*e));
  // Marks the enhancement level only beside a known affix; without one the line below reads "无".
  if (!base.empty() && e->upgrade_level > 0) base += "（强化+" + std::to_string(e->upgrade_level) + "）";
  setText(baseWord_, "基础：" + (base.empty() ? std::string("无") : base));
  const std::pair<int32_t, int64_t> extras[2] = {{e->extra_word_id_1, e->extra_word_value_1},
                                                 {e->extra_word_id_2, e->extra_word_value_2}};
  for (int k = 0; k < 2; ++k) {
    // A word id of 0 means no affix. An unknown word gives an empty text as well, and both leave
    // the line blank.
    const std::string text = extras[k].first ? EquipText::affix(extras[k].first, extras[k].second) : "";
    setText(extraWord_[k], text.empty() ? "" : "附加：" + text);
  }
  for (int k = 0; k < kAdvanceRows; ++k) {
    // Tested before the array is read. A piece with two advance properties shows rows 1 and 2 and
    // hides any later row with its wash button.
    const bool has = k < static_cast<int>(e->advance_property_array.size());
    const IdValuePairLong a = has ? e->advance_property_array[static_cast<size_t>(k)] : IdValuePairLong{};
    const std::string text = has ? EquipText::affix(a.id, a.value) : "";
    setText(advanceWord_[k], "进阶" + std::to_string(k + 1) + "：" + (text.empty() ? "无" : text));
    setActive(advanceWord_[k] ? advanceWord_[k]->node() : nullptr, has);
    setActive(washBtn_[k], has);
  }
  setText(stoneCount_, "持有 " + stones(ItemId::EnhanceStone, p->getItemCount(ItemId::EnhanceStone).toInt64()) +
                           " · " + stones(ItemId::WashStone, p->getItemCount(ItemId::WashStone).toInt64()));
  const IdValuePairLong cost = PlyPlayer::getEquipUpgradeCost(*e);
  // A cost of 0 stands for the highest level, the same test onUpgradeBtnClick makes.
  setText(upgradeCost_, cost.value > 0 ? "强化消耗：" + stones(cost.id, cost.value) : "已强化至最高等级");
  setText(sellPrice_, "出售可得：" + stones(ItemId::EnhanceStone, PlyPlayer::getEquipSellStones(*e)));
  setText(wearLabel_, worn ? "卸下" : "穿戴");
  setText(lockLabel_, e->is_lock == 1 ? "解锁" : "加锁");
}

void UIEquipView::onRuleBtnClick(int quality) {
  PlyPlayer* p = player();
  if (!p) return;
  // Any value other than 1 counts as off, so the first click turns the rule on.
  const bool on = p->getBagRule(quality) != 1;
  p->setBagRule(quality, on ? 1 : 0);
  notice(EquipText::qualityName(quality) + (on ? "装备今后获得时自动出售" : "装备今后获得时放入背包"));
  refresh();
}

void UIEquipView::onSellByRuleBtnClick() {
  PlyPlayer* p = player();
  if (!p) return;
  // The number sold is the drop in the piece count: 40 before and 33 after report 7.
  const int32_t before = p->getEquipCount();
  p->sellAllEquipByRule();
  const int32_t sold = before - p->getEquipCount();
  notice(sold > 0 ? "已出售" + std::to_string(sold) + "件装备"
                  : "没有可出售的装备：打开品质开关的未加锁装备才会出售");
  refresh();
}

// One button for both directions: a worn piece is taken off by its type, that is its slot, and any
// other is put on by its id.
void UIEquipView::onWearBtnClick() {
  PlyPlayer* p = player();
  const PlyEquip* e = p ? p->getEquip(choose_equip_id) : nullptr;
  if (!e) return;
  if (p->isEquipInWear(e->id)) p->equipTakeOff(e->type);
  else p->equipWear(e->id);
  refresh();
}

void UIEquipView::onLockBtnClick() {
  PlyPlayer* p = player();
  const PlyEquip* e = p ? p->getEquip(choose_equip_id) : nullptr;
  if (!e) return;
  // Stores the opposite state; the handler for a single sale refuses a piece whose is_lock is 1.
  p->lockEquip(e->id, e->is_lock == 1 ? 0 : 1);
  refresh();
}

void UIEquipView::onUpgradeBtnClick(bool all) {
  PlyPlayer* p = player();
  const PlyEquip* e = p ? p->getEquip(choose_equip_id) : nullptr;
  if (!e) return;
  // Checked first, so a piece at the highest level gets its message without an upgrade call.
  if (PlyPlayer::getEquipUpgradeCost(*e).value == 0) {
    notice("已强化至最高等级");
    return;
  }
  // Copied before the upgrade, as e points at the player's own record, whose level may change.
  const int32_t before = e->upgrade_level;
  if (all) p->equipUpgradeAll(e->id);
  else p->equipUpgrade(e->id);
  // What a run of levels reached; a single level shows on the piece itself.
  const PlyEquip* after = p->getEquip(choose_equip_id);
  // Going from 3 to 7 in one run reports "+3 → +7"; a run that gained nothing adds no message
  // here.
  if (all && after && after->upgrade_level > before)
    notice("强化+" + std::to_string(before) + " → +" + std::to_string(after->upgrade_level));
  refresh();
}

// pos is the row number from 1 on. The new affix appears through refresh, which reads the piece
// again.
void UIEquipView::onWashBtnClick(int pos) {
  PlyPlayer* p = player();
  if (!p || !p->getEquip(choose_equip_id)) return;
  p->equipWash(choose_equip_id, pos);
  refresh();
}

void UIEquipView::onSellBtnClick() {
  PlyPlayer* p = player();
  const PlyEquip* e = p ? p->getEquip(choose_equip_id) : nullptr;
  if (!e) return;
  // The lock keeps a piece from every sale offered here.
  if (e->is_lock == 1) {
    notice("已加锁，无法操作");
    return;
  }
  // e is not read after this call, since the record it points at may be gone.
  p->sellPlayerEquip(e->id);
  // Resets the chosen id first, so the refresh that follows skips the detail panel.
  closeDetail();
  refresh();
}

}  // namespace qy
