/*
 * Draws three kinds of growth screen: the sword level with the next one beside it, a ladder of
 * steps for the sword or the role, and the role forms. Each view finds its widgets once in
 * onCreate, and each refresh reads the player and the tables anew, so no copy of the player's
 * progress is kept here. The ladder and form views build one cell per table row in onStart, which
 * needs the list made in onCreate. Upgrades are asked of the player object, and the display is
 * redrawn after the call whether or not it succeeded.
 */
#include "screens/growth/UISwordViews.h"

#include "core/CommonUtil.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "screens/growth/GrowthScreens.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {

namespace {


// The sword's own values have no attribute name of their own.
constexpr const char* kSwordLineNames[4] = {"飞剑伤害", "飞剑速度", "飞剑攻击次数", "飞剑数量"};

// Fills the seven lines of a sword level, hiding the lines whose value is 0; the lines shown
// stand one under another from the first of the places `slots`, with no gap where one is hidden.
void showSwordLines(Text* const lines[7], const float slots[7], const MstSwordStar* s) {
  // A null `s` gives seven zeros, which hides all the lines.
  const int64_t values[7] = {s ? s->health_point : 0,       s ? s->attack_point : 0,  s ? s->armor_point : 0,
                             s ? s->sword_attack_rate : 0, s ? s->sword_speed : 0,   s ? s->sword_attack_count : 0,
                             s ? s->sword_count : 0};
  // Attribute ids for the first three values, in the same order as `values`: health is 3, attack 1
  // and armor 2. Reordering one array without the other would mislabel the lines.
  const int32_t attributes[3] = {3, 1, 2};
  int shown = 0;
  for (int k = 0; k < 7; ++k) {
    Text* line = lines[k];
    if (!line) continue;
    setActive(line->node(), values[k] != 0);
    if (values[k] == 0) continue;
    // Indexed by the lines shown so far, not by k. With values 100, 0, 50 the health line takes
    // slots[0] and the armor line slots[1], while the attack line is hidden and uses no place.
    line->node()->rect().anchoredPosition.y = slots[shown++];
    if (k < 3) {
      setText(line, propertyText(Property::Create(1, attributes[k], BigInteger(values[k]))));
    } else {
      // The sword's own values start at k = 3, so k - 3 picks the name: k = 4 gives
      // kSwordLineNames[1], the speed.
      setText(line, std::string("[") + kSwordLineNames[k - 3] + "] +" + std::to_string(values[k]));
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- sword level

void UISwordStarView::onCreate() {
  Node* r = node();
  nowLevel_ = requireText(r, "ContentRoot/NowPanel/NowLevel");
  nextLevel_ = requireText(r, "ContentRoot/NextPanel/NextLevel");
  nextPanel_ = requireNode(r, "ContentRoot/NextPanel");
  for (int k = 1; k <= 7; ++k) {
    now_[k - 1] = requireText(r, "ContentRoot/NowPanel/NowProperty" + std::to_string(k));
    next_[k - 1] = requireText(r, "ContentRoot/NextPanel/NextProperty" + std::to_string(k));
    // The template places must be taken here, before the first refresh, because showSwordLines
    // moves the lines and a later reading would return moved positions.
    if (now_[k - 1]) nowY_[k - 1] = now_[k - 1]->node()->rect().anchoredPosition.y;
    if (next_[k - 1]) nextY_[k - 1] = next_[k - 1]->node()->rect().anchoredPosition.y;
  }
  costItem_ = requireText(r, "ContentRoot/UpgradeCostItem");
  costCoin_ = requireText(r, "ContentRoot/UpgradeCostCoin");
  costCoinNode_ = costCoin_ ? costCoin_->node() : nullptr;
  upgradeBtn_ = requireNode(r, "ContentRoot/UpgradeBtn");
  bindClick(r, "ContentRoot/UpgradeBtn", [this] {
    // The result is not examined; the redraw shows the new level, or the same one if the upgrade
    // was refused.
    if (PlyPlayer* p = player()) p->upgradeSwordLevel();
    onRefresh();
  });
  bindClose(r, "UISwordStar");
}

void UISwordStarView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  const MasterManager& mm = tables();
  // A saved level past the table shows as the last level.
  const MstSwordStar* now = growth::swordStarAt(p->sword_level);
  // Without a row the level counts as 0, so the current lines are hidden and level 1 is offered as
  // the next.
  const int32_t level = now ? now->id : 0;
  setText(nowLevel_, "当前等级：Lv" + std::to_string(level));
  showSwordLines(now_, nowY_, now);
  // The next row follows the level shown, not the saved one; a negative saved level is offered row
  // 1. At the end of the table the lookup finds no row and next is null.
  const MstSwordStar* next = p->sword_level >= 0 ? mm.getSwordStar(level + 1) : mm.getSwordStar(1);
  // A saved level past the table offers no upgrade: with 12 saved and 10 the last row, level is 10
  // and next is dropped.
  if (p->sword_level > level) next = nullptr;
  setActive(nextPanel_, next != nullptr);
  setActive(upgradeBtn_, next != nullptr);
  setActive(costCoinNode_, next != nullptr);
  // At the top the item cost line carries the maximum-level message, which is why it stays visible
  // while the coin line, the button and the next panel are hidden.
  if (!next) {
    setText(costItem_, "已达最大等级");
    return;
  }
  setText(nextLevel_, "下一等级：Lv" + std::to_string(next->id));
  showSwordLines(next_, nextY_, next);
  setText(costItem_, mm.getItemName(next->cost_item_id) + " " + CommonUtil::FormatNumber(p->getItemCount(next->cost_item_id)) +
                         " / " + CommonUtil::FormatNumber(BigInteger(next->cost_item_count)));
  setText(costCoin_, "灵石 " + CommonUtil::FormatNumber(p->coin) + " / " + CommonUtil::FormatNumber(BigInteger(next->cost_coin)));
  showDoable(upgradeBtn_, p->canUpgradeSwordLevel().ok);
}

// ---------------------------------------------------------------- step ladders

StepLadderCell::StepLadderCell(int32_t stepId, bool isSword) : id(stepId), sword(isSword) {
  // The two ladders share this class but not their prefab; both prefabs must offer the child names
  // looked up in OnCreateComplete.
  path = isSword ? "Prefabs/UI/WrapGroup/SwordAdvanceCell" : "Prefabs/UI/WrapGroup/RoleStarCell";
}

void StepLadderCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  bg_ = transform->getComponent<Image>();
  level_ = requireText(transform, "Level");
  property_ = requireText(transform, "Property");
  need_ = requireText(transform, "SwordLevel");
  item_ = requireText(transform, "ItemCount");
  coin_ = requireText(transform, "CoinCount");
  upgradeBtn_ = requireNode(transform, "UpgradeBtn");
  finish_ = requireNode(transform, "FinishState");
  bindClick(transform, "UpgradeBtn", [this] { onUpgrade(); });
  onRefresh();
}

// Ascending by id, so the steps stand in the order they are taken. The other cell must be a
// StepLadderCell too, as the cast does not check it.
int32_t StepLadderCell::RealCompareTo(const WrapGroupCell& obj) const {
  const int32_t other = static_cast<const StepLadderCell&>(obj).id;
  return id < other ? -1 : id > other ? 1 : 0;
}

void StepLadderCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  if (!p || !transform) return;
  const MasterManager& mm = UIBaseView::tables();
  setText(level_, std::string(sword ? "化圣" : "神元之力") + std::to_string(id) + "级");
  // Stays null when the id has no row in the table of this ladder; the cell then keeps only its
  // title.
  const Property* prop = nullptr;
  int32_t need = 0, items = 0;
  int64_t coin = 0;
  if (sword) {
    if (const MstSwordAdvance* a = mm.getSwordAdvance(id)) {
      prop = &a->property;
      need = a->need_sword_level;
      items = a->cost_item_count;
      coin = a->cost_coin;
    }
  } else if (const MstRoleStar* s = mm.getRoleStar(id)) {
    prop = &s->property;
    need = s->need_level;
    items = s->cost_item_count;
    coin = s->cost_coin;
  }
  if (!prop) return;
  // The sword counts only the tier it stands at, the role every star it reached: each line
  // says which.
  setText(property_, std::string(sword ? "获得属性（当前阶）：" : "获得属性（累计）：") + propertyText(*prop));
  setText(need_, std::string(sword ? "剑灵 Lv" : "角色 Lv") + std::to_string(need));
  setText(item_, std::string(sword ? "圣灵草 x" : "神元石 x") + CommonUtil::FormatNumber(BigInteger(items)));
  setText(coin_, "灵石 x" + CommonUtil::FormatNumber(BigInteger(coin)));
  const int32_t now = sword ? p->sword_advance_level : p->role_star_level;
  // Steps up to the current level show the finish mark in place of the button. At level 4 steps 1
  // to 4 are finished, while 5 and above keep a button and a grey background.
  const bool reached = now >= id;
  setActive(upgradeBtn_, !reached);
  // Only the next step can be taken, and only when its need is met and it can be paid.
  showDoable(upgradeBtn_, now + 1 == id && (sword ? p->canUpgradeSwordAdvance() : p->canUpgradeRoleStar()).ok);
  setActive(finish_, reached);
  if (bg_) bg_->setColor(CommonUtil::GetColor(reached ? "#FFFFFF" : "#7E7E7E"));
}

// The player's upgrade calls take no step id, so the cell itself must check that it comes right
// after the level reached. Otherwise a tap on step 6 at level 4 would ask for an upgrade that is
// not step 6.
void StepLadderCell::onUpgrade() {
  PlyPlayer* p = UIBaseView::player();
  if (!p) return;
  const int32_t reached = sword ? p->sword_advance_level : p->role_star_level;
  if (reached + 1 != id) {
    NoticeManager::Instance().addMessage("请先解锁上一级");
    return;
  }
  if (sword) {
    p->upgradeSwordAdvance();
  } else {
    p->upgradeRoleStar();
  }
  // Redraws this cell alone. The step that has just become the next one is redrawn when the view's
  // onRecordChanged runs.
  onRefresh();
}

void UIStepLadderView::onCreate() {
  Node* r = node();
  // `name` is the screen to close, while `list` builds both the node path and the prefab path. For
  // the sword the path ends in SwordAdvanceList/SwordAdvanceListView/SwordAdvanceListContent, and
  // the prefab path must agree with the one StepLadderCell sets.
  const std::string name = sword_ ? "UISwordAdvance" : "UIRoleStar";
  const std::string list = sword_ ? "SwordAdvance" : "RoleStar";
  list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/" + list + "List/" + list + "ListView/" + list + "ListContent",
                                        "Prefabs/UI/WrapGroup/" + list + "Cell");
  bindClose(r, name);
}

// Appends to `cells` without emptying it first, so it must run once per view. Sorting comes before
// reset, which hands the list its cells in id order whatever the order of the table.
void UIStepLadderView::onStart() {
  const MasterManager& mm = tables();
  if (sword_) {
    for (const MstSwordAdvance& a : mm.MstSwordAdvanceDict) cells.push_back(std::make_unique<StepLadderCell>(a.id, true));
  } else {
    for (const MstRoleStar& s : mm.MstRoleStarDict) cells.push_back(std::make_unique<StepLadderCell>(s.id, false));
  }
  UIWrapGroup::sortCells(cells);
  list_->reset(cells);
}

// ---------------------------------------------------------------- role forms

RoleFormCell::RoleFormCell(int32_t formId, UIRoleFormView* screen) : id(formId), screen_(screen) {
  path = "Prefabs/UI/WrapGroup/RoleFormCell";
}

void RoleFormCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  level_ = requireText(transform, "Level");
  for (int k = 1; k <= 3; ++k) props_[k - 1] = requireText(transform, "Property" + std::to_string(k));
  need_ = requireText(transform, "NeedLevel");
  item_ = requireText(transform, "ItemCount");
  coin_ = requireText(transform, "CoinCount");
  btnText_ = requireText(transform, "UnlockBtn/Text");
  unlockBtn_ = requireNode(transform, "UnlockBtn");
  choose_ = requireNode(transform, "ChooseState");
  bindClick(transform, "UnlockBtn", [this] { onClick(); });
  onRefresh();
}

int32_t RoleFormCell::RealCompareTo(const WrapGroupCell& obj) const {
  const int32_t other = static_cast<const RoleFormCell&>(obj).id;
  return id < other ? -1 : id > other ? 1 : 0;
}

void RoleFormCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  const MstRoleForm* f = UIBaseView::tables().getRoleForm(id);
  if (!p || !f || !transform) return;
  setText(level_, f->name);
  const Property* props[3] = {&f->property1, &f->property2, &f->property3};
  // A property with id 0 is unused. Its line is emptied rather than hidden, which also wipes any
  // earlier text.
  for (int k = 0; k < 3; ++k) setText(props_[k], props[k]->id != 0 ? propertyText(*props[k]) : "");
  setText(need_, "角色 Lv" + std::to_string(f->need_level));
  setText(item_, "菩提之心 x" + CommonUtil::FormatNumber(BigInteger(f->cost_item)));
  setText(coin_, "灵石 x" + CommonUtil::FormatNumber(BigInteger(f->cost_coin)));
  const bool unlocked = p->role_form_array.contains(id);
  // A worn id counts only if that form is also unlocked, so a locked form cannot show the worn
  // mark.
  const bool worn = unlocked && p->role_form_id == id;
  setActive(choose_, worn);
  setText(btnText_, !unlocked ? "解锁" : worn ? "取消" : "选择");
  // The unlock check matters only for a locked form; once unlocked, the button serves to wear the
  // form or take it off.
  showDoable(unlockBtn_, unlocked || p->canUnlockRoleForm(id).ok);
}

// One button does three things by state: it unlocks a locked form, takes off the worn one, or
// wears another. Changing what is worn moves the mark from one cell to another, so those two cases
// redraw the whole list through the screen. The closing onRefresh covers the unlock, and a cell
// without a screen.
void RoleFormCell::onClick() {
  PlyPlayer* p = UIBaseView::player();
  if (!p) return;
  if (!p->role_form_array.contains(id)) {
    p->unlockRoleForm(id);
  } else if (p->role_form_id == id) {
    p->removeRoleForm();
    if (screen_) screen_->refreshAll();
  } else {
    p->useRoleForm(id);
    if (screen_) screen_->refreshAll();
  }
  onRefresh();
}

void UIRoleFormView::onCreate() {
  Node* r = node();
  list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/RoleFormList/RoleFormListView/RoleFormListContent",
                                        "Prefabs/UI/WrapGroup/RoleFormCell");
  bindClose(r, "UIRoleForm");
}

void UIRoleFormView::onStart() {
  for (const MstRoleForm& f : tables().MstRoleFormDict) {
    // Each cell keeps a raw pointer to this view to call refreshAll; the view owns the cells, so
    // the pointer holds for as long as they live.
    cells.push_back(std::make_unique<RoleFormCell>(f.id, this));
  }
  UIWrapGroup::sortCells(cells);
  list_->reset(cells);
}

void UIRoleFormView::refreshAll() {
  for (auto& c : cells) c->onRefresh();
}

}  // namespace qy
