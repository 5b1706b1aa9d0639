// The offline report and the GM panel in the whole game: what the report shows for the time
// away and who may close it; what the panel's buttons do to the live record.
#include <algorithm>

#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/RecordViews.h"
#include "screens/UILobbyView.h"

namespace qy {
namespace {

// The offline rule at lobby start hands the seconds away, capped at 12 hours, to the report.
struct AwayCase {
  int offlineSeconds;
  const char* shown;
};
void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.offlineSeconds << " s"; }

class OfflineReportTest : public test::GameFixture, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(OfflineReportTest, ShowsSecondsBelowAMinuteAndWholeMinutesAbove) {
  boot();
  run("wait 1\n");  // the start chain has recomputed the time away by now
  player().offline_time = GetParam().offlineSeconds;
  run("click UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UIOffline\n"
      "expect-text UIOffline ContentRoot/OfflineTime " +
      std::string(GetParam().shown) + "\n");
  EXPECT_EQ(player().offline_time, 0);
}

INSTANTIATE_TEST_SUITE_P(TimeAway, OfflineReportTest,
                         ::testing::Values(AwayCase{0, "0秒"}, AwayCase{59, "59秒"}, AwayCase{60, "1分钟"},
                                           AwayCase{125, "2分钟"}, AwayCase{43200, "720分钟"},
                                           AwayCase{90000, "720分钟"}));

class RecordScreensTest : public test::GameFixture {};

TEST_F(RecordScreensTest, OfflineReportShowsTheHandedIncomeAndOnlyItsConfirmButtonCloses) {
  bootToLobby();
  run("expect-closed UIOffline\n");
  ParamInfo param;
  param.intParam1 = 3599;
  param.arrayParam1 = {{1, BigInteger(1000)}, {2, BigInteger(2)}, {3, BigInteger(3)}, {4, BigInteger(4)}, {5, BigInteger(5)}};
  DataManager::Instance().viewCallBackParam = param;
  run("open UIOffline\nwait 0.1\n"
      "expect-text UIOffline ContentRoot/OfflineTime 59分钟\n"
      "expect-text UIOffline ContentRoot/Value1 通过修炼获得1000修为\n"
      "expect-text UIOffline ContentRoot/Value2 通过历练获得2修为和3灵石\n"
      "expect-text UIOffline ContentRoot/Value3 通过云游获得4修为和5灵草\n");
  // The view took its figures and left a fresh parameter behind.
  EXPECT_EQ(DataManager::Instance().viewCallBackParam.intParam1, 0);
  EXPECT_TRUE(DataManager::Instance().viewCallBackParam.arrayParam1.empty());
  // A tap beside the report keeps it open and says how to close it.
  run("click UIOffline ContentRoot/MaskBtn\nwait 0.1\nexpect-open UIOffline\n");
  EXPECT_TRUE(noticeShown(UIOfflineView::kOfflineMaskNotice));
  // A script reads the notices on screen as the player does, one a line.
  const std::string notices = run("print-notices\n");
  EXPECT_NE(notices.find(std::string(UIOfflineView::kOfflineMaskNotice) + "\n"), std::string::npos) << notices;
  run("click UIOffline ContentRoot/ConfirmBtn\nwait 0.1\nexpect-closed UIOffline\n");
  // Opened with nothing handed over, it shows nothing earned.
  run("open UIOffline\nwait 0.1\nexpect-text UIOffline ContentRoot/OfflineTime 0秒\n"
      "expect-text UIOffline ContentRoot/Value2 通过历练获得0修为和0灵石\n");
}

// --------------------------------------------------------------- GM panel

class GmPanelTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    setGameInfo(1);
    bootToLobby();
    run("click UILobby ContentRoot/TopPanel/OpenGmBtn\nwait 0.1\nexpect-open UIGm\n");
  }
  void press(int n) { run("click UIGm ContentRoot/TestBtn" + std::to_string(n) + "\n"); }
  static int32_t lastLevel() {
    int32_t last = 0;
    for (const MstLevel& l : MasterManager::Instance().MstLevelDict) last = std::max(last, l.id);
    return last;
  }
};

TEST_F(GmPanelTest, CurrencyButtonsGrantTheirAmounts) {
  struct Case {
    int button;
    const char* coin;
    const char* diamond;
  };
  const Case cases[] = {{1, "100000", "10000"},   {10, "0", "10000"},       {12, "10000000000", "0"},
                        {13, "100000", "0"},      {14, "1000000", "0"},     {15, "100000", "0"},
                        {16, "1000000", "0"},     {17, "10000000", "0"},    {18, "100000000", "0"},
                        {19, "0", "1000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    BigInteger coin = player().coin, diamond = player().diamond;
    press(c.button);
    EXPECT_EQ(player().coin - coin, BigInteger::fromString(c.coin));
    EXPECT_EQ(player().diamond - diamond, BigInteger::fromString(c.diamond));
  }
}

TEST_F(GmPanelTest, ExperienceLevelAndDayChangeButtons) {
  // TestBtn6: ten billion experience, which carries the realm one level up.
  player().level = 1;
  player().exp = BigInteger(0);
  BigInteger need = MasterManager::Instance().getLevel(1)->need_exp;
  press(6);
  EXPECT_EQ(player().level, 2);
  EXPECT_EQ(player().exp, BigInteger::fromString("10000000000") - need);

  // TestBtn7: a thousand levels at once, stopping at the table's last level so that the realm
  // keeps its name and experience need.
  press(7);
  const int32_t last = lastLevel();
  ASSERT_LT(last, 1002) << "the shipped table should be shorter than the jump";
  EXPECT_EQ(player().level, last);
  EXPECT_NE(run("print-player\n").find("\"level\":" + std::to_string(last)), std::string::npos);
  run("wait 1.1\n");
  EXPECT_EQ(textOf("UIPlayer", "ContentRoot/NowLevel"), MasterManager::Instance().getLevel(last)->name);

  // TestBtn8: today's counters start over.
  player().daily_online_time = 500;
  player().sign_reward_flag = 1;
  player().first_reward_flag = 2;
  press(8);
  EXPECT_EQ(player().daily_online_time, 0);
  EXPECT_EQ(player().sign_reward_flag, 0);
  EXPECT_EQ(player().first_reward_flag, 0);
}

TEST_F(GmPanelTest, TheJumpOverwritesAndKeepsOneRecordPerSkill) {
  // A skill already owned keeps its own level; the missing ones come at 800.
  player().skill_array.insert_or_assign(11002, PlySkill{11002, 5});
  press(3);
  press(3);
  int owned = 0;
  for (auto& [id, s] : player().skill_array) owned += (id >= 11001 && id <= 11004);
  EXPECT_EQ(owned, 4);
  EXPECT_EQ(player().skill_array.get(11002)->level, 5);
  EXPECT_EQ(player().skill_array.get(11004)->level, 800);
  EXPECT_EQ(player().level, lastLevel()) << "the jump to 3000 stops at the last level of the table";
  EXPECT_EQ(player().pass_max_map_id, 20);
  EXPECT_EQ(player().pass_max_map_level, 100);
}

TEST_F(GmPanelTest, TheMaskClosesThePanelAndTheFlagGoingOffHidesTheButton) {
  run("click UIGm ContentRoot/MaskBtn\nwait 0.1\nexpect-closed UIGm\n");
  DataManager::Instance().gameInfo.is_gm = 0;
  run("wait 1.05\nexpect-active UILobby ContentRoot/TopPanel/OpenGmBtn false\n");
  openSystemView("UIGm");
  run("wait 0.1\nexpect-closed UIGm\n");
}

TEST_F(GmPanelTest, ANewSaveTheScreensGoOnWith) {
  // TestBtn4 replaces the record under every open view; they redraw from the new one.
  player().coin = BigInteger(987654321);
  press(4);
  EXPECT_EQ(player().level, 0);
  EXPECT_NE(player().coin, BigInteger(987654321));
  run("wait 1.1\nexpect-open UIPlayer\nexpect-open UILobby\n");
  EXPECT_EQ(textOf("UIPlayer", "ContentRoot/PlayerCoin"), "拥有灵石：" + CommonUtil::FormatNumber(player().coin));
  press(1);  // and the panel acts on the new record
  EXPECT_GE(player().diamond, BigInteger(10000));
}

TEST_F(GmPanelTest, NextMapButtonMovesOnAndStopsAtTheLastMap) {
  player().choose_map_id = 1;
  player().choose_map_level = 7;
  press(11);
  EXPECT_EQ(player().choose_map_id, 2);
  EXPECT_EQ(player().choose_map_level, 1);
  // Past the last shipped map the last one stays chosen as it was.
  const auto last = static_cast<int32_t>(MasterManager::Instance().MstMapDict.size());
  ASSERT_NE(MasterManager::Instance().getMap(last), nullptr);
  ASSERT_EQ(MasterManager::Instance().getMap(last + 1), nullptr);
  player().choose_map_id = last;
  player().choose_map_level = 7;
  press(11);
  EXPECT_EQ(player().choose_map_id, last);
  EXPECT_EQ(player().choose_map_level, 7);
  // The battle is not running in the lobby; ending it does nothing, and nothing breaks.
  run("wait 0.2\nexpect-open UILobby\n");
}

}  // namespace
}  // namespace qy
