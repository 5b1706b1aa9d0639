// The whole game in this process: start-up against a game server on loopback, the start view,
// the lobby with its tabs, the offline report and the GM panel, driven by scripts.
#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/UILobbyView.h"
#include "screens/UINoticeView.h"

namespace qy {
namespace {

// Boots the whole game and plays it with script lines: run() clicks, waits and checks which views
// are open, and the tests then read the singletons and the player's record to see what the clicks
// did. Whatever the server should answer differently is arranged before boot(), since the start-up
// asks for it. Tests that go past the start view wait a second, click the start button and then
// wait for the lobby. Pointers to views come from UIManager and hold only while that view stays
// open.
class GameFlowTest : public test::GameFixture {};

TEST_F(GameFlowTest, StartButtonLeadsToTheLobbyWithCharacterScreenAndOfflineReport) {
  boot();
  run("wait 1\nexpect-open UIStart\n");
  // The battle's object pool is the first service made, before the master data loads.
  const std::string lines = log::captured();
  ASSERT_NE(lines.find("ObjectPoolManager init"), std::string::npos);
  // find gives offsets into the captured log, so the smaller offset is the line written earlier.
  EXPECT_LT(lines.find("ObjectPoolManager init"), lines.find("MasterManager init"));
  run("click UIStart ContentRoot/StartGameBtn\nwait 2\n"
      "expect-closed UIStart\nexpect-open UILobby\nexpect-open UIPlayer\nexpect-open UIOffline\n");
  // The start chain stored the server's switches.
  EXPECT_EQ(DataManager::Instance().gameInfo.open_ad, 1);
  EXPECT_EQ(DataManager::Instance().adInfo.uid, 7);
  run("click UIOffline ContentRoot/ConfirmBtn\nwait 0.2\nexpect-closed UIOffline\n");
}

TEST_F(GameFlowTest, TabsSwitchTheMainViewAndColourTheirLabels) {
  boot();
  run("wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\n");
  // Finds the text anew at each call, so a colour read after a click belongs to the node now in
  // the tree.
  auto label = [this](const char* tab) {
    return view<UIBaseView>("UILobby")->node()->find(std::string("ContentRoot/BottomPanel/") + tab + "/Text")
        ->getComponent<Text>();
  };
  auto yellow = CommonUtil::GetColor("#FFFC12");
  EXPECT_EQ(label("OpenPlayerBtn")->color(), yellow);
  run("click UILobby ContentRoot/BottomPanel/OpenMountainBtn\nwait 0.1\nexpect-closed UIPlayer\n");
  EXPECT_EQ(label("OpenMountainBtn")->color(), yellow);
  // A switch has to recolour two labels: the tab chosen and the tab left behind.
  EXPECT_EQ(label("OpenPlayerBtn")->color(), CommonUtil::GetColor("#FFFFFF"));
  auto* lobby = dynamic_cast<UILobbyView*>(UIManager::Instance().getUIView("UILobby"));
  EXPECT_EQ(lobby->mainOpenView, "UIMountain");

  // Choosing the open tab closes and re-creates its view.
  run("click UILobby ContentRoot/BottomPanel/OpenPlayerBtn\nwait 0.1\nexpect-open UIPlayer\n");
  // Kept only to compare addresses. The next click re-creates the view, so this pointer must not
  // be dereferenced after it.
  auto* first = UIManager::Instance().getUIView("UIPlayer");
  run("click UILobby ContentRoot/BottomPanel/OpenPlayerBtn\nwait 0.1\nexpect-open UIPlayer\n");
  EXPECT_NE(UIManager::Instance().getUIView("UIPlayer"), first);
  EXPECT_EQ(label("OpenPlayerBtn")->color(), yellow);
}

TEST_F(GameFlowTest, GmButtonIsHiddenUnlessTheServerFlagsTheDevice) {
  boot();
  run("wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\n"
      "expect-active UILobby ContentRoot/TopPanel/OpenGmBtn false\n");
  auto* lobby = dynamic_cast<UILobbyView*>(UIManager::Instance().getUIView("UILobby"));
  // Calls the handler directly, past the hidden button: the handler itself has to refuse UIGm.
  lobby->onOpenSystemBtnClick("UIGm");
  run("wait 0.1\nexpect-closed UIGm\n");
  // A later change of the flag shows within a second.
  DataManager::Instance().gameInfo.is_gm = 1;
  run("wait 1.1\nexpect-active UILobby ContentRoot/TopPanel/OpenGmBtn true\n");
}

TEST_F(GameFlowTest, GmPanelButtonsGrantWhatTheyName) {
  // Has to come before boot(), which fetches the game info; the click on OpenGmBtn below depends
  // on it.
  setGameInfo(1);
  boot();
  run("wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nclick UIOffline ContentRoot/ConfirmBtn\n"
      "click UILobby ContentRoot/TopPanel/OpenGmBtn\nwait 0.1\nexpect-open UIGm\n");
  // Read after the offline report is confirmed, so nothing that the report pays can mix with the
  // grants measured here.
  BigInteger coin = player().coin, diamond = player().diamond;
  run("click UIGm ContentRoot/TestBtn1\n");
  EXPECT_EQ(player().coin, coin + BigInteger(100000));
  EXPECT_EQ(player().diamond, diamond + BigInteger(10000));
  run("click UIGm ContentRoot/TestBtn2\n");
  // Compared with plain totals, not differences, so the new player must own none of either item.
  EXPECT_EQ(player().getItemCount(1008), BigInteger(100000));
  EXPECT_EQ(player().getItemCount(400024), BigInteger(1000));
  run("click UIGm ContentRoot/TestBtn3\nclick UIGm ContentRoot/TestBtn3\n");
  const int32_t last = MasterManager::Instance().MstLevelDict.records().back().id;
  EXPECT_EQ(player().level, last);  // the jump to 3000 stops at the table's last level
  EXPECT_EQ(player().tower_level, 120);
  int owned = 0;
  for (auto& [id, s] : player().skill_array) owned += (id >= 11001 && id <= 11004);
  EXPECT_EQ(owned, 4);  // pressed twice, still one record each
  std::string json = run("print-player\n");
  // The quote before the key keeps "tower_level" from matching.
  EXPECT_NE(json.find("\"level\":" + std::to_string(last)), std::string::npos);
  run("click UIGm ContentRoot/TestBtn4\n");
  EXPECT_EQ(player().level, 0);  // a fresh save
}

TEST_F(GameFlowTest, VersionBelowTheServersOpensTheVersionViewAndStops) {
  // Set before boot(), because the version check runs in the start-up and must end it before
  // UIStart opens.
  server.reply("gameapi/app/morvenda/api/app_version/checkgame/", 200, R"({"code":0,"app_version":"6"})");
  boot();
  run("wait 1\nexpect-open UIVersion\nexpect-closed UIStart\n");
}

TEST_F(GameFlowTest, UnreachableServerStillStartsWithTheBuiltInStoreValues) {
  server.stop();
  boot();
  run("wait 2\nexpect-open UIStart\n");
  EXPECT_EQ(DataManager::Instance().gameInfo.tap_game_url, GameConst::tap_game_url());
  EXPECT_EQ(DataManager::Instance().token, "");  // no server, no session
}

TEST_F(GameFlowTest, OnlineCountersFollowThePlayTime) {
  boot();
  run("wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 12\n");
  // Accepts 10 to 12 of the 12 seconds waited, leaving room for the lobby to open and for an
  // unfinished last second.
  EXPECT_NEAR(player().daily_online_time, 11, 1);
  EXPECT_NEAR(player().history_online_time, 11, 1);
}

TEST_F(GameFlowTest, BattlePointNoticeKeepsTheFirstSnapshot) {
  boot();
  run("wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\n");
  PlayerModule& pm = PlayerModule::Instance();
  player().battle_point = BigInteger(1000);
  pm.battlePointChange();
  player().battle_point = BigInteger(1500);
  pm.battlePointChange();  // already armed: the snapshot stays 1000
  EXPECT_EQ(pm.lastBattlePoint, BigInteger(1000));
  // The notice compares the value at the time it fires with the snapshot: 1200 - 1000 gives 200,
  // and the 1500 in between never counts.
  player().battle_point = BigInteger(1200);
  run("wait 0.2\n");
  // Firing disarms the notice, so the next battlePointChange takes a new snapshot.
  EXPECT_FALSE(pm.specialTipsState);
  auto* notices = dynamic_cast<UINoticeView*>(UIManager::Instance().getUIView("UINotice"));
  ASSERT_NE(notices, nullptr);
  ASSERT_EQ(notices->specialList.size(), 1u);
  EXPECT_EQ(notices->specialList[0].node->getComponentInChildren<Text>()->text(), "<color=#4EFF00>战力提高  200</color>");
  // Back where it started: nothing more to show.
  pm.battlePointChange();
  run("wait 0.2\n");
  // The first notice may or may not have gone by now, so the bound is at most one, not exactly
  // one.
  EXPECT_LE(notices->specialList.size(), 1u);
  pm.battlePointChange();
  // The snapshot is now 1200, so falling to 700 shows 500, without a sign and in the other colour.
  player().battle_point = BigInteger(700);
  run("wait 0.15\n");
  ASSERT_FALSE(notices->specialList.empty());
  EXPECT_EQ(notices->specialList.back().node->getComponentInChildren<Text>()->text(), "<color=#FF1100>战力降低  500</color>");
}

}  // namespace
}  // namespace qy
