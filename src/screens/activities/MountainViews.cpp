/*
 * Shows the mountains as a list of cells and lets the player pick which monster of a mountain to
 * fight. A cell reads its PlyMountain record and the matching table row on every refresh, and its
 * buttons call PlyPlayer operations and redraw when these return nonzero. The chooser panel is
 * shared by the cells: openChoosePanel stores the mountain in chooseMountainId, refreshChoosePanel
 * fills the rows for it, and onChooseMonster sends the choice to the player record.
 * chooseMountainId also serves as the open flag, with 0 meaning closed. The view's second tick
 * redraws the cells and, when open, the panel.
 */
#include "screens/activities/MountainViews.h"

#include <cstdio>

#include "core/CommonUtil.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "screens/activities/ActivityScreens.h"

namespace qy {
namespace {
// Must not exceed the length of rows_ in the header, which is written there as a plain 5; the
// loops index rows_ up to kMonsters - 1.
constexpr int kMonsters = 5;


// The hunt's damage a second as the cell shows it: hundredths, two decimals.
std::string damageText() {
  // A damage of 1234 prints as 12.34. snprintf stops at 31 characters plus the terminator, so a
  // longer number would be cut and not overrun the buffer.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", PlyPlayer::getMountainDamage() / 100.0);
  return buf;
}
}  // namespace

MountainCell::MountainCell(int mountainId, UIMountainView* view) : id(mountainId), view_(view) {
  path = "Prefabs/UI/WrapGroup/MountainCell";
}

int32_t MountainCell::RealCompareTo(const WrapGroupCell& obj) const {
  // Sorts by ascending mountain id. The cast is unchecked, so the list must hold mountain cells
  // and no other kind.
  return id - static_cast<const MountainCell&>(obj).id;
}

void MountainCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  Node* t = transform;
  name_ = requireText(t, "Name");
  tipsDesc_ = requireText(t, "TipsDesc");
  tipsName_ = requireText(t, "TipsName");
  health_ = requireText(t, "Health");
  cost_ = requireText(t, "UpgradeCostCoin");
  rewardCoin_ = requireText(t, "RewardCoin");
  rewardExp_ = requireText(t, "RewardExp");
  damage_ = requireText(t, "Damage");
  autoTips_ = requireText(t, "AutoTips");
  luckCount_ = requireText(t, "LuckBoxCount");
  progressNode_ = requireNode(t, "Progress");
  // The fill image is optional: without the node progress_ stays null, and onRefresh tests for
  // that before setting the amount.
  if (t->find("Progress/Fill")) progress_ = requireImage(t, "Progress/Fill");
  dropTips_ = requireNode(t, "DropTips");
  handBtn_ = requireNode(t, "HandBtn");
  upgradeBtn_ = requireNode(t, "UpgradeBtn");
  luckBtn_ = requireNode(t, "LuckBoxBtn");
  chooseBtn_ = requireNode(t, "OpenChooseMountainPanelBtn");
  // Each action redraws the cell when it went through.
  auto act = [this](int (PlyPlayer::*op)(int32_t)) {
    // op is captured by value because the inner function outlives this call to act. It also keeps
    // the cell pointer, so the cell must live as long as its buttons can be clicked.
    return [this, op] {
      PlyPlayer* p = UIBaseView::player();
      if (p && (p->*op)(id)) onRefresh();
    };
  };
  bindClick(t, "HandBtn", act(&PlyPlayer::handMountain));
  bindClick(t, "UpgradeBtn", act(&PlyPlayer::upgradeMountain));
  bindClick(t, "LuckBoxBtn", act(&PlyPlayer::openMountainLuckBox));
  bindClick(t, "OpenChooseMountainPanelBtn", [this] { view_->openChoosePanel(id); });
  onRefresh();
}

void MountainCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  // transform is null until the cell has its node, and a refresh before then has nothing to draw
  // on.
  if (!p || !transform) return;
  const MasterManager& mm = UIBaseView::tables();
  const MstMountain* first = mm.getMountain(id, 1);
  if (!first) return;
  const PlyMountain* rec = p->mountain_array.get(id);
  // A mountain without a record is drawn as a fresh one: nothing unlocked, the first monster
  // chosen, no boxes.
  const int level = rec ? rec->level : 0;
  const int chosen = rec ? rec->choose_level : 1;
  const int luck = rec ? rec->luck_box_count : 0;
  const MstMountain* m = mm.getMountain(id, chosen);
  // A chosen level that has no table row falls back to the first monster, so m is not null from
  // here on.
  if (!m) m = first;
  const int64_t full = m->health;
  // A stored health of zero or less is drawn as full health, the same as having no record.
  const int64_t left = rec && rec->choose_health > 0 ? rec->choose_health : full;

  setText(name_, m->name);
  setText(luckCount_, 'X' + std::to_string(luck));
  // The mountain id doubles as the realm group that opens it: mountain 3 is locked for a player in
  // group 2 and open from group 3.
  const bool locked = id > p->getLevelGroup();
  if (locked) {
    setText(tipsDesc_, "开放条件");
    setText(tipsName_, "达到" + mm.getLevelGroupName(id) + "后开放");
  } else {
    setText(tipsDesc_, "正在对战");
    setText(tipsName_, m->monster_name);
  }
  for (Node* n : {health_ ? health_->node() : nullptr, rewardCoin_ ? rewardCoin_->node() : nullptr,
                  rewardExp_ ? rewardExp_->node() : nullptr, progressNode_, dropTips_, chooseBtn_}) {
    setActive(n, !locked);
  }
  setActive(luckBtn_, !locked && luck != 0);
  setActive(luckCount_ ? luckCount_->node() : nullptr, !locked && luck != 0);
  // level is the highest monster whose automatic attack is unlocked. With level 2, choosing
  // monster 2 shows the automatic line, while monster 3 shows the strike and upgrade buttons with
  // cost and damage.
  const bool automatic = level >= chosen;
  for (Node* n : {handBtn_, upgradeBtn_, cost_ ? cost_->node() : nullptr, damage_ ? damage_->node() : nullptr}) {
    setActive(n, !locked && !automatic);
  }
  setActive(autoTips_ ? autoTips_->node() : nullptr, !locked && automatic);
  // The labels filled below were hidden above for a locked mountain, so their old text does no
  // harm.
  if (locked) return;

  setText(damage_, "伤害" + damageText());
  setText(autoTips_, "自动出击中    伤害" + damageText());
  // The test on full avoids a division by zero; 7500 left of 10000 fills the bar to 0.75.
  if (progress_) progress_->setFillAmount(full > 0 ? static_cast<float>(left) / static_cast<float>(full) : 0.f);
  // Health is kept in hundredths like the damage, but shown whole: 12345 reads 123, and a
  // remainder under 100 reads 0.
  setText(health_,
          CommonUtil::FormatNumber(BigInteger(left / 100)) + "/" + CommonUtil::FormatNumber(BigInteger(full / 100)));
  setText(cost_, "灵石 " + CommonUtil::FormatNumber(m->auto_cost_coin));
  setText(rewardCoin_, "灵石 x" + CommonUtil::FormatNumber(m->reward_coin));
  // The experience passes through the player's own calculation, while the coin reward is shown as
  // the table has it.
  setText(rewardExp_, "修为 x" + CommonUtil::FormatNumber(p->getMountainMainValue(m->reward_exp)));
}

void UIMountainView::onCreate() {
  Node* r = node();
  choosePanel_ = requireNode(r, "ContentRoot/ChooseMountainPanel");
  bindClick(r, "ContentRoot/ChooseMountainPanel/ChooseMountainPanelMaskBtn", [this] { openChoosePanel(0); });
  for (int k = 1; k <= kMonsters; ++k) {
    const std::string base = "ContentRoot/ChooseMountainPanel/ChooseMountainContent/Monster" + std::to_string(k);
    Row& row = rows_[k - 1];
    row.node = requireNode(r, base);
    row.name = requireText(r, base + "/MonsterName");
    row.coin = requireText(r, base + "/MonsterCoin");
    row.exp = requireText(r, base + "/MonsterExp");
    row.unlock = requireText(r, base + "/MonsterUnlockDesc");
    row.button = requireNode(r, base + "/MonsterChooseBtn");
    // k is captured by value, so each row's button keeps its own monster number, counted from 1.
    bindClick(r, base + "/MonsterChooseBtn", [this, k] { onChooseMonster(k); });
  }
  setActive(choosePanel_, false);
  // Without this node there is no list, and onStart then builds no cells.
  if (r->find("ContentRoot/MountainList/MountainListView/MountainListContent")) {
    list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/MountainList/MountainListView/MountainListContent",
                                          "Prefabs/UI/WrapGroup/MountainCell");
  }
}

void UIMountainView::onStart() {
  PlyPlayer* p = player();
  if (!p || !list_) return;
  rebuildCells(*list_, cells, activityAreaCount(p->getLevelGroup()), [this](int id) {
    // An id without a first monster yields null in place of a cell. refreshCells calls its entries
    // unchecked, so no null may end up in cells.
    return tables().getMountain(id, 1) ? std::make_unique<MountainCell>(id, this) : nullptr;
  });
}

void UIMountainView::onUpdateSecond() {
  refreshCells();
  // An open panel follows the record too, so a row unlocked meanwhile opens without the panel
  // being reopened.
  if (chooseMountainId != 0) refreshChoosePanel();
}

void UIMountainView::refreshCells() {
  for (auto& c : cells) c->onRefresh();
}

void UIMountainView::openChoosePanel(int mountainId) {
  // Stored before the refresh, because refreshChoosePanel takes the mountain from this member and
  // not from an argument.
  chooseMountainId = mountainId;
  setActive(choosePanel_, mountainId != 0);
  if (mountainId != 0) refreshChoosePanel();
}

void UIMountainView::refreshChoosePanel() {
  PlyPlayer* p = player();
  if (!p) return;
  const MasterManager& mm = tables();
  const PlyMountain* rec = p->mountain_array.get(chooseMountainId);
  const int level = rec ? rec->level : 0;
  for (int k = 1; k <= kMonsters; ++k) {
    Row& row = rows_[k - 1];
    const MstMountain* m = mm.getMountain(chooseMountainId, k);
    // A mountain with fewer than five monsters hides the spare rows.
    setActive(row.node, m != nullptr);
    if (!m) continue;
    setText(row.name, m->monster_name);
    setText(row.coin, "灵石 x" + CommonUtil::FormatNumber(m->reward_coin));
    setText(row.exp, "修为 x" + CommonUtil::FormatNumber(p->getMountainMainValue(m->reward_exp)));
    // A monster can be chosen once the automatic attack on the one before it is unlocked.
    const bool open = level >= k - 1;
    // With level 2, rows 1 to 3 can be chosen and row 4 names monster 3 as the one still to
    // unlock. Row 1 is open even at level 0, so the lookup of the monster before starts at row 2.
    setActive(row.button, open);
    setActive(row.unlock ? row.unlock->node() : nullptr, !open);
    if (!open) {
      const MstMountain* before = mm.getMountain(chooseMountainId, k - 1);
      setText(row.unlock, "解锁" + (before ? before->monster_name : std::string()) + "自动出击后解锁");
    }
  }
}

void UIMountainView::onChooseMonster(int level) {
  PlyPlayer* p = player();
  // The choice needs chooseMountainId, so it is made before the panel closes and resets the id to
  // 0. A refused choice leaves the panel open.
  if (!p || !p->chooseMountain(chooseMountainId, level)) return;
  openChoosePanel(0);
  refreshCells();
}

}  // namespace qy
