/*
 * Drives the skill screen as a list of cells beside a detail panel, both drawn from the player's
 * skill records and the master tables. Choosing a ball rebuilds the cells and selects a skill;
 * choosing a skill, a successful upgrade and a record change lead to refreshAll, which redraws the
 * panel and then each cell. The two sides share choose_id: a tap on a cell sets it on the screen,
 * and the cells read it back to tint themselves. onCreate has to run before showBall, because it
 * makes the list that showBall fills.
 */
#include "screens/growth/UISkillView.h"

#include <cstdio>

#include "core/CommonUtil.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"
#include "screens/UILobbyView.h"
#include "screens/ViewKit.h"
#include "screens/growth/GrowthScreens.h"
#include "ui/UIManager.h"

namespace qy {

namespace {


}  // namespace

// ---------------------------------------------------------------- cell

SkillCell::SkillCell(int32_t skillId, UISkillView* screen) : id(skillId), screen_(screen) {
  path = "Prefabs/UI/WrapGroup/SkillCell";
}

void SkillCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  bg_ = transform->getComponent<Image>();
  quality_ = requireImage(transform, "ClickBtn/Quality");
  img_ = requireImage(transform, "ClickBtn/Img");
  fill_ = requireImage(transform, "ClickBtn/Progress/Fill");
  level_ = requireText(transform, "ClickBtn/Level");
  chip_ = requireText(transform, "ClickBtn/Chip");
  bindClick(transform, "ClickBtn", [this] { screen_->onClickItemBtn(id); });
  onRefresh();
}

// Orders cells by ascending id. The cast is unchecked, so a list holding SkillCells must hold
// nothing else.
int32_t SkillCell::RealCompareTo(const WrapGroupCell& obj) const {
  const int32_t other = static_cast<const SkillCell&>(obj).id;
  return id < other ? -1 : id > other ? 1 : 0;
}

void SkillCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  const MstSkill* mst = UIBaseView::tables().getSkill(id);
  // refreshAll visits cells whether or not they have a node yet; one without is skipped here and
  // gets drawn at the end of OnCreateComplete.
  if (!p || !mst || !transform) return;
  const ChipStep step = chipStep(*p, id, ownedLevel(p->skill_array, id));
  if (quality_) quality_->setSprite(MasterManager::getArtifactQualityPath(mst->quality));
  if (img_) img_->setSprite(UIBaseView::tables().getItemPath(id));
  setText(level_, std::to_string(step.level));
  setText(chip_, step.chipText());
  if (fill_) fill_->setFillAmount(step.progress());
  if (bg_) bg_->setColor(CommonUtil::GetColor(screen_ && screen_->choose_id == id ? "#D7E598" : "#FFFFFF"));
}

// ---------------------------------------------------------------- screen

void UISkillView::onCreate() {
  Node* r = node();
  totalRate_ = requireText(r, "ContentRoot/TotalRate");
  quality_ = requireImage(r, "ContentRoot/QualityImg");
  img_ = requireImage(r, "ContentRoot/Img");
  level_ = requireText(r, "ContentRoot/Level");
  name_ = requireText(r, "ContentRoot/Name");
  chipCount_ = requireText(r, "ContentRoot/ChipCount");
  normalRate_ = requireText(r, "ContentRoot/NormalRate");
  fill_ = requireImage(r, "ContentRoot/Progress/Fill");
  coolDown_ = requireText(r, "ContentRoot/CoolDown");
  damage_ = requireText(r, "ContentRoot/Damage");
  desc_ = requireText(r, "ContentRoot/Desc");
  battleState_ = requireText(r, "ContentRoot/BattleState");
  bindClick(r, "ContentRoot/UpgradeAllBtn", [this] {
    PlyPlayer* p = player();
    if (!p) return;
    // Nothing is read back from skillUpgradeAll, so success is judged by the sum of all levels
    // before and after. Levels 3 and 5 give 8; if either rises the sum changes, and an unchanged
    // sum means nothing was upgraded and the refusal is shown.
    auto levels = [p] {
      int64_t sum = 0;
      for (const auto& [id, s] : p->skill_array) sum += s.level;
      return sum;
    };
    const int64_t before = levels();
    p->skillUpgradeAll();
    if (levels() == before) refusedChipUpgrade(false);
    refreshAll();
  });
  bindClick(r, "ContentRoot/UpgradeBtn", [this] {
    PlyPlayer* p = player();
    if (!p || !tables().getSkill(choose_id)) return;
    // Read before the attempt, so that a refusal can tell whether the skill was already at its
    // maximum.
    const ChipStep step = chipStep(*p, choose_id, ownedLevel(p->skill_array, choose_id));
    if (p->skillUpgrade(choose_id, 1)) {
      refreshAll();
    } else {
      refusedChipUpgrade(step.maxed());
    }
  });
  bindClick(r, "ContentRoot/OpenLotteryBtn", [] { openSystemView("UILottery"); });
  for (int32_t b = 1; b <= 6; ++b) {
    bindClick(r, "ContentRoot/ChooseBallBtn" + std::to_string(b), [this, b] { showBall(b); });
  }
  bindClose(r, "UISkill");
  list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/SkillList/SkillListView/SkillListContent",
                                        "Prefabs/UI/WrapGroup/SkillCell");
}

void UISkillView::onStart() { showBall(1); }

void UISkillView::showBall(int32_t b) {
  ball = b;
  // The old cells are cleared while they still exist, as emptying the vector destroys them.
  for (auto& c : cells) c->Clear();
  cells.clear();
  for (const MstSkill& s : tables().MstSkillDict) {
    if (s.group == b) cells.push_back(std::make_unique<SkillCell>(s.id, this));
  }
  UIWrapGroup::sortCells(cells);
  list_->reset(cells);
  // Selecting goes last because it redraws the cells built above: ball 2 selects skill 301002.
  onClickItemBtn(kFirstBallSkill + b);
}

void UISkillView::onClickItemBtn(int32_t id) {
  choose_id = id;
  refreshAll();
}

void UISkillView::refreshAll() {
  onRefresh();
  for (auto& c : cells) c->onRefresh();
}

void UISkillView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  const MasterManager& mm = tables();
  int64_t total = 0;
  // Sums over the skills of all balls, not just the one shown. A record whose id has no table row
  // adds nothing.
  for (const auto& [id, s] : p->skill_array) {
    if (const MstSkill* mst = mm.getSkill(s.id)) total += growth::skillRate(*mst, s.level);
  }
  setText(totalRate_, "总效果：攻击 +" + CommonUtil::FormatNumberPercent(BigInteger(total), 2));

  // The total is already set by now, so an unknown choose_id leaves only the detail part of the
  // panel as it was.
  const MstSkill* mst = mm.getSkill(choose_id);
  if (!mst) return;
  const ChipStep step = chipStep(*p, choose_id, ownedLevel(p->skill_array, choose_id));
  if (quality_) quality_->setSprite(MasterManager::getArtifactQualityPath(mst->quality));
  if (img_) img_->setSprite(mm.getItemPath(choose_id));
  setText(level_, "等级" + std::to_string(step.level));
  setText(name_, mst->name);
  setText(chipCount_, step.chipText());
  if (fill_) fill_->setFillAmount(step.progress());
  // An unowned skill shows what its first level gives.
  setText(normalRate_, '+' + CommonUtil::FormatNumberPercent(BigInteger(growth::skillRate(*mst, step.level > 0 ? step.level : 1)), 2));
  char buf[32];
  // cd is divided by 1000 for display, so 1500 reads 1.50. Dividing by a double keeps the fraction
  // that integer division would drop.
  std::snprintf(buf, sizeof buf, "%.2f秒", mst->cd / 1000.0);
  setText(coolDown_, buf);
  // skill_param_1 is in hundredths of a percent: 250 reads 2.50%.
  std::snprintf(buf, sizeof buf, "%.2f%%", mst->skill_param_1 / 100.0);
  setText(damage_, buf);
  setText(desc_, mst->skill_desc);
  setText(battleState_, battleState(*p, choose_id));
}

std::string UISkillView::battleState(const PlyPlayer& p, int32_t id) {
  const bool owned = ownedLevel(p.skill_array, id) > 0;
  // The last three digits name the slot, so 301002 looks in slot 2, and so would 302002. If slot 2
  // holds 302002, then 301002 is reported as displaced by the higher skill when owned. Ids up to
  // kFirstBallSkill have no slot and take the branch for cast skills, as does an id whose slot is
  // empty.
  const int32_t slot = id % 1000;
  const int32_t* fired = id > kFirstBallSkill ? p.role_skill_array.get(slot) : nullptr;
  if (!fired) return owned ? "战斗中施放" : "学会后战斗中施放";  // an element skill of the ball
  if (*fired == id) return "出战中";
  return owned ? "高阶功法出战中" : "学会后出战";
}

}  // namespace qy
