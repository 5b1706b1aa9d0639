// The character screen in the lobby of the whole game: the practice ladder across a realm
// group, the fortune refresh and locks, the practice income shown, the tap reward button.
#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "core/StringManager.h"
#include "engine/widgets/Button.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/RecordViews.h"
#include "screens/UIPlayerView.h"

namespace qy {
namespace {

class PlayerScreenTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    bootToLobby();
    run("expect-open UIPlayer\n");
  }
  UIPlayerView& screen() { return *view<UIPlayerView>("UIPlayer"); }
  std::string text(const std::string& path) { return textOf("UIPlayer", "ContentRoot/" + path); }
  bool shown(const std::string& path) { return activeOf("UIPlayer", "ContentRoot/" + path); }
  std::string row(const char* base, int k) { return base + std::to_string(k); }
  // Puts the record at a realm level and practice step, with coin to spare, and redraws.
  void practiceAt(int level, int group, int stage) {
    player().level = level;
    player().practice_group = group;
    player().practice_level = stage;
    player().coin = BigInteger::fromString("100000000000");
    screen().onRefresh();
  }
};

TEST_F(PlayerScreenTest, AFinishedGroupBelowTheRealmShowsTheNextGroupFromItsFirstStage) {
  practiceAt(37, 2, 5);  // realm level 37 is in group 3 (金丹)
  EXPECT_EQ(text("NowGroup"), MasterManager::Instance().getLevelGroupName(3));
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(shown(row("PracticeLevelUpgradeBtn", k)));
    EXPECT_TRUE(shown(row("PracticeLevelUpgradeCost", k)));
    EXPECT_FALSE(shown(row("PracticeSuccessTips", k)));
    const MstPractice* rec = MasterManager::Instance().getPractice(3, k);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(text(row("PracticeLevelUpgradeCost", k)), "灵石 " + CommonUtil::FormatNumber(rec->auto_cost_coin));
    EXPECT_EQ(text(row("PracticeLevelValue", k)), '+' + CommonUtil::FormatNumber(rec->exp) + " 修为 / 秒");
  }
  // The stored stage is 5, not 0: no manual practice.
  EXPECT_FALSE(shown("PracticeLevelUpgradeAutoBtn"));

  // Stage 2 first is out of order: a notice, nothing paid, nothing moved.
  BigInteger coin = player().coin;
  run("click UIPlayer ContentRoot/PracticeLevelUpgradeBtn2\n");
  EXPECT_TRUE(noticeShown("请先修行上一阶段"));
  EXPECT_EQ(player().coin, coin);
  EXPECT_EQ(player().practice_group, 2);
  EXPECT_EQ(player().practice_level, 5);

  run("click UIPlayer ContentRoot/PracticeLevelUpgradeBtn1\n");
  EXPECT_EQ(player().practice_group, 3);
  EXPECT_EQ(player().practice_level, 1);
  EXPECT_EQ(player().coin, coin - MasterManager::Instance().getPractice(3, 1)->auto_cost_coin);
  EXPECT_TRUE(shown("PracticeSuccessTips1"));
  EXPECT_FALSE(shown("PracticeLevelUpgradeBtn1"));
  EXPECT_TRUE(shown("PracticeLevelUpgradeBtn2"));
}

TEST_F(PlayerScreenTest, AFinishedGroupOfTheRealmShowsEveryStageDone) {
  practiceAt(20, 2, 5);  // realm level 20 is in group 2
  EXPECT_EQ(text("NowGroup"), MasterManager::Instance().getLevelGroupName(2));
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(shown(row("PracticeSuccessTips", k)));
    EXPECT_FALSE(shown(row("PracticeLevelUpgradeBtn", k)));
    EXPECT_FALSE(shown(row("PracticeLevelUpgradeCost", k)));
  }
  // Every stage number is refused: the next one would be 6.
  BigInteger coin = player().coin;
  screen().onPracticeLevelUpgradeBtnClick(1);
  EXPECT_EQ(player().practice_level, 5);
  EXPECT_EQ(player().coin, coin);
}

TEST_F(PlayerScreenTest, ManualPracticeShowsOnlyBeforeTheFirstStage) {
  practiceAt(1, 1, 0);
  EXPECT_TRUE(shown("PracticeLevelUpgradeAutoBtn"));
  EXPECT_EQ(text("PracticeTotalExp"), "");  // no practice step yet
  practiceAt(1, 1, 1);
  EXPECT_FALSE(shown("PracticeLevelUpgradeAutoBtn"));
}

// The income shown is the step's total_exp scaled by the practice income (property 12, in %).
TEST_F(PlayerScreenTest, PracticeIncomeIsScaledByTheFirstHeadlineProperty) {
  struct Case {
    int percent;
    const char* shown;
  };
  // Practice step (2, 5) has total_exp 192.
  ASSERT_EQ(MasterManager::Instance().getPractice(2, 5)->total_exp, BigInteger(192));
  for (Case c : {Case{0, "192 修为 / 秒"}, Case{50, "288 修为 / 秒"}, Case{100, "384 修为 / 秒"}}) {
    SCOPED_TRACE(c.percent);
    player().level = 20;
    player().practice_group = 2;
    player().practice_level = 5;
    player().property_array.insert_or_assign(12, PlyProperty::Create(12, BigInteger(c.percent)));
    screen().onRefresh();
    EXPECT_EQ(text("PracticeTotalExp"), c.shown);
    EXPECT_EQ(text("MainProperty1"), std::to_string(c.percent));
  }
}

TEST_F(PlayerScreenTest, TheFirstFortuneRollIsFreeAndLaterOnesCostStones) {
  player().role_talent_array.clear();
  player().role_talent_lock_array.clear();
  screen().onRefresh();
  EXPECT_EQ(text("RefreshRoleTalentCost"), "");
  ASSERT_EQ(player().getItemCount(1008), BigInteger(0));

  run("click UIPlayer ContentRoot/RefreshRoleTalentBtn\n");
  ASSERT_EQ(player().role_talent_array.size(), 6u);
  EXPECT_EQ(text("RefreshRoleTalentCost"), "消耗气运石 0/1");
  for (int pos = 1; pos <= 6; ++pos) {
    SCOPED_TRACE(pos);
    const MstRoleTalent* t = MasterManager::Instance().getRoleTalent(player().role_talent_array.get(pos)->talent_id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(text(row("RoleTalentName", pos)), t->name);
    EXPECT_TRUE(shown(row("RoleTalentBg", pos)));
  }

  // Now a roll costs one stone, and there is none.
  auto before = player().role_talent_array;
  run("click UIPlayer ContentRoot/RefreshRoleTalentBtn\n");
  EXPECT_TRUE(noticeShown("材料不足"));
  for (int pos = 1; pos <= 6; ++pos) {
    EXPECT_EQ(player().role_talent_array.get(pos)->talent_id, before.get(pos)->talent_id);
  }
}

// The stone count and the roll's cost are plain digits in either number notation, while the coin
// beside them follows it.
TEST_F(PlayerScreenTest, TheFortuneStoneCountIsPlainDigitsInEitherNotation) {
  player().role_talent_array.clear();
  player().role_talent_lock_array.clear();
  run("click UIPlayer ContentRoot/RefreshRoleTalentBtn\n");  // the free first roll fills the slots
  player().addItem(1008, BigInteger(1000000));
  player().coin = BigInteger(1000000);
  for (auto notation : {CommonUtil::NumberNotation::Units, CommonUtil::NumberNotation::Scientific}) {
    CommonUtil::SetNumberNotation(notation, false);
    screen().onRefresh();
    EXPECT_EQ(text("RefreshRoleTalentCost"), "消耗气运石 1000000/1");
    EXPECT_EQ(text("PlayerCoin"), "拥有灵石：" + CommonUtil::FormatNumber(player().coin));
  }
  EXPECT_EQ(text("PlayerCoin"), "拥有灵石：1.00e6");
  CommonUtil::SetNumberNotation(CommonUtil::NumberNotation::Units, false);
}

TEST_F(PlayerScreenTest, LockedSlotsColourTheirButtonsAndDoubleTheCost) {
  player().role_talent_array.clear();
  player().role_talent_lock_array.clear();
  run("click UIPlayer ContentRoot/RefreshRoleTalentBtn\n"
      "click UIPlayer ContentRoot/LockBtn2\nclick UIPlayer ContentRoot/LockBtn5\n");
  auto colour = [this](int pos) {
    return widget("UIPlayer", "ContentRoot/" + row("LockBtn", pos) + "/Text")->getComponent<Text>()->color();
  };
  for (int pos = 1; pos <= 6; ++pos) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(colour(pos), CommonUtil::GetColor(pos == 2 || pos == 5 ? "#6CFF00" : "#FFFFFF"));
  }
  EXPECT_EQ(text("RefreshRoleTalentCost"), "消耗气运石 0/4");
  // A second press unlocks.
  run("click UIPlayer ContentRoot/LockBtn2\n");
  EXPECT_EQ(colour(2), CommonUtil::GetColor("#FFFFFF"));
  EXPECT_EQ(text("RefreshRoleTalentCost"), "消耗气运石 0/2");
}

TEST_F(PlayerScreenTest, TapRewardButtonShowsFromTheLevelUntilTheRewardIsTaken) {
  GameInfo& g = DataManager::Instance().gameInfo;
  g.tap_score_state = 1;
  g.tap_score_map_id = 30;
  player().level = 29;
  player().tap_reward_flag = 0;
  run("wait 1.05\nexpect-active UIPlayer ContentRoot/OpenTapRewardBtn false\n");
  player().level = 30;
  run("wait 1.05\nexpect-active UIPlayer ContentRoot/OpenTapRewardBtn true\n");
  player().tap_reward_flag = 1;  // page visited, not yet claimed: still there
  run("wait 1.05\nexpect-active UIPlayer ContentRoot/OpenTapRewardBtn true\n");
  player().tap_reward_flag = 2;
  run("wait 1.05\nexpect-active UIPlayer ContentRoot/OpenTapRewardBtn false\n");
  player().level = 60;
  run("wait 1.05\nexpect-active UIPlayer ContentRoot/OpenTapRewardBtn false\n");
  // Switched off by the server, it never shows.
  player().tap_reward_flag = 0;
  g.tap_score_state = 0;
  run("wait 1.05\nexpect-active UIPlayer ContentRoot/OpenTapRewardBtn false\n");
}

TEST_F(PlayerScreenTest, CurrenciesAndRealmReadFromTheRecord) {
  player().coin = BigInteger(123456);
  player().diamond = BigInteger(789);
  player().level = 2;
  player().exp = BigInteger(150);
  screen().onRefresh();
  EXPECT_EQ(text("PlayerCoin"), "拥有灵石：" + CommonUtil::FormatNumber(BigInteger(123456)));
  EXPECT_EQ(text("PlayerDiamond"), "拥有钻石：789");
  EXPECT_EQ(text("NowLevel"), "炼气二层");
  // The need comes from the shipped level table, whose curve the balance tuning moves.
  const MstLevel* two = MasterManager::Instance().getLevel(2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(text("NowExp"), "150 / " + two->need_exp.toString());
  // A level with no master record: empty name, need 0, and no failure.
  player().level = 999999;
  screen().onRefresh();
  EXPECT_EQ(text("NowLevel"), "");
  EXPECT_EQ(text("NowExp"), "150 / 0");
  // The "?" beside the headline values opens its note under them; a tap on the note, or on
  // "?" again, puts it away.
  run("expect-active UIPlayer ContentRoot/PropertyDescPanel false\n"
      "click UIPlayer ContentRoot/OpenPropertyDescPanelBtn\nexpect-active UIPlayer ContentRoot/PropertyDescPanel true\n"
      "expect-text UIPlayer ContentRoot/PropertyDescPanel/PropertyDescBtn/Text "
      "根骨、气感、机缘、魅力：修炼、历练、云游、争斗收益的加成（%）\n"
      "click UIPlayer ContentRoot/PropertyDescPanel/PropertyDescBtn\n"
      "expect-active UIPlayer ContentRoot/PropertyDescPanel false\n"
      "click UIPlayer ContentRoot/OpenPropertyDescPanelBtn\nclick UIPlayer ContentRoot/OpenPropertyDescPanelBtn\n"
      "expect-active UIPlayer ContentRoot/PropertyDescPanel false\n");
}

TEST_F(PlayerScreenTest, HistoryAndDetailViewsOpenFromTheScreenAndShowTheRecord) {
  player().history_kill_monster = 1234;
  player().history_advertise_count = 5;
  player().history_lottery_count = 67;
  player().sign_reward_count = 31;
  player().create_time = 1700000000;
  run("click UIPlayer ContentRoot/OpenHistoryRecordBtn\nwait 0.1\nexpect-open UIHistoryRecord\n"
      "expect-text UIHistoryRecord ContentRoot/KillMonster/KillMonster 1234\n"
      "expect-text UIHistoryRecord ContentRoot/AdvertiseCount/AdvertiseCount 5\n"
      "expect-text UIHistoryRecord ContentRoot/LotteryCount/LotteryCount 67\n"
      "expect-text UIHistoryRecord ContentRoot/SignCount/SignCount 31\n");
  EXPECT_EQ(textOf("UIHistoryRecord", "ContentRoot/CreateTime/CreateTime"), UIHistoryRecordView::longDate(1700000000));
  // Live: a kill shows within a second.
  player().history_kill_monster = 1235;
  run("wait 1.05\nexpect-text UIHistoryRecord ContentRoot/KillMonster/KillMonster 1235\n"
      "click UIHistoryRecord ContentRoot/MaskBtn\nwait 0.1\nexpect-closed UIHistoryRecord\n");

  // The attribute detail: every attribute of the table, and the sword's strikes per slash and
  // blades as its star makes them fight (one of each, and what the star adds).
  player().sword_level = 1;
  player().recalculate(0);
  run("click UIPlayer ContentRoot/OpenDetialPropertyBtn\nwait 0.1\nexpect-open UIDetialProperty\n"
      "expect-text UIDetialProperty ContentRoot/AttackInterval/AttackInterval 1.0秒\n"
      "expect-text UIDetialProperty ContentRoot/FengAttackRate/FengAttackRate " +
      CommonUtil::FormatNumberPercent(BigInteger(0), 2) + "\n");
  const MstSwordStar* star = MasterManager::Instance().getSwordStar(1);
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(textOf("UIDetialProperty", "ContentRoot/SwordCount/SwordCount"), std::to_string(1 + star->sword_count));
  EXPECT_EQ(textOf("UIDetialProperty", "ContentRoot/AttackCount/AttackCount"),
            std::to_string(1 + star->sword_attack_count));
  struct Row {
    int32_t id;
    std::string shown;
  };
  const Row rows[] = {
      {BattleProperty::armor_point, CommonUtil::FormatNumber(player().getPropertyValue(BattleProperty::armor_point))},
      {BattleProperty::critical_rate,
       CommonUtil::FormatNumberPercent(player().getPropertyValue(BattleProperty::critical_rate), 2)},
      {BattleProperty::dodge_point, CommonUtil::FormatNumberPercent(player().getPropertyValue(BattleProperty::dodge_point), 2)},
      // A reduction shows its "-", but a zero none.
      {BattleProperty::medicine_cost_reduce, "0.00%"},
  };
  ASSERT_EQ(player().getPropertyValue(BattleProperty::medicine_cost_reduce), 0);
  EXPECT_EQ(UIDetialPropertyView::attributeText(BattleProperty::medicine_cost_reduce, BigInteger(250)), "-2.50%");
  EXPECT_GT(player().getPropertyValue(BattleProperty::armor_point), 0) << "the sword star's armour shows";
  for (const Row& r : rows) {
    const std::string path = "ContentRoot/Property" + std::to_string(r.id) + "/Property" + std::to_string(r.id);
    EXPECT_EQ(textOf("UIDetialProperty", path), r.shown) << r.id;
  }
  for (int32_t id = BattleProperty::min; id <= BattleProperty::max; ++id) {
    const std::string row = "ContentRoot/Property" + std::to_string(id);
    EXPECT_EQ(textOf("UIDetialProperty", row + "/Label"), StringManager::GetPropertyString(id)) << id;
  }
}

// The role-property list over the screen: one row per property type, in type order.
TEST_F(PlayerScreenTest, RolePropertyListPricesLevelsAndLocksByTheUnlockingSkill) {
  player().role_property_level_array.clear();
  player().skill_array.erase(301003);
  player().coin = BigInteger::fromString("100000000");
  run("click UIPlayer ContentRoot/OpenRolePropertyBtn\nwait 0.1\n"
      "expect-active UIPlayer ContentRoot/RolePropertyPanel true\n");
  Node* content = widget("UIPlayer", "ContentRoot/RolePropertyPanel/Frame/RolePropertyList/RolePropertyListContent");
  ASSERT_NE(content, nullptr);
  std::vector<Node*> rows;
  for (auto& c : content->children())
    if (c->activeSelf()) rows.push_back(c.get());
  ASSERT_EQ(rows.size(), 6u);
  auto rowText = [](Node* r, const char* path) { return r->find(path)->getComponent<Text>()->text(); };
  const char* names[] = {"攻击(Lv0)", "气血(Lv0)", "暴击率(Lv0)", "暴击伤害(Lv0)", "最终伤害(Lv0)", "金币收益(Lv0)"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rowText(rows[i], "Name"), names[i]);

  // Attack: one level at the first record's price, ten at the sum of the first ten.
  MasterManager& mm = MasterManager::Instance();
  BigInteger ten;
  for (int lv = 1; lv <= 10; ++lv) ten += mm.getRoleProperty(lv)->coinArray.at(1);
  EXPECT_EQ(rowText(rows[0], "UnlockPanel/Cost1"), "灵石 " + CommonUtil::FormatNumber(mm.getRoleProperty(1)->coinArray.at(1)));
  EXPECT_EQ(rowText(rows[0], "UnlockPanel/Cost2"), "灵石 " + CommonUtil::FormatNumber(ten));
  BigInteger coin = player().coin;
  ASSERT_TRUE(rows[0]->find("UnlockPanel/UpgradeBtn1")->getComponent<Button>()->click());
  EXPECT_EQ(*player().role_property_level_array.get(1), 1);
  EXPECT_EQ(player().coin, coin - mm.getRoleProperty(1)->coinArray.at(1));
  EXPECT_EQ(rowText(rows[0], "Name"), "攻击(Lv1)");

  // Crit rate waits for its skill.
  EXPECT_FALSE(rows[2]->find("UnlockPanel")->activeSelf());
  EXPECT_TRUE(rows[2]->find("LockPanel")->activeSelf());
  EXPECT_EQ(rowText(rows[2], "LockPanel/LockTips"), mm.getSkill(301003)->name + "达到1级后解锁");
  player().skill_array.insert_or_assign(301003, PlySkill{301003, 1});
  run("wait 1.05\n");
  EXPECT_TRUE(rows[2]->find("UnlockPanel")->activeSelf());
  EXPECT_FALSE(rows[2]->find("LockPanel")->activeSelf());

  run("click UIPlayer ContentRoot/RolePropertyPanel/Frame/CloseBtn\n"
      "expect-active UIPlayer ContentRoot/RolePropertyPanel false\n");
}

// A change of the record redraws the whole screen on the next frame, not at the next second
// and not only the part that made it.
TEST_F(PlayerScreenTest, AChangeOfTheRecordRedrawsTheScreenOnTheNextFrame) {
  player().coin = BigInteger::fromString("100000000");
  run("click UIPlayer ContentRoot/OpenRolePropertyBtn\nwait 1.05\n");
  screen().secondTimer = 0.f;  // the once-a-second refresh is most of a second away
  Node* content = widget("UIPlayer", "ContentRoot/RolePropertyPanel/Frame/RolePropertyList/RolePropertyListContent");
  ASSERT_NE(content, nullptr);
  Node* buy = content->children().front()->find("UnlockPanel/UpgradeBtn1");
  ASSERT_TRUE(buy->getComponent<Button>()->click());
  run("frames 2\n");
  EXPECT_EQ(text("PlayerCoin"), "拥有灵石：" + CommonUtil::FormatNumber(player().coin));

  // A new save from the GM panel empties the fortune slots: their coloured bars go too.
  player().role_talent_array.insert_or_assign(1, PlyRoleTalent{1, MasterManager::Instance().MstRoleTalentDict.records().front().id});
  screen().onTalentRefresh();
  ASSERT_TRUE(shown("RoleTalentBg1"));
  DataManager::Instance().gameInfo.is_gm = 1;
  run("wait 1.05\nclick UILobby ContentRoot/TopPanel/OpenGmBtn\nframes 1\n");
  screen().secondTimer = 0.f;
  run("click UIGm ContentRoot/TestBtn4\nframes 2\n");
  EXPECT_FALSE(shown("RoleTalentBg1"));
}

}  // namespace
}  // namespace qy
