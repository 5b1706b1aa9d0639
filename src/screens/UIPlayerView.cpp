/*
 * Looks up the character screen's widgets in onCreate, then repaints them from the player record
 * and the master tables. onStart draws the values and the fortune colours; after that
 * onUpdateSecond repeats onRefresh, while the colours wait for onTalentRefresh, which runs again
 * on a record change or a successful talent refresh. The click handlers hand the action to
 * PlyPlayer and redraw when it reports success. Widget arrays count from 0, but node names, talent
 * positions and practice stages count from 1, hence the k - 1 and pos - 1. A lookup that fails
 * leaves a null pointer, which the ViewKit setters ignore.
 */
#include "screens/UIPlayerView.h"

#include "core/CommonUtil.h"
#include "core/Property.h"
#include "core/StringManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstWorld.h"
#include "persistence/DataManager.h"
#include "player/Goals.h"
#include "player/PlyPlayer.h"
#include "player/Unlocks.h"
#include "screens/RolePropertyCell.h"
#include "screens/UILobbyView.h"
#include "screens/ViewKit.h"
#include "ui/NoticeManager.h"
#include "ui/PlayerWatch.h"
#include "ui/UIUtil.h"

namespace qy {
namespace {
// Id of the item whose owned count onRefresh shows against the price of a talent refresh.
constexpr int32_t kFortuneStone = 1008;


// Path of a numbered widget directly under ContentRoot: idx("LockBtn", 3) gives
// "ContentRoot/LockBtn3". Callers append a suffix such as "/Text" to reach a child.
std::string idx(const char* base, int k) { return std::string("ContentRoot/") + base + std::to_string(k); }
}  // namespace

UIPlayerView::UIPlayerView() = default;
// Defined here and not in the header, because destroying the vector of
// unique_ptr<RolePropertyCell> needs the complete type, which the header only forward-declares.
UIPlayerView::~UIPlayerView() = default;

void UIPlayerView::onCreate() {
  Node* r = node();
  coin_ = requireText(r, "ContentRoot/PlayerCoin");
  diamond_ = requireText(r, "ContentRoot/PlayerDiamond");
  nowLevel_ = requireText(r, "ContentRoot/NowLevel");
  nowExp_ = requireText(r, "ContentRoot/NowExp");
  totalExp_ = requireText(r, "ContentRoot/PracticeTotalExp");
  nowGroup_ = requireText(r, "ContentRoot/NowGroup");
  refreshCost_ = requireText(r, "ContentRoot/RefreshRoleTalentCost");
  // The plain find comes first so that a template without an experience bar logs no error;
  // expFill_ then stays null and onRefresh skips the bar.
  if (r->find("ContentRoot/ExpBar/Fill")) expFill_ = requireImage(r, "ContentRoot/ExpBar/Fill");
  for (int k = 1; k <= 5; ++k) {
    value_[k - 1] = requireText(r, idx("PracticeLevelValue", k));
    cost_[k - 1] = requireText(r, idx("PracticeLevelUpgradeCost", k));
    costNode_[k - 1] = cost_[k - 1] ? cost_[k - 1]->node() : nullptr;
    upgradeBtn_[k - 1] = requireNode(r, idx("PracticeLevelUpgradeBtn", k));
    successTip_[k - 1] = requireNode(r, idx("PracticeSuccessTips", k));
    bindClick(r, idx("PracticeLevelUpgradeBtn", k), [this, k] { onPracticeLevelUpgradeBtnClick(k); });
    // The dot is a child of the upgrade button, so it can be seen only while the button itself is
    // active. A missing one is not logged.
    practiceDot_[k - 1] = r->find(idx("PracticeLevelUpgradeBtn", k) + "/RedDot");
  }
  goal_ = UIUtil::FindText(r, "ContentRoot/GoalText");
  autoBtn_ = requireNode(r, "ContentRoot/PracticeLevelUpgradeAutoBtn");
  bindClick(r, "ContentRoot/PracticeLevelUpgradeAutoBtn", [this] { onPracticeLevelUpgradeAutoBtnClick(); });
  for (int k = 1; k <= 4; ++k) mainProperty_[k - 1] = requireText(r, idx("MainProperty", k));
  for (int p = 1; p <= 6; ++p) {
    talentName_[p - 1] = requireText(r, idx("RoleTalentName", p));
    talentDesc_[p - 1] = requireText(r, idx("RoleTalentDesc", p));
    talentBg_[p - 1] = requireImage(r, idx("RoleTalentBg", p));
    lockLabel_[p - 1] = requireText(r, idx("LockBtn", p) + "/Text");
    bindClick(r, idx("LockBtn", p), [this, p] { onLockBtnClick(p); });
  }
  bindClick(r, "ContentRoot/RefreshRoleTalentBtn", [this] { onRefreshRoleTalentBtnClick(); });

  const std::pair<const char*, const char*> opens[] = {
      {"OpenBagBtn", "UIBag"},         {"OpenArtifactBtn", "UIArtifact"},       {"OpenTaskBtn", "UITask"},
      {"OpenSignBtn", "UISign"},       {"OpenShopBtn", "UIShop"},               {"OpenLotteryBtn", "UILottery"},
      {"OpenAdvertiseBtn", "UIAdvertise"}, {"OpenTapRewardBtn", "UITapReward"}, {"OpenActiveCodeBtn", "UIActiveCode"},
      {"OpenMedicineBtn", "UIMedicine"},   {"OpenDetialPropertyBtn", "UIDetialProperty"},
      {"OpenHistoryRecordBtn", "UIHistoryRecord"}, {"OpenSkillBtn", "UISkill"}, {"OpenTalentBtn", "UITalent"},
      {"OpenEquipBtn", "UIEquip"},
      {"OpenSwordStarBtn", "UISwordStar"}, {"OpenSwordAdvanceBtn", "UISwordAdvance"}, {"OpenRoleStarBtn", "UIRoleStar"},
      {"OpenRoleFormBtn", "UIRoleForm"},   {"OpenRankBtn", "UIRank"},          {"OpenRoleTalentBtn", "UIRoleTalent"},
      {"OpenOnlineRewardBtn", "UIOnlineReward"}, {"OpenDailyRewardBtn", "UIDailyReward"}, {"OpenEnergyBtn", "UIEnergy"}};
  for (auto& [button, view] : opens) {
    // The lambda captures this copy because a structured binding cannot be captured directly
    // before C++20. Owning the name also means the listener doesn't depend on the table, which is
    // local to onCreate.
    std::string name = view;
    bindClick(r, std::string("ContentRoot/") + button, [name] { openSystemView(name); });
  }
  // Alchemy opens with the first realm: before it the furnace's button says so (and still
  // shows the furnace).
  medicineBtn_ = requireNode(r, "ContentRoot/OpenMedicineBtn");
  if (Button* b = UIUtil::FindButton(r, "ContentRoot/OpenMedicineBtn")) {
    // This listener is added beside the one bound in the loop above, so a press runs both. The
    // line's state is read at the press and not here, so the notice stops once alchemy has opened.
    b->onClick.addListener([] {
      const LineState s = PlayerWatch::Instance().line("medicine");
      if (!s.open) NoticeManager::Instance().addMessage(s.name + s.opensWith);
    });
  }
  const std::pair<const char*, Badge> badges[] = {
      {"OpenTaskBtn", Badge::Task},           {"OpenSignBtn", Badge::Sign},
      {"OpenOnlineRewardBtn", Badge::OnlineReward}, {"OpenRolePropertyBtn", Badge::RoleProperty},
      {"OpenSwordStarBtn", Badge::SwordStar}, {"OpenSwordAdvanceBtn", Badge::SwordAdvance},
      {"OpenRoleStarBtn", Badge::RoleStar},   {"OpenRoleFormBtn", Badge::RoleForm}};
  for (auto& [button, badge] : badges) {
    // Dots that the template lacks are left out without a log entry, so refreshBadges can walk
    // dots_ without null checks.
    if (Node* dot = r->find(std::string("ContentRoot/") + button + "/RedDot")) dots_.emplace_back(dot, badge);
  }
  tapRewardBtn_ = requireNode(r, "ContentRoot/OpenTapRewardBtn");
  // Hidden until onRefresh has a player record to decide by; with no player it stays hidden.
  setActive(tapRewardBtn_, false);
  // The "?" beside the four headline values says what they are.
  // The "?" shows its note under the attributes; the note goes away when tapped.
  Node* help = requireNode(r, "ContentRoot/PropertyDescPanel");
  bindClick(r, "ContentRoot/OpenPropertyDescPanelBtn", [help] { setActive(help, help && !help->activeSelf()); });
  bindClick(r, "ContentRoot/PropertyDescPanel/PropertyDescBtn", [help] { setActive(help, false); });

  rolePropertyPanel_ = r->find("ContentRoot/RolePropertyPanel");
  // The panel is optional. Without it rolePropertyList_ stays null, and refreshRoleProperties
  // returns at once.
  if (rolePropertyPanel_) {
    bindClick(r, "ContentRoot/OpenRolePropertyBtn", [this] { openRolePropertyPanel(true); });
    bindClick(r, "ContentRoot/RolePropertyPanel/Frame/CloseBtn", [this] { openRolePropertyPanel(false); });
    rolePropertyList_ = std::make_unique<UIWrapGroup>(
        rolePropertyPanel_, "Frame/RolePropertyList/RolePropertyListContent", "Prefabs/UI/WrapGroup/RolePropertyCell");
  }
}

void UIPlayerView::onStart() {
  onRefresh();
  onTalentRefresh();
}

void UIPlayerView::onUpdateSecond() {
  onRefresh();
  // The vector is empty until the property panel is first opened. After closing, the cells are
  // kept and still refreshed here.
  for (auto& c : rolePropertyCells_) c->onRefresh();
}

void UIPlayerView::onRecordChanged() {
  onUpdateSecond();
  onTalentRefresh();
}

// The cells are rebuilt at each opening, after the panel has been activated; closing only hides
// it.
void UIPlayerView::openRolePropertyPanel(bool open) {
  setActive(rolePropertyPanel_, open);
  if (open) refreshRoleProperties();
}

void UIPlayerView::refreshRoleProperties() {
  if (!rolePropertyList_) return;
  // Cells are cleared before they are destroyed, and the list is given the new set only after
  // sorting. The vector keeps ownership, since onUpdateSecond goes on using the cells.
  for (auto& c : rolePropertyCells_) c->Clear();
  rolePropertyCells_.clear();
  for (int type : {1, 2, 4, 5, 6, 7}) rolePropertyCells_.push_back(std::make_unique<RolePropertyCell>(type));
  UIWrapGroup::sortCells(rolePropertyCells_);
  rolePropertyList_->reset(rolePropertyCells_);
}

void UIPlayerView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  const MasterManager& mm = tables();
  DataManager& dm = DataManager::Instance();

  // All three conditions must hold: the feature is switched on, the player's level has reached the
  // configured threshold, and the reward flag is not 2.
  setActive(tapRewardBtn_, dm.isTapScoreOpen() && p->level >= dm.gameInfo.tap_score_map_id && p->tap_reward_flag != 2);
  for (int pos = 1; pos <= 6; ++pos) {
    const int32_t* lock = p->role_talent_lock_array.get(pos);
    // Green marks a locked slot. A position with no entry in the lock array counts as unlocked and
    // is drawn white.
    setTextColor(lockLabel_[pos - 1], lock && *lock == 1 ? "#6CFF00" : "#FFFFFF");
  }
  bool anyFortune = false;
  // One filled slot is enough to show the refresh cost; with all slots empty the label is blank.
  for (auto& [slot, t] : p->role_talent_array) anyFortune |= t.talent_id > 0;
  setText(refreshCost_, anyFortune ? "消耗气运石 " + p->getItemCount(kFortuneStone).toString() + "/" +
                                         std::to_string(p->getRoleTalentRefreshCost())
                                   : "");
  setText(coin_, "拥有灵石：" + CommonUtil::FormatNumber(p->coin));
  setText(diamond_, "拥有钻石：" + CommonUtil::FormatNumber(p->diamond));
  // The four headline values are properties 12 to 15 in order. Property 12 is also the bonus
  // applied to the practice income below.
  for (int k = 1; k <= 4; ++k) setText(mainProperty_[k - 1], p->getPropertyValue(11 + k).toString());

  for (int pos = 1; pos <= 6; ++pos) {
    const PlyRoleTalent* slot = p->role_talent_array.get(pos);
    // Null covers three cases alike: no slot entry, a talent id of 0, and an id without a master
    // record. Each blanks the name and description, so nothing from an earlier talent remains.
    const MstRoleTalent* t = slot && slot->talent_id > 0 ? mm.getRoleTalent(slot->talent_id) : nullptr;
    if (t) {
      setText(talentName_[pos - 1], t->name);
      const Property& prop = t->property;
      setText(talentDesc_[pos - 1],
              '[' + StringManager::GetPropertyString(prop.id) + "] " + StringManager::GetPropertyValueStr(prop));
    } else {
      setText(talentName_[pos - 1], "");
      setText(talentDesc_[pos - 1], "");
    }
  }

  const MstLevel* lv = mm.getLevel(p->level);
  setText(nowLevel_, lv ? lv->name : "");
  BigInteger need = lv ? lv->need_exp : BigInteger(0);
  setText(nowExp_, CommonUtil::FormatNumber(p->exp) + " / " + CommonUtil::FormatNumber(need));
  // A missing level record leaves need at 0, and the test then gives an empty bar instead of a
  // division by zero. With 30 of 120 experience the fill is 0.25.
  if (expFill_) expFill_->setFillAmount(need > 0 ? static_cast<float>(p->exp.toDouble() / need.toDouble()) : 0.f);

  const MstPractice* now = mm.getPractice(p->practice_group, p->practice_level);
  if (now) {
    // Property 12 acts as a percentage: a value of 25 gives 1 + 25 * 100 / 10000 = 1.25, so a base
    // income of 200 is shown as 250 a second.
    float factor = 1.f + p->getPropertyValue(12).toFloat() * 100.f / 10000.f;
    setText(totalExp_, CommonUtil::FormatNumber(CommonUtil::EnhanceMult(now->total_exp, factor)) + " 修为 / 秒");
  } else {
    setText(totalExp_, "");
  }
  int32_t group = 0, stage = 0;
  // The ladder is drawn from the group and stage that shownPractice fills in, not from
  // practice_group and practice_level, which the income above uses. The click handler and the
  // badges ask the same method, so they agree with what is drawn.
  p->shownPractice(group, stage);
  setText(nowGroup_, mm.getLevelGroupName(group));
  setText(goal_, nextGoal(*p));
  // Only the step after the stage reached can be bought, and only when it can be paid.
  const bool canPractice = p->canUpgradePractice().ok;
  setActive(autoBtn_, p->practice_level == 0);
  for (int k = 1; k <= 5; ++k) {
    // Each rung is first reset to blank and hidden, so a stage with no master record in this group
    // leaves no trace of the group shown before.
    setText(value_[k - 1], "");
    setText(cost_[k - 1], "");
    setActive(costNode_[k - 1], false);
    setActive(upgradeBtn_[k - 1], false);
    setActive(successTip_[k - 1], false);
    const MstPractice* rec = mm.getPractice(group, k);
    if (!rec) continue;
    setText(value_[k - 1], '+' + CommonUtil::FormatNumber(rec->exp) + " 修为 / 秒");
    setText(cost_[k - 1], "灵石 " + CommonUtil::FormatNumber(rec->auto_cost_coin));
    if (stage >= k) {
      setActive(successTip_[k - 1], true);
    } else {
      setActive(upgradeBtn_[k - 1], true);
      setActive(costNode_[k - 1], true);
      // With stage 2, rungs 1 and 2 show the success mark, rung 3 is lit if it can be paid for,
      // and rungs 4 and 5 keep their buttons but greyed.
      showDoable(upgradeBtn_[k - 1], k == stage + 1 && canPractice);
    }
  }
  refreshBadges();
}

void UIPlayerView::refreshBadges() {
  PlayerWatch& w = PlayerWatch::Instance();
  for (auto& [dot, badge] : dots_) setActive(dot, w.shows(badge));
  const PlyPlayer* p = player();
  int32_t group = 0, stage = 0;
  if (p) p->shownPractice(group, stage);
  const bool practice = w.shows(Badge::Practice);
  // The practice badge goes on the next stage's button alone. At stage 5 no k matches, so all five
  // dots go out.
  for (int k = 1; k <= 5; ++k) setActive(practiceDot_[k - 1], practice && k == stage + 1);
  showDoable(medicineBtn_, w.line("medicine").open);
}

void UIPlayerView::onTalentRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  for (int pos = 1; pos <= 6; ++pos) {
    Image* bg = talentBg_[pos - 1];
    if (!bg) continue;
    const PlyRoleTalent* slot = p->role_talent_array.get(pos);
    const MstRoleTalent* t = slot && slot->talent_id > 0 ? tables().getRoleTalent(slot->talent_id) : nullptr;
    // The background is hidden for an empty slot and coloured by quality for a filled one.
    bg->node()->setActive(t != nullptr);
    if (t) bg->setColor(CommonUtil::getTalentBgColorByQuality(t->quality));
  }
}

void UIPlayerView::onPracticeLevelUpgradeBtnClick(int level) {
  PlyPlayer* p = player();
  if (!p) return;
  int32_t group = 0, stage = 0;
  p->shownPractice(group, stage);
  // Buttons of later stages still take presses, so the order is enforced here: at stage 1 a press
  // on 3 gives the notice and buys nothing.
  if (level != stage + 1) {
    NoticeManager::Instance().addMessage("请先修行上一阶段");
    return;
  }
  if (p->upgradePractice()) onRefresh();
}

void UIPlayerView::onPracticeLevelUpgradeAutoBtnClick() {
  PlyPlayer* p = player();
  if (p && p->handPractice()) onRefresh();
}

void UIPlayerView::onRefreshRoleTalentBtnClick() {
  PlyPlayer* p = player();
  if (p && p->refreshRoleTalent()) {
    // Both are needed after a reroll: onRefresh rewrites the names, descriptions and cost,
    // onTalentRefresh the quality colours.
    onRefresh();
    onTalentRefresh();
  }
}

void UIPlayerView::onLockBtnClick(int pos) {
  PlyPlayer* p = player();
  // Locking changes the label colour but not the talent, so onRefresh alone is enough.
  if (p && p->lockRoleTalent(pos)) onRefresh();
}

}  // namespace qy
