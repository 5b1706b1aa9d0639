// The lobby's mountain, travel and war tabs in the whole game, on the shipped tables: the
// areas listed and locked by realm group, the mountain cell and its monster chooser, the
// travel choice and its refusals during a journey, the war win rates and a fight.
#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "engine/input/Input.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/PlyPlayer.h"
#include "screens/activities/MountainViews.h"
#include "screens/activities/TravelViews.h"
#include "screens/activities/WarViews.h"

namespace qy {
namespace {

// Area ids are compared with the realm group, so this level decides which areas the tests below
// find open (1 and 2) and which locked (3 to 5).
constexpr int kGroup2Level = 13;  // the first level of realm group 2 (筑基)

// Each test starts in the lobby with a player of realm group 2 and ample coin. The cell helpers
// take paths relative to one cell's own transform, while textOf, activeOf and run take paths
// inside a whole view.
class ActivityTabsTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    bootToLobby();
    // Level and coin are written straight into the player before a tab is opened, because a tab's
    // list is built from them as it opens. The assertion below stops the test here if the tables
    // no longer put this level in group 2.
    player().level = kGroup2Level;
    player().coin = BigInteger::fromString("100000000000");
    ASSERT_EQ(player().getLevelGroup(), 2);
  }
  // Chooses a lobby tab; the list is built as it opens.
  void openTab(const char* button, const char* view) {
    run(std::string("click UILobby ContentRoot/BottomPanel/") + button + "\nframes 2\nexpect-open " + view + "\n");
  }
  // A missing node or text component gives "<no text>" rather than an empty string, so a check for
  // an empty label still fails when the path is wrong.
  static std::string cellText(WrapGroupCell& c, const std::string& path) {
    Node* n = c.transform ? c.transform->find(path) : nullptr;
    Text* t = n ? n->getComponent<Text>() : nullptr;
    return t ? t->text() : "<no text>";
  }
  // A missing node counts as not shown, so a false result alone does not prove that the path
  // exists.
  static bool cellShown(WrapGroupCell& c, const std::string& path) {
    Node* n = c.transform ? c.transform->find(path) : nullptr;
    return n && n->activeInHierarchy();
  }
  // Presses and releases the node without running a frame; callers add "frames 1" where the effect
  // needs one. A failed ASSERT leaves only this helper, and the calling test goes on.
  static void press(WrapGroupCell& c, const std::string& path) {
    Node* n = c.transform ? c.transform->find(path) : nullptr;
    ASSERT_NE(n, nullptr) << path;
    ASSERT_TRUE(n->activeInHierarchy()) << path;
    ASSERT_TRUE(Input::pressNode(n));
    Input::releaseNode(n);
  }
  MasterManager& mm() { return MasterManager::Instance(); }
};

TEST_F(ActivityTabsTest, EachTabListsFiveAreasAtRealmGroupTwoAndLocksThreeToFive) {
  openTab("OpenMountainBtn", "UIMountain");
  auto& mountains = view<UIMountainView>("UIMountain")->cells;
  ASSERT_EQ(mountains.size(), 5u);
  for (int id = 1; id <= 5; ++id) {
    SCOPED_TRACE(id);
    MountainCell& c = *mountains[id - 1];
    EXPECT_EQ(c.id, id);
    // The player is in group 2, so an area is locked when its id is above 2. Ids start at 1 and
    // the cells at index 0, hence the id - 1.
    const bool locked = id > 2;
    EXPECT_EQ(cellText(c, "TipsDesc"), locked ? "开放条件" : "正在对战");
    if (locked) {
      EXPECT_EQ(cellText(c, "TipsName"), "达到" + mm().getLevelGroupName(id) + "后开放");
    }
    // A locked cell must hide all of these and an open one must show them all, so one comparison
    // covers both cases.
    for (const char* w : {"HandBtn", "UpgradeBtn", "Health", "Progress", "OpenChooseMountainPanelBtn", "RewardCoin"})
      EXPECT_EQ(cellShown(c, w), !locked) << w;
  }

  openTab("OpenTravelBtn", "UITravel");
  auto& travels = view<UITravelView>("UITravel")->cells;
  ASSERT_EQ(travels.size(), 5u);
  for (int id = 1; id <= 5; ++id) {
    SCOPED_TRACE(id);
    const bool locked = id > 2;
    EXPECT_EQ(cellShown(*travels[id - 1], "UnlockTips"), locked);
    EXPECT_EQ(cellShown(*travels[id - 1], "ContentPanel"), !locked);
    if (locked) {
      EXPECT_EQ(cellText(*travels[id - 1], "UnlockTips"), "达到" + mm().getLevelGroupName(id) + "后解锁该地图");
    }
  }

  // The wars show the win rate of their offset: 75 % one below, 50 % at the realm, 25 % one above.
  openTab("OpenWarBtn", "UIWar");
  auto& wars = view<UIWarView>("UIWar")->cells;
  ASSERT_EQ(wars.size(), 5u);
  // In order of war id: the player's group 2 makes war 1 the one below and war 2 the even one,
  // while wars 4 and 5, two and three above, fall to 10% and 1%. Wars above the realm still show
  // their rate.
  const char* rates[] = {"75%", "50%", "25%", "10%", "1%"};
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(cellText(*wars[id - 1], "WinRate"), rates[id - 1]) << id;
}

TEST_F(ActivityTabsTest, TheMountainCellShowsHealthInHundredsAndTheAutomaticAttackOnceUnlocked) {
  openTab("OpenMountainBtn", "UIMountain");
  MountainCell& c = *view<UIMountainView>("UIMountain")->cells[0];
  const MstMountain* m1 = mm().getMountain(1, 1);
  ASSERT_NE(m1, nullptr);
  // Nothing has been struck yet, so the health left and the full health are the same number.
  EXPECT_EQ(cellText(c, "Health"), std::to_string(m1->health / 100) + "/" + std::to_string(m1->health / 100));
  EXPECT_EQ(cellText(c, "Damage"), "伤害1.00");
  EXPECT_EQ(cellText(c, "UpgradeCostCoin"), "灵石 " + CommonUtil::FormatNumber(m1->auto_cost_coin));
  EXPECT_EQ(cellText(c, "RewardCoin"), "灵石 x" + CommonUtil::FormatNumber(m1->reward_coin));
  EXPECT_FALSE(cellShown(c, "AutoTips"));

  // A strike takes 100; the health left shows divided by 100, rounded down.
  press(c, "HandBtn");
  run("frames 1\n");
  EXPECT_EQ(player().mountain_array.get(1)->choose_health, m1->health - 100);
  // The health is changed behind the cell's back, so onRefresh has to be called before the text is
  // read; 12345 then shows as 123.
  player().mountain_array.get(1)->choose_health = 12345;
  c.onRefresh();
  EXPECT_EQ(cellText(c, "Health"), "123/" + std::to_string(m1->health / 100));

  // Taken after the strike and just before the purchase, so that the difference checked below is
  // the upgrade's cost alone.
  const BigInteger coin = player().coin;
  press(c, "UpgradeBtn");
  run("frames 1\n");
  EXPECT_EQ(player().mountain_array.get(1)->level, 1);
  EXPECT_EQ(player().coin, coin - m1->auto_cost_coin);
  EXPECT_TRUE(cellShown(c, "AutoTips"));
  EXPECT_EQ(cellText(c, "AutoTips"), "自动出击中    伤害1.00");
  // Once the monster is attacked automatically, the controls for striking by hand and for buying
  // the upgrade give way to AutoTips.
  for (const char* w : {"HandBtn", "UpgradeBtn", "UpgradeCostCoin", "Damage"}) EXPECT_FALSE(cellShown(c, w)) << w;
}

TEST_F(ActivityTabsTest, TheChooserOpensAMonsterOnceTheOneBeforeAttacksByItself) {
  openTab("OpenMountainBtn", "UIMountain");
  UIMountainView& v = *view<UIMountainView>("UIMountain");
  MountainCell& c = *v.cells[0];
  // A common prefix: the monster's number and the child's name are appended to it, as in row +
  // "2/MonsterChooseBtn".
  const std::string row = "ContentRoot/ChooseMountainPanel/ChooseMountainContent/Monster";
  press(c, "OpenChooseMountainPanelBtn");
  run("frames 1\nexpect-active UIMountain ContentRoot/ChooseMountainPanel true\n");
  EXPECT_EQ(v.chooseMountainId, 1);
  // Level 0: only the first monster can be chosen; the next names what it waits for.
  EXPECT_TRUE(activeOf("UIMountain", row + "1/MonsterChooseBtn"));
  EXPECT_FALSE(activeOf("UIMountain", row + "2/MonsterChooseBtn"));
  EXPECT_EQ(textOf("UIMountain", row + "2/MonsterUnlockDesc"),
            "解锁" + mm().getMountain(1, 1)->monster_name + "自动出击后解锁");
  EXPECT_EQ(textOf("UIMountain", row + "3/MonsterName"), mm().getMountain(1, 3)->monster_name);

  // The upgrade goes through the player rather than the cell's button, so the open panel is
  // refreshed by hand. Level 1 opens monster 2 but not monster 3, which waits for the next level.
  ASSERT_EQ(player().upgradeMountain(1), 1);
  run("frames 1\n");
  v.refreshChoosePanel();
  EXPECT_TRUE(activeOf("UIMountain", row + "2/MonsterChooseBtn"));
  EXPECT_FALSE(activeOf("UIMountain", row + "3/MonsterChooseBtn"));
  run("click UIMountain " + row + "2/MonsterChooseBtn\nframes 1\n");
  // The choice is kept in choose_level, apart from the upgrade level, which is still 1 here.
  // Choosing also closes the panel and puts the monster's name on the cell.
  EXPECT_EQ(player().mountain_array.get(1)->choose_level, 2);
  EXPECT_FALSE(activeOf("UIMountain", "ContentRoot/ChooseMountainPanel"));
  EXPECT_EQ(cellText(c, "TipsName"), mm().getMountain(1, 2)->monster_name);
  // The mask closes the chooser without choosing.
  press(c, "OpenChooseMountainPanelBtn");
  run("frames 1\nclick UIMountain ContentRoot/ChooseMountainPanel/ChooseMountainPanelMaskBtn\nframes 1\n");
  EXPECT_FALSE(activeOf("UIMountain", "ContentRoot/ChooseMountainPanel"));
  // 0 means that no area's chooser is open; while it was open for the first area this held 1.
  EXPECT_EQ(v.chooseMountainId, 0);
}

TEST_F(ActivityTabsTest, FortuneLevelThreeRaisesTheTextsAndCostsFiveTimesAJourney) {
  openTab("OpenTravelBtn", "UITravel");
  TravelCell& c = *view<UITravelView>("UITravel")->cells[0];
  const MstTravel* t = mm().getTravel(1);
  // Three presses take the fortune from 0 to 3, and one press of AddCountBtn1 takes the journeys
  // from 1 to 2.
  for (int k = 0; k < 3; ++k) press(c, "ContentPanel/AddSuperBtn");
  press(c, "ContentPanel/AddCountBtn1");
  EXPECT_EQ(cellText(c, "ContentPanel/SuperLevel"), "福源3级");
  EXPECT_EQ(cellText(c, "ContentPanel/TravelCount"), "2次");
  EXPECT_EQ(cellText(c, "ContentPanel/SuperCountRate"), "奖励提高150%");
  EXPECT_EQ(cellText(c, "ContentPanel/SuperCoinRate"), "盘缠提高400%");
  // Fortune 3 adds 400% to the cost, which makes it five times as high; two journeys at five times
  // the price give the factor 10.
  EXPECT_EQ(cellText(c, "ContentPanel/CostCoin"), mm().getItemName(6001) + " " + CommonUtil::FormatNumber(t->cost_coin * 10));
  // Fortune stops at 4 and at 0.
  for (int k = 0; k < 3; ++k) press(c, "ContentPanel/AddSuperBtn");
  EXPECT_EQ(c.superLevel, 4);
  for (int k = 0; k < 6; ++k) press(c, "ContentPanel/ReduceSuperBtn");
  EXPECT_EQ(c.superLevel, 0);
}

TEST_F(ActivityTabsTest, DuringAJourneyTheChoiceIsLockedAndEndingRefundsTheTripsNotStarted) {
  openTab("OpenTravelBtn", "UITravel");
  TravelCell& c = *view<UITravelView>("UITravel")->cells[0];
  const MstTravel* t = mm().getTravel(1);
  press(c, "ContentPanel/AddCountBtn2");  // 11 journeys
  press(c, "ContentPanel/AddSuperBtn");   // fortune 1: cost x2
  // Read after the choice is made but before the start, so it serves both for the price paid and
  // for the full refund at the end.
  const BigInteger coin = player().coin;
  press(c, "ContentPanel/StartTravelBtn");
  run("frames 1\n");
  ASSERT_EQ(player().travel_array.get(1)->state, 1);
  // Eleven journeys at double cost are paid in advance: 11 x 2 = 22 times the base cost.
  EXPECT_EQ(player().coin, coin - t->cost_coin * 22);
  EXPECT_FALSE(cellShown(c, "ContentPanel/StartTravelBtn"));
  EXPECT_TRUE(cellShown(c, "ContentPanel/EndTravelBtn"));

  press(c, "ContentPanel/AddCountBtn2");
  EXPECT_TRUE(noticeShown("云游中！无法修改"));
  EXPECT_EQ(cellText(c, "ContentPanel/TravelCount"), "11次");
  // Resetting and lowering are refused as well: the count stays at 11 and the fortune at 1.
  press(c, "ContentPanel/ResetCountBtn");
  press(c, "ContentPanel/ReduceSuperBtn");
  EXPECT_EQ(c.travelCount, 11);
  EXPECT_EQ(c.superLevel, 1);

  run("wait 1.05\n");
  // The seconds left are the length of one trip less the time already spent on it, read from the
  // player's record so that the check does not depend on the exact tick.
  EXPECT_EQ(cellText(c, "ContentPanel/TravelTips"),
            "云游中  " + std::to_string(t->time - player().travel_array.get(1)->time) + "秒");
  press(c, "ContentPanel/EndTravelBtn");
  run("frames 1\n");
  EXPECT_EQ(player().travel_array.get(1)->state, 0);
  // Equality with the coin before the start means that the refund is at the doubled price that was
  // paid, not at the base cost.
  EXPECT_EQ(player().coin, coin);  // no trip had been completed: all eleven come back
  EXPECT_TRUE(cellShown(c, "ContentPanel/StartTravelBtn"));
}

// The war card: its cost apart from its rewards, and the countdown only while a try recharges.
TEST_F(ActivityTabsTest, AWarFightUsesAnAttemptAndTheCountdownShowsTheNextOne) {
  openTab("OpenWarBtn", "UIWar");
  WarCell& c = *view<UIWarView>("UIWar")->cells[0];
  const MstWar* w = mm().getWar(1);
  const std::string full = std::to_string(w->limit_count) + "/" + std::to_string(w->limit_count);
  EXPECT_EQ(cellText(c, "Count"), full);
  EXPECT_EQ(cellText(c, "Time"), "") << "no countdown while every try is there";
  EXPECT_EQ(cellText(c, "CostCoin"), mm().getItemName(ItemId::Coin) + "x" + CommonUtil::FormatNumber(w->cost_coin));
  EXPECT_EQ(cellText(c, "CostTitle"), "消耗");
  press(c, "StartBtn");
  // No frame is run after the press, so the card must have updated during the press itself, and
  // the countdown still stands at its full length.
  EXPECT_EQ(cellText(c, "Count"), std::to_string(w->limit_count - 1) + "/" + std::to_string(w->limit_count));
  EXPECT_EQ(cellText(c, "Time"), CommonUtil::FormatTime(w->cd));
  // The fight is decided by chance, 75% for this war at group 2, so either notice is accepted; the
  // attempt is used up in both cases.
  EXPECT_TRUE(noticeShown("争斗胜利！获得奖励！") || noticeShown("争斗失败！"));
}

}  // namespace
}  // namespace qy
