// The growth screens in the whole game: reached from the character screen's buttons, the skill
// screen's balls, details and chip levelling, the talent tree's points, floors and reset.
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "core/StringManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"
#include "screens/growth/UIArtifactViews.h"
#include "screens/growth/UIRoleTalentViews.h"
#include "screens/growth/UISkillView.h"
#include "screens/growth/UISwordViews.h"
#include "ui/NoticeManager.h"
#include "screens/growth/UITalentView.h"

namespace qy {
namespace {

// Plays the growth screens in the booted game and checks both the player's record and the texts on
// screen. The GrowthScreensTest cases write levels, coins and items straight into player(), then
// open a screen or let frames pass so that it shows them, and press its buttons by script or
// through a cell's handler. GrowthScriptTest gets its means from the GM panel instead and compares
// the records printed between steps. Both read script output through lines(), which gives one
// entry per line and no empty entry for a final newline.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Each test begins in the lobby with the character screen open, so it can click UIPlayer's buttons
// at once. The helpers write to and read from the live player record, not a copy.
class GrowthScreensTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    bootToLobby();
    run("expect-open UIPlayer\n");
  }
  std::string skillText(const std::string& path) { return textOf("UISkill", "ContentRoot/" + path); }
  std::string talentText(const std::string& path) { return textOf("UITalent", "ContentRoot/" + path); }
  // Replaces the whole item record instead of adding to it, so it can also lower a count or store
  // a negative one, which addItem's callers here never need.
  void setChips(int32_t id, const BigInteger& count) {
    player().item_array.insert_or_assign(id, PlyItem::Create(id, count));
  }
  // Gives the level as saved, without clamping, so a damaged -7 comes back as -7. A skill without
  // a record reads as 0, the same as a record at level 0.
  int32_t skillLevel(int32_t id) {
    const PlySkill* s = player().skill_array.get(id);
    return s ? s->level : 0;
  }
};

TEST_F(GrowthScreensTest, TheCharacterScreenOpensEachGrowthScreenAndEveryButtonOfItWorks) {
  // Taken once, before any screen opens; the loop looks each opening button up in this list before
  // it clicks it.
  const std::vector<std::string> lobby = lines(run("print-buttons UIPlayer\n"));
  const std::pair<const char*, const char*> screens[] = {
      {"OpenSkillBtn", "UISkill"},           {"OpenTalentBtn", "UITalent"},   {"OpenSwordStarBtn", "UISwordStar"},
      {"OpenSwordAdvanceBtn", "UISwordAdvance"}, {"OpenRoleStarBtn", "UIRoleStar"}, {"OpenRoleFormBtn", "UIRoleForm"},
      {"OpenArtifactBtn", "UIArtifact"},     {"OpenRoleTalentBtn", "UIRoleTalent"}};
  for (const auto& [button, viewName] : screens) {
    SCOPED_TRACE(viewName);
    const std::string path = std::string("ContentRoot/") + button;
    ASSERT_NE(std::find(lobby.begin(), lobby.end(), path), lobby.end());
    run("click UIPlayer " + path + "\nframes 2\nexpect-open " + viewName + "\n");
    // The paths are listed once, as the screen opens. Presses in the loop below can hide some of
    // them, which is why each is checked again before its click.
    std::vector<std::string> buttons = lines(run(std::string("print-buttons ") + viewName + "\n"));
    // More than two, because a screen with nothing but its mask and close buttons would pass the
    // loop below without a single press.
    ASSERT_GT(buttons.size(), 2u);
    for (const std::string& b : buttons) {
      // These two would close the screen and end the walk early; CloseBtn gets its own click after
      // the loop.
      if (b.ends_with("MaskBtn") || b.ends_with("CloseBtn")) continue;
      if (!activeOf(viewName, b)) continue;  // a button an earlier press hid
      run(std::string("click ") + viewName + " " + b + "\nframes 1\n");
      // Stops the test at the first button that closes the screen, since the clicks after it would
      // have no view to go to.
      ASSERT_NE(findView<UIBaseView>(viewName), nullptr) << b << " closed the screen";
    }
    run(std::string("click ") + viewName + " ContentRoot/CloseBtn\nframes 2\nexpect-closed " + viewName + "\n");
  }
  // The spirit talents open from the talent tree.
  run("click UIPlayer ContentRoot/OpenTalentBtn\nframes 2\nclick UITalent ContentRoot/OpenSpiritTalentBtn\nframes 2\n"
      "expect-open UISpiritTalent\nclick UISpiritTalent ContentRoot/CloseBtn\nframes 2\nexpect-closed UISpiritTalent\n");
}

TEST_F(GrowthScreensTest, SkillScreenShowsTheBallsFirstSkillAndLevelsItWithChips) {
  auto& mm = MasterManager::Instance();
  // Both skills are removed so that the test starts from "not owned" for the first skill of ball 1
  // and of ball 2.
  player().skill_array.erase(301001);
  player().skill_array.erase(301002);
  player().level = 150;  // attack enough for a few percent to show
  // The level was written directly into the record, so the properties have to be worked out again
  // before attack is read.
  player().recalculate(0);
  setChips(301001, BigInteger(0));
  run("open UISkill\nframes 2\n");
  // A reference into the open view. It stays usable because this test never closes UISkill.
  UISkillView& screen = *view<UISkillView>("UISkill");
  // A skill not owned shows level 0, its first level's bonus and what the first level needs.
  EXPECT_EQ(screen.choose_id, 301001);
  EXPECT_EQ(skillText("Name"), mm.getSkill(301001)->name);
  EXPECT_EQ(skillText("Level"), "等级0");
  EXPECT_EQ(skillText("NormalRate"), '+' + CommonUtil::FormatNumberPercent(BigInteger(mm.getSkill(301001)->normal_rate), 2));
  EXPECT_EQ(skillText("ChipCount"), "0/" + std::to_string(mm.getChipUpgrade(1)->need_chip_count));
  // The list holds the skills of the chosen ball only, and the ball's number is the skill's group.
  for (auto& c : screen.cells) EXPECT_EQ(mm.getSkill(c->id)->group, 1);

  // Short of chips: nothing changes, and the button says why.
  run("click UISkill ContentRoot/UpgradeBtn\nframes 1\n");
  EXPECT_EQ(skillLevel(301001), 0);
  EXPECT_TRUE(noticeShown("材料不足"));

  // Chips for two levels and a part of the third: two levels, the rest kept, the total shown.
  const int32_t two = mm.getChipUpgrade(1)->need_chip_count + mm.getChipUpgrade(2)->need_chip_count;
  // One press climbs as far as the chips reach: the needs of levels 1 and 2 are paid, and the 1
  // left over is short of level 3. The count then reads 1 over the need of level 3.
  setChips(301001, BigInteger(two + 1));
  // Read before the press, so that the comparison below shows that the new levels reached the
  // attack property and not just the skill record.
  const BigInteger attack = player().getPropertyValue(1);
  run("click UISkill ContentRoot/UpgradeBtn\nframes 1\n");
  EXPECT_EQ(skillLevel(301001), 2);
  EXPECT_EQ(player().getItemCount(301001), 1);
  EXPECT_EQ(skillText("Level"), "等级2");
  EXPECT_EQ(skillText("ChipCount"), "1/" + std::to_string(mm.getChipUpgrade(3)->need_chip_count));
  EXPECT_GT(player().getPropertyValue(1), attack);
  // The total runs over every owned skill, not just those of the ball on show, so it is summed
  // from the whole skill_array.
  int64_t total = 0;
  for (const auto& [id, s] : player().skill_array) total += growth::skillRate(*mm.getSkill(id), s.level);
  EXPECT_EQ(skillText("TotalRate"), "总效果：攻击 +" + CommonUtil::FormatNumberPercent(BigInteger(total), 2));

  // Another ball replaces the list and the chosen skill.
  run("click UISkill ContentRoot/ChooseBallBtn2\nframes 1\n");
  EXPECT_EQ(screen.choose_id, 301002);
  for (auto& c : screen.cells) EXPECT_EQ(mm.getSkill(c->id)->group, 2);

  // Owning the ball's first skill gives the battle its weapon slot.
  EXPECT_EQ(*player().role_skill_array.get(2), 0);
  setChips(301002, BigInteger(mm.getChipUpgrade(1)->need_chip_count));
  run("click UISkill ContentRoot/UpgradeBtn\nframes 1\n");
  EXPECT_EQ(skillLevel(301002), 1);
  EXPECT_EQ(*player().role_skill_array.get(2), 301002);
  EXPECT_EQ(skillText("BattleState"), "出战中");
  // The ball's higher tier learned takes the slot from it, and each says so.
  setChips(302002, BigInteger(mm.getChipUpgrade(1)->need_chip_count));
  // Chooses the skill through the cell's handler, since the upgrade button works on whichever
  // skill is chosen.
  screen.onClickItemBtn(302002);
  run("click UISkill ContentRoot/UpgradeBtn\nframes 1\n");
  EXPECT_EQ(*player().role_skill_array.get(2), 302002);
  EXPECT_EQ(skillText("BattleState"), "出战中");
  // Choosing the lower tier again changes only what is shown; its text now says that a higher tier
  // is in battle.
  screen.onClickItemBtn(301002);
  EXPECT_EQ(skillText("BattleState"), "高阶功法出战中");
}

// The six tabs name the weapon of their ball, as every weapon skill listed under one says.
TEST_F(GrowthScreensTest, EachBallTabNamesTheWeaponOfTheSkillsItLists) {
  run("open UISkill\nframes 2\n");
  UISkillView& screen = *view<UISkillView>("UISkill");
  for (int32_t b = 1; b <= 6; ++b) {
    const std::string tab = textOf("UISkill", "ContentRoot/ChooseBallBtn" + std::to_string(b) + "/Text");
    SCOPED_TRACE(tab);
    run("click UISkill ContentRoot/ChooseBallBtn" + std::to_string(b) + "\nframes 1\n");
    int weapons = 0;
    for (auto& c : screen.cells) {
      // The ids below this bound share the list but name no weapon, so the tab's text cannot be
      // expected in their descriptions.
      if (c->id < UISkillView::kFirstBallSkill) continue;  // the element skills cast by the hero
      ++weapons;
      EXPECT_TRUE(MasterManager::Instance().getSkill(c->id)->skill_desc.starts_with(tab + "之术")) << c->id;
    }
    // Without this, a ball that lists no weapon skill would pass with nothing compared.
    EXPECT_GT(weapons, 0);
  }
}

TEST_F(GrowthScreensTest, SkillScreenShowsADamagedSaveAsItsLastValidStepAndSellsNothing) {
  auto& mm = MasterManager::Instance();
  // The table's size serves as its last level, which holds as long as its levels run from 1
  // without a gap.
  const int32_t last = static_cast<int32_t>(mm.MstChipUpgradeDict.size());
  struct Case {
    int32_t savedLevel;
    const char* chips;
    std::string level, chipText;
  };
  // One saved level far past the table, one exactly at its end and one below zero. The first two
  // show the last level as maxed despite 100000 chips; the third shows level 0, and its -50 chips
  // are shown as 0.
  const Case cases[] = {
      {last + 900, "100000", "等级" + std::to_string(last), "已达最大等级"},
      {last, "100000", "等级" + std::to_string(last), "已达最大等级"},
      {-7, "-50", "等级0", "0/" + std::to_string(mm.getChipUpgrade(1)->need_chip_count)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savedLevel);
    // Puts the damaged level into the record as it is. The screen clamps what it shows, but the
    // record must keep the saved number.
    player().skill_array.insert_or_assign(301001, PlySkill{301001, c.savedLevel});
    setChips(301001, BigInteger::fromString(c.chips));
    run("open UISkill\nframes 2\n");
    EXPECT_EQ(skillText("Level"), c.level);
    EXPECT_EQ(skillText("ChipCount"), c.chipText);
    // Cleared so that a notice left by the previous case cannot satisfy the check after this
    // press.
    NoticeManager::Instance().noticeArray.clear();
    run("click UISkill ContentRoot/UpgradeBtn\nframes 1\n");
    EXPECT_EQ(skillLevel(301001), c.savedLevel) << "no level bought";
    EXPECT_TRUE(noticeShown(c.chipText == "已达最大等级" ? "已达最大等级" : "材料不足"));
    // Compared with the saved count, negative or not: a refused press takes no chips.
    EXPECT_EQ(player().getItemCount(301001), BigInteger::fromString(c.chips));
    // Closed so that the next case opens the screen on its own saved values.
    run("close UISkill\nframes 2\n");
  }
}

TEST_F(GrowthScreensTest, TalentTreeSpendsPointsByFloorAndTheResetGivesThemAllBack) {
  player().level = 59;  // five points
  player().talent_array.clear();
  // Without the stone the first reset below must be refused; it is added only for the second.
  player().item_array.erase(1008);
  run("open UITalent\nframes 2\n");
  EXPECT_EQ(talentText("RemainTalentPoint"), "空闲天赋点：5/5");
  // No talent is chosen when the screen opens, so there is nothing to study and the button is
  // hidden.
  EXPECT_FALSE(activeOf("UITalent", "ContentRoot/StudyTalentBtn"));

  // Three levels on floor 1; the floor-3 talents (four points needed) stay dimmed.
  auto alpha = [&](int floor, int pos) {
    Node* n = widget("UITalent", "ContentRoot/BookFloorCell" + std::to_string(floor) + "/PosBtn" + std::to_string(pos));
    return static_cast<int>(n->getComponent<Image>()->color().a);
  };
  run("click UITalent ContentRoot/BookFloorCell1/PosBtn1\n");
  EXPECT_EQ(talentText("DetialTalentName"), "锋芒诀(0/5)");
  // Each press spends one point on the chosen talent: 5 - 3 leaves 2, and the talent, its floor
  // and the remaining count must agree on the 3.
  for (int k = 0; k < 3; ++k) run("click UITalent ContentRoot/StudyTalentBtn\n");
  EXPECT_EQ(talentText("RemainTalentPoint"), "空闲天赋点：2/5");
  EXPECT_EQ(talentText("DetialTalentName"), "锋芒诀(3/5)");
  EXPECT_EQ(talentText("BookFloorCell1/BookFloorUseCount"), "第1排(3)");
  EXPECT_EQ(alpha(1, 1), 255);
  EXPECT_EQ(alpha(3, 1), 137);
  // A floor-3 talent is refused until the tree holds four points.
  run("click UITalent ContentRoot/BookFloorCell3/PosBtn1\nclick UITalent ContentRoot/StudyTalentBtn\n");
  EXPECT_TRUE(noticeShown("条件不满足"));
  EXPECT_EQ(talentText("DetialTalentNeedPoint"), "解锁条件：该区域研习4点以上");
  // The fourth point goes to floor 2, since the requirement counts points in the whole tree. Floor
  // 3 brightens at once, and the fifth point can then be spent there.
  run("click UITalent ContentRoot/BookFloorCell2/PosBtn1\nclick UITalent ContentRoot/StudyTalentBtn\n");
  EXPECT_EQ(alpha(3, 1), 255);
  run("click UITalent ContentRoot/BookFloorCell3/PosBtn1\nclick UITalent ContentRoot/StudyTalentBtn\n");
  EXPECT_EQ(talentText("RemainTalentPoint"), "空闲天赋点：0/5");
  // No point left.
  run("click UITalent ContentRoot/StudyTalentBtn\n");
  EXPECT_TRUE(noticeShown("操作失败"));

  // Another tree clears the detail and hides the study button.
  run("click UITalent ContentRoot/ChooseGroupBtn2\n");
  EXPECT_EQ(talentText("DetialTalentName"), "");
  EXPECT_FALSE(activeOf("UITalent", "ContentRoot/StudyTalentBtn"));

  // The reset needs a fortune stone and gives every point back.
  const BigInteger attack = player().getPropertyValue(1);
  run("click UITalent ContentRoot/ResetTalentBtn\n");
  EXPECT_TRUE(noticeShown("材料不足"));
  // The refused reset must leave the points spent.
  EXPECT_EQ(talentText("RemainTalentPoint"), "空闲天赋点：0/5");
  player().addItem(1008, BigInteger(1));
  run("click UITalent ContentRoot/ResetTalentBtn\nframes 1\n");
  EXPECT_EQ(talentText("RemainTalentPoint"), "空闲天赋点：5/5");
  EXPECT_EQ(player().getItemCount(1008), 0);
  EXPECT_LT(player().getPropertyValue(1), attack);
}

TEST_F(GrowthScreensTest, SwordLevelShowsNowAndNextAndAtTheTopNothingToBuy) {
  auto& mm = MasterManager::Instance();
  const MstSwordStar* first = mm.getSwordStar(1);
  // Level, coins and chips are set to nothing, so the first press can only be refused.
  player().sword_level = 0;
  player().coin = BigInteger(0);
  player().item_array.erase(first->cost_item_id);
  run("open UISwordStar\nframes 2\n");
  EXPECT_EQ(textOf("UISwordStar", "ContentRoot/NowPanel/NowLevel"), "当前等级：Lv0");
  EXPECT_EQ(textOf("UISwordStar", "ContentRoot/NextPanel/NextLevel"), "下一等级：Lv1");
  // Level 0 has no record: every current line is hidden; level 1's zero lines are hidden too.
  for (int k = 1; k <= 7; ++k) EXPECT_FALSE(activeOf("UISwordStar", "ContentRoot/NowPanel/NowProperty" + std::to_string(k)));
  EXPECT_EQ(textOf("UISwordStar", "ContentRoot/NextPanel/NextProperty2"), "[攻击] +" + std::to_string(first->attack_point));
  EXPECT_EQ(activeOf("UISwordStar", "ContentRoot/NextPanel/NextProperty6"), first->sword_attack_count != 0);
  EXPECT_EQ(textOf("UISwordStar", "ContentRoot/UpgradeCostCoin"),
            "灵石 0 / " + CommonUtil::FormatNumber(BigInteger(first->cost_coin)));

  // Refused for want of chips, with its notice; then bought.
  run("click UISwordStar ContentRoot/UpgradeBtn\n");
  EXPECT_TRUE(noticeShown("材料不足"));
  EXPECT_EQ(player().sword_level, 0);
  // Gives exactly the price in chips and coins. The coins at 0 after the press show that the full
  // cost was taken once.
  player().addItem(first->cost_item_id, BigInteger(first->cost_item_count));
  player().coin = BigInteger(first->cost_coin);
  run("click UISwordStar ContentRoot/UpgradeBtn\n");
  EXPECT_EQ(player().sword_level, 1);
  EXPECT_EQ(player().coin, 0);
  EXPECT_EQ(textOf("UISwordStar", "ContentRoot/NowPanel/NowLevel"), "当前等级：Lv1");

  const int32_t last = static_cast<int32_t>(mm.MstSwordStarDict.size());
  // The last level, and a saved level past it, show the last level with nothing to buy.
  for (int32_t saved : {last, last + 300}) {
    player().sword_level = saved;
    run("frames 2\n");
    EXPECT_EQ(textOf("UISwordStar", "ContentRoot/NowPanel/NowLevel"), "当前等级：Lv" + std::to_string(last));
    EXPECT_EQ(textOf("UISwordStar", "ContentRoot/UpgradeCostItem"), "已达最大等级");
    EXPECT_FALSE(activeOf("UISwordStar", "ContentRoot/UpgradeBtn"));
    EXPECT_FALSE(activeOf("UISwordStar", "ContentRoot/NextPanel"));
    EXPECT_FALSE(activeOf("UISwordStar", "ContentRoot/UpgradeCostCoin"));
  }

  // A level whose strikes line is hidden between shown lines: the lines shown stand one
  // under another at the template's spacing, with no empty place left where it would be.
  int32_t gap = 0;
  for (int32_t id = 1; id <= last && gap == 0; ++id)
    if (const MstSwordStar* s = mm.getSwordStar(id); s && s->sword_attack_count == 0 && s->sword_count != 0) gap = id;
  ASSERT_NE(gap, 0) << "the shipped table has a level with a hidden line between shown ones";
  player().sword_level = gap;
  run("wait 1.1\n");  // the view's refresh of the second
  // Collects the heights of the visible lines from top to bottom, leaving out the hidden ones, so
  // neighbours in this list are neighbours on the screen.
  std::vector<float> ys;
  for (int k = 1; k <= 7; ++k) {
    const std::string path = "ContentRoot/NowPanel/NowProperty" + std::to_string(k);
    if (activeOf("UISwordStar", path)) ys.push_back(widget("UISwordStar", path)->rect().anchoredPosition.y);
  }
  // Two lines would give a single distance with nothing to compare it to; the third makes the
  // check mean something.
  ASSERT_GE(ys.size(), 3u);
  EXPECT_FALSE(activeOf("UISwordStar", "ContentRoot/NowPanel/NowProperty6"));
  for (size_t i = 2; i < ys.size(); ++i) EXPECT_FLOAT_EQ(ys[i - 1] - ys[i], ys[0] - ys[1]) << "line " << i;
}

TEST_F(GrowthScreensTest, LaddersAreClimbedInOrder) {
  // Level, coins, items and sword level are set high so that the order of the steps is the one
  // thing left to refuse an upgrade.
  player().level = 300;
  player().coin = BigInteger::fromString("1000000000000");
  player().addItem(1002, BigInteger(100000));
  player().addItem(1007, BigInteger(100000));
  player().sword_level = 100;
  // Both screens are UIStepLadderView, so one body tests the two; the flag picks the player's
  // level and the node names that belong to each.
  for (const auto& [viewName, sword] : {std::pair{"UIRoleStar", false}, std::pair{"UISwordAdvance", true}}) {
    SCOPED_TRACE(viewName);
    run(std::string("open ") + viewName + "\nframes 2\n");
    auto& cells = view<UIStepLadderView>(viewName)->cells;
    ASSERT_GE(cells.size(), 3u);
    // Reads the player's record at each call, so it shows the level after the latest press.
    auto reached = [&] { return sword ? player().sword_advance_level : player().role_star_level; };
    // The cells are in step order from index 0, so index 2 is step 3. The refusal must leave the
    // level at 0.
    cells[2]->onUpgrade();  // step 3 before step 1
    EXPECT_TRUE(noticeShown("请先解锁上一级"));
    EXPECT_EQ(reached(), 0);
    cells[0]->onUpgrade();
    cells[1]->onUpgrade();
    EXPECT_EQ(reached(), 2);
    // Builds the path of the first step's cell; for the sword it ends in
    // SwordAdvanceList/SwordAdvanceListView/SwordAdvanceListContent/SwordAdvanceCell1.
    const std::string cell = std::string("ContentRoot/") + (sword ? "SwordAdvance" : "RoleStar") + "List/" +
                             (sword ? "SwordAdvance" : "RoleStar") + "ListView/" + (sword ? "SwordAdvance" : "RoleStar") +
                             "ListContent/" + (sword ? "SwordAdvance" : "RoleStar") + "Cell1";
    // A step already climbed shows its finished mark in place of the button, so it cannot be
    // bought a second time from there.
    EXPECT_TRUE(activeOf(viewName, cell + "/FinishState"));
    EXPECT_FALSE(activeOf(viewName, cell + "/UpgradeBtn"));
    // Each step says whether its property holds while it is the current tier or adds up.
    EXPECT_TRUE(textOf(viewName, cell + "/Property").starts_with(sword ? "获得属性（当前阶）：" : "获得属性（累计）："))
        << textOf(viewName, cell + "/Property");
    run(std::string("close ") + viewName + "\nframes 2\n");
  }
}

TEST_F(GrowthScreensTest, WearingAFormTurnsTheOtherFormsButtonBackAtOnce) {
  // Rich enough to unlock both forms, so the captions depend on what is unlocked and worn and not
  // on the price.
  player().level = 300;
  player().coin = BigInteger::fromString("1000000000000");
  player().addItem(1010, BigInteger(1000));
  run("open UIRoleForm\nframes 2\n");
  auto& cells = view<UIRoleFormView>("UIRoleForm")->cells;
  ASSERT_GE(cells.size(), 2u);
  // Reads the caption from the cell itself, with no frame run in between, so a button that changes
  // only at a later refresh fails the test.
  auto caption = [&](size_t k) { return cells[k]->transform->find("UnlockBtn/Text")->getComponent<Text>()->text(); };
  EXPECT_EQ(caption(0), "解锁");
  // The first click on a locked form only unlocks it. After both clicks the first cell offers
  // "选择", which shows that unlocking does not wear the form.
  cells[0]->onClick();
  cells[1]->onClick();
  EXPECT_EQ(caption(0), "选择");
  cells[0]->onClick();  // wear the first
  EXPECT_EQ(player().role_form_id, cells[0]->id);
  EXPECT_EQ(caption(0), "取消");
  // Attack with the first form on; the second must give more, which also shows that the change of
  // form reaches the properties.
  const BigInteger worn = player().getPropertyValue(1);
  cells[1]->onClick();  // wear the second: the first goes back to "选择"
  EXPECT_EQ(caption(0), "选择");
  EXPECT_EQ(caption(1), "取消");
  EXPECT_GT(player().getPropertyValue(1), worn);
  // A click on the worn form takes it off, and role_form_id goes back to 0, the value for no form.
  cells[1]->onClick();  // take it off
  EXPECT_EQ(player().role_form_id, 0);
  EXPECT_EQ(caption(1), "选择");
}

TEST_F(GrowthScreensTest, ArtifactCellsShowTheLevelBonusAndTheAffixReRollNeedsItsStone) {
  auto& mm = MasterManager::Instance();
  // Points at the table's first record, which the screen's first cell must also show; the check on
  // cell.id below makes sure of it.
  const MstArtifact* first = &*mm.MstArtifactDict.begin();
  player().artifact_array.clear();
  player().item_array.erase(first->id);
  player().item_array.erase(ItemId::GoldReroll);
  run("open UIArtifact\nframes 2\n");
  ArtifactCell& cell = *view<UIArtifactView>("UIArtifact")->cells.front();
  ASSERT_EQ(cell.id, first->id);
  const std::string row = "ContentRoot/ArtifactList/ArtifactListView/ArtifactListContent/ArtifactCell" + std::to_string(first->id);
  // Reads a text below this one cell, so the short names used here do not need the full path from
  // ContentRoot.
  auto text = [&](const char* path) { return cell.transform->find(path)->getComponent<Text>()->text(); };
  // The description with no bonus, as it stands at level 0. The later check adds only the suffix
  // to it.
  const std::string plainDesc = '[' + StringManager::GetPropertyString(first->property_id) + "] " +
                                StringManager::GetPropertyValueStr(Property::Create(first->type, first->property_id,
                                                                                    BigInteger(first->value)));
  EXPECT_EQ(text("Level"), "当前等级0，提升所有效果0%");
  EXPECT_EQ(text("Desc"), plainDesc);
  EXPECT_EQ(text("ChipCount"), "碎片 0/" + std::to_string(mm.getChipUpgrade(1)->need_chip_count));

  // Not owned yet, the re-roll says why and takes no stone.
  player().addItem(ItemId::GoldReroll, BigInteger(1));
  run("click UIArtifact " + row + "/ResetGoldBtn\n");
  EXPECT_TRUE(noticeShown("尚未获得此神器：集齐碎片升到1级后可洗练词条"));
  EXPECT_EQ(player().getItemCount(ItemId::GoldReroll), 1);
  // Taken away again so that, once the artifact is owned, the re-roll is refused for want of the
  // stone and not for want of the artifact.
  player().item_array.erase(ItemId::GoldReroll);

  // Short of chips: no level; with chips for three levels: level 3 and its bonus suffix.
  run("click UIArtifact " + row + "/UpgradeBtn\n");
  // A refused upgrade must not leave a record at level 0 behind, since having a record is what
  // counts as owning the artifact here.
  EXPECT_EQ(player().artifact_array.get(first->id), nullptr);
  EXPECT_TRUE(noticeShown("材料不足"));
  // Adds up the needs of levels 1 to 3, so that a single press has to climb three levels and not
  // stop after one.
  int32_t three = 0;
  for (int32_t l = 1; l <= 3; ++l) three += mm.getChipUpgrade(l)->need_chip_count;
  player().addItem(first->id, BigInteger(three));
  run("click UIArtifact " + row + "/UpgradeBtn\n");
  ASSERT_NE(player().artifact_array.get(first->id), nullptr);
  EXPECT_EQ(player().artifact_array.get(first->id)->level, 3);
  EXPECT_EQ(text("Level"), "当前等级3，提升所有效果3%");
  // 3 percent of 150 is 4.5, and the fraction is dropped.
  EXPECT_EQ(ArtifactCell::bonusSuffix(1, 1, 150, 3), "<color=#056F00>（+4）</color>");  // floor(3 × 150 / 100)
  EXPECT_EQ(text("Desc"), plainDesc + ArtifactCell::bonusSuffix(first->type, first->property_id, first->value, 3));

  // The re-roll needs its stone: refused with the notice, then three affixes drawn.
  run("click UIArtifact " + row + "/ResetGoldBtn\n");
  // The artifact is owned by now, so the notice names the missing material; the affix text must
  // still be empty after it.
  EXPECT_TRUE(noticeShown("材料不足"));
  EXPECT_EQ(text("Gold1"), "");
  player().addItem(ItemId::GoldReroll, BigInteger(1));
  run("click UIArtifact " + row + "/ResetGoldBtn\n");
  EXPECT_EQ(player().getItemCount(ItemId::GoldReroll), 0);
  for (const char* gold : {"Gold1", "Gold2", "Gold3"}) EXPECT_NE(text(gold), "") << gold;

  // A saved level past the chip table shows as the last level, fully levelled.
  player().artifact_array.get(first->id)->level = 5000;
  run("frames 2\n");
  const int32_t last = static_cast<int32_t>(mm.MstChipUpgradeDict.size());
  EXPECT_EQ(text("ChipCount"), "已达最大等级");
  // The bonus is one percent per level, so the clamped level appears twice in the text.
  EXPECT_EQ(text("Level"), "当前等级" + std::to_string(last) + "，提升所有效果" + std::to_string(last) + "%");
}

TEST_F(GrowthScreensTest, SpiritPointsAreBoughtStudiedAndAllForgottenForDiamonds) {
  auto& mm = MasterManager::Instance();
  player().spirit_talent_level = 0;
  player().spirit_talent_array.clear();
  player().coin = BigInteger(0);
  player().diamond = BigInteger(0);
  run("open UISpiritTalent\nframes 2\n");
  // The price of the first point is read from the table, since that is the point bought next at
  // level 0.
  const BigInteger price = mm.getSpiritTalentPoint(1)->cost_coin;
  EXPECT_EQ(textOf("UISpiritTalent", "ContentRoot/CostCoin"), "灵石 " + CommonUtil::FormatNumber(price));
  run("click UISpiritTalent ContentRoot/UpgradeBtn\n");
  EXPECT_TRUE(noticeShown("货币不足"));
  EXPECT_EQ(player().spirit_talent_level, 0);
  // Exactly the price, so 0 coins after the press shows the whole cost was charged.
  player().coin = price;
  run("click UISpiritTalent ContentRoot/UpgradeBtn\n");
  EXPECT_EQ(player().spirit_talent_level, 1);
  EXPECT_EQ(player().coin, 0);
  EXPECT_EQ(textOf("UISpiritTalent", "ContentRoot/RemainPoint"), "剩余灵根点：1");

  auto& cells = view<UISpiritTalentView>("UISpiritTalent")->cells;
  ASSERT_FALSE(cells.empty());
  const std::string cell = "ContentRoot/SpiritTalentList/SpiritTalentListView/SpiritTalentListContent/SpiritTalentCell" +
                           std::to_string(cells.front()->id);
  // Two presses with one point: the first studies the talent, the second finds no point left. The
  // level must therefore stay at 1.
  run("click UISpiritTalent " + cell + "/StudyBtn\nclick UISpiritTalent " + cell + "/StudyBtn\n");
  EXPECT_TRUE(noticeShown("天赋点不够"));
  EXPECT_EQ(textOf("UISpiritTalent", cell + "/Level"),
            "1/" + std::to_string(mm.getSpiritTalent(cells.front()->id)->level_limit));
  EXPECT_EQ(textOf("UISpiritTalent", "ContentRoot/UsePoint"), "已用灵根点：1");

  // Forgetting costs 500 diamonds, keeps the bought point and shows every talent at 0.
  run("click UISpiritTalent ContentRoot/ResetBtn\n");
  EXPECT_TRUE(noticeShown("货币不足"));
  player().diamond = BigInteger(500);
  run("click UISpiritTalent ContentRoot/ResetBtn\n");
  EXPECT_EQ(player().diamond, 0);
  // spirit_talent_level counts the points bought, not those in use, so forgetting leaves it at 1
  // and the point comes back as remaining.
  EXPECT_EQ(player().spirit_talent_level, 1);
  EXPECT_EQ(textOf("UISpiritTalent", cell + "/Level"),
            "0/" + std::to_string(mm.getSpiritTalent(cells.front()->id)->level_limit));
  EXPECT_EQ(textOf("UISpiritTalent", "ContentRoot/RemainPoint"), "剩余灵根点：1");
}

TEST_F(GrowthScreensTest, FortunesAreRolledOnceFreeLockedInTheDetailAndListedInTheCatalogue) {
  // No fortunes drawn, no slot locked and none of item 1008: the first roll can succeed only if it
  // charges nothing.
  player().role_talent_array.clear();
  for (int32_t pos = 1; pos <= 6; ++pos) player().role_talent_lock_array.insert_or_assign(pos, 0);
  player().item_array.erase(1008);
  run("open UIRoleTalent\nframes 2\n"
      "expect-active UIRoleTalent ContentRoot/FirstTips true\nexpect-active UIRoleTalent ContentRoot/RefreshBtn true\n"
      "expect-active UIRoleTalent ContentRoot/SecondTips false\nexpect-active UIRoleTalent ContentRoot/OpenAllBtn false\n"
      "expect-active UIRoleTalent ContentRoot/RoleTalent1 false\n");
  // An empty slot does nothing.
  view<UIRoleTalentView>("UIRoleTalent")->onRoleTalentClick(1);
  EXPECT_FALSE(activeOf("UIRoleTalent", "ContentRoot/RoleTalentDetialPanel"));

  // The first roll costs nothing and fills six different fortunes.
  run("click UIRoleTalent ContentRoot/RefreshBtn\nframes 1\n"
      "expect-active UIRoleTalent ContentRoot/SecondTips true\nexpect-active UIRoleTalent ContentRoot/OpenAllBtn true\n"
      "expect-active UIRoleTalent ContentRoot/RefreshBtn false\n");
  // A set drops duplicates, so it ends with six entries only when the six slots hold different
  // fortunes.
  std::set<int32_t> drawn;
  for (int32_t pos = 1; pos <= 6; ++pos) {
    const int32_t id = player().role_talent_array.get(pos)->talent_id;
    drawn.insert(id);
    const MstRoleTalent* t = MasterManager::Instance().getRoleTalent(id);
    Node* name = widget("UIRoleTalent", "ContentRoot/RoleTalent" + std::to_string(pos) + "/Text");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getComponent<Text>()->text(), t->name);
    // In the bright colour of its frame, which reads on the frame's dark inside.
    EXPECT_EQ(name->getComponent<Text>()->color(), CommonUtil::getTalentBgColorByQuality(t->quality));
  }
  EXPECT_EQ(drawn.size(), 6u);

  // Slot 2 locked in the detail stays through a paid roll on the character screen.
  const std::string content = "ContentRoot/RoleTalentDetialPanel/RoleTalentDetialContent/";
  run("click UIRoleTalent ContentRoot/RoleTalent2\nexpect-active UIRoleTalent ContentRoot/RoleTalentDetialPanel true\n"
      "click UIRoleTalent " + content + "LockBtn\nframes 1\n");
  // The lock is kept in the player's record by slot, with 1 for locked, and the button's caption
  // then offers the opposite action.
  EXPECT_EQ(*player().role_talent_lock_array.get(2), 1);
  EXPECT_EQ(textOf("UIRoleTalent", content + "LockBtn/Text"), "解锁");
  const int32_t kept = player().role_talent_array.get(2)->talent_id;
  // The cost is asked for after slot 2 is locked and granted exactly, so the count of 0 after the
  // roll shows that the price was charged.
  player().addItem(1008, BigInteger(player().getRoleTalentRefreshCost()));
  // A result of 1 means the roll took place. Without that, the unchanged fortune in slot 2 would
  // prove nothing about the lock.
  ASSERT_EQ(player().refreshRoleTalent(), 1);
  EXPECT_EQ(player().role_talent_array.get(2)->talent_id, kept);
  EXPECT_EQ(player().getItemCount(1008), 0);
  run("click UIRoleTalent ContentRoot/RoleTalentDetialPanel/RoleTalentDetialPanelMaskBtn\n"
      "expect-active UIRoleTalent ContentRoot/RoleTalentDetialPanel false\n");

  // The catalogue lists every fortune; a cell opens its card.
  run("click UIRoleTalent ContentRoot/OpenAllBtn\nframes 2\nexpect-open UIRoleTalentList\n");
  auto& cells = view<UIRoleTalentListView>("UIRoleTalentList")->cells;
  // One cell for each record of the table, whether or not the player has drawn that fortune.
  ASSERT_EQ(cells.size(), MasterManager::Instance().MstRoleTalentDict.size());
  // The last cell is taken, so the card must follow the cell pressed and cannot pass by showing
  // the first fortune.
  const MstRoleTalent* last = MasterManager::Instance().getRoleTalent(cells.back()->id);
  ASSERT_TRUE(cells.back()->transform->getComponent<Button>()->click());
  run("frames 2\nexpect-open UIRoleTalentDetial\n");
  EXPECT_EQ(textOf("UIRoleTalentDetial", "ContentRoot/Name"), last->name);
  EXPECT_EQ(textOf("UIRoleTalentDetial", "ContentRoot/Desc"), last->desc);
}

TEST_F(GrowthScreensTest, ARolePropertyLevelPastTheTableShowsAsTheLastLevelAndMaxed) {
  const int32_t last = static_cast<int32_t>(MasterManager::Instance().MstRolePropertyDict.size());
  // Writes the level past the table straight into the record for property 1; the panel is opened
  // after this, so it fills from the damaged value.
  player().role_property_level_array.insert_or_assign(1, last + 77);
  run("click UIPlayer ContentRoot/OpenRolePropertyBtn\nframes 2\n");
  const std::string cell = "ContentRoot/RolePropertyPanel/Frame/RolePropertyList/RolePropertyListContent/RolePropertyCell1/";
  EXPECT_EQ(textOf("UIPlayer", cell + "Name"), "攻击(Lv" + std::to_string(last) + ")");
  // Both cost lines must say so, as there is no next level whose prices could be read.
  EXPECT_EQ(textOf("UIPlayer", cell + "UnlockPanel/Cost1"), "已达最大等级");
  EXPECT_EQ(textOf("UIPlayer", cell + "UnlockPanel/Cost2"), "已达最大等级");
}

// From a fresh data folder with GM grants, every line is played through its screen; the record
// printed after each step shows the step, and the battle point climbs.
class GrowthScriptTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Comes after the base SetUp and before the boot: the start-up reads the game info, and the GM
    // button used by the script depends on it.
    setGameInfo(1);
    bootToLobby();
  }
  // Finds the first number stored under the key, whether or not it is in quotes: "sword_level":1
  // gives 1, and "battle_point":"1200" gives 1200. The quote before the key stops "level" from
  // matching inside "sword_level". A missing key gives an empty string, on which std::stoll would
  // throw.
  static std::string field(const std::string& record, const std::string& key) {
    std::smatch m;
    const std::regex re("\"" + key + "\":\"?([-0-9]+)");
    return std::regex_search(record, m, re) ? m[1].str() : "";
  }
};

TEST_F(GrowthScriptTest, EveryLineLevelsThroughItsScreenAndTheBattlePointRises) {
  // One script plays the whole climb. The GM grants come first and the first print-player follows
  // them, so that record is the starting point for the seven steps. The form's button is pressed
  // twice, once to unlock the form and once to wear it.
  const std::string out = run(
      "click UILobby ContentRoot/TopPanel/OpenGmBtn\nwait 0.1\n"
      "click UIGm ContentRoot/TestBtn7\nclick UIGm ContentRoot/TestBtn12\nclick UIGm ContentRoot/TestBtn9\n"
      "click UIGm ContentRoot/TestBtn2\nclose UIGm\nframes 2\nprint-player\n"
      "click UIPlayer ContentRoot/OpenSkillBtn\nframes 2\nclick UISkill ContentRoot/UpgradeBtn\n"
      "click UISkill ContentRoot/CloseBtn\nframes 2\nprint-player\n"
      "click UIPlayer ContentRoot/OpenArtifactBtn\nframes 2\n"
      "click UIArtifact ContentRoot/ArtifactList/ArtifactListView/ArtifactListContent/ArtifactCell400001/UpgradeBtn\n"
      "click UIArtifact ContentRoot/CloseBtn\nframes 2\nprint-player\n"
      "click UIPlayer ContentRoot/OpenSwordStarBtn\nframes 2\nclick UISwordStar ContentRoot/UpgradeBtn\n"
      "click UISwordStar ContentRoot/CloseBtn\nframes 2\nprint-player\n"
      "click UIPlayer ContentRoot/OpenRoleStarBtn\nframes 2\n"
      "click UIRoleStar ContentRoot/RoleStarList/RoleStarListView/RoleStarListContent/RoleStarCell1/UpgradeBtn\n"
      "click UIRoleStar ContentRoot/CloseBtn\nframes 2\nprint-player\n"
      "click UIPlayer ContentRoot/OpenRoleFormBtn\nframes 2\n"
      "click UIRoleForm ContentRoot/RoleFormList/RoleFormListView/RoleFormListContent/RoleFormCell1/UnlockBtn\n"
      "click UIRoleForm ContentRoot/RoleFormList/RoleFormListView/RoleFormListContent/RoleFormCell1/UnlockBtn\n"
      "click UIRoleForm ContentRoot/CloseBtn\nframes 2\nprint-player\n"
      "click UIPlayer ContentRoot/OpenTalentBtn\nframes 2\nclick UITalent ContentRoot/BookFloorCell1/PosBtn1\n"
      "click UITalent ContentRoot/StudyTalentBtn\nclick UITalent ContentRoot/CloseBtn\nframes 2\nprint-player\n"
      "click UIPlayer ContentRoot/RefreshRoleTalentBtn\nframes 2\nprint-player\n");
  const std::vector<std::string> records = lines(out);
  // One record before the steps and one after each of the seven. The loop indexes records up to 7,
  // so a wrong count has to stop the test here.
  ASSERT_EQ(records.size(), 8u) << out;
  // What each step changes in the record, read from the line printed after it.
  const std::pair<const char*, std::string> steps[] = {
      {"skill", "\"skill_array\":[{\"id\":301001,\"level\":1}"}, {"artifact", "\"artifact_array\":[]"},
      {"sword", "\"sword_level\":0"},     {"role star", "\"role_star_level\":0"},
      {"form", "\"role_form_id\":0"},     {"talent", "\"talent_array\":[]"},
      {"fortune", "\"role_talent_array\":[]"}};
  // Step k lies between records k and k + 1: the sword, for example, is step 2 and is judged by
  // records 2 and 3.
  for (size_t k = 0; k < 7; ++k) {
    SCOPED_TRACE(steps[k].first);
    EXPECT_NE(records[k].find(steps[k].second), std::string::npos) << "before";
    EXPECT_EQ(records[k + 1].find(steps[k].second), std::string::npos) << "after";
    // Both values come from printed records, so a rise means that the step reached the stored
    // battle point and not just the screen.
    const long long before = std::stoll(field(records[k], "battle_point"));
    const long long after = std::stoll(field(records[k + 1], "battle_point"));
    // Every line but the random fortunes adds attack; the fortune roll may draw anything.
    if (k < 6) {
      EXPECT_GT(after, before);
    }
  }
  // One press buys one sword level, and the same holds for the role star. The record's index is
  // the step's place in the list plus one, so the sword is read from record 3.
  EXPECT_EQ(field(records[3], "sword_level"), "1");
  EXPECT_EQ(field(records[4], "role_star_level"), "1");
  EXPECT_EQ(field(records[5], "role_form_id"), "1");
}

}  // namespace
}  // namespace qy
