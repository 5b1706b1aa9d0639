// What the lobby and the character screen tell the player, in the whole game: the label over
// the fight follows the fight that is on, the red dots come and go with their rules, a line
// that opens is said once and a closed tab says what opens it, the next goal, and a refused
// purchase that looks disabled but still answers with the reason.
#include <algorithm>

#include "GameFixture.h"
#include "battle/BattleModule.h"
#include "core/CommonUtil.h"
#include "engine/widgets/Image.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/UILobbyView.h"
#include "ui/PlayerWatch.h"

namespace qy {
namespace {

class TellingScreensTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    bootToLobby();
  }
  std::string fightLabel() { return textOf("UILobby", "ContentRoot/DamagePanel/BattleInfo"); }
  bool dot(const std::string& view, const std::string& button) { return activeOf(view, button + "/RedDot"); }
  static size_t logCount(const std::string& text) {
    size_t n = 0;
    const std::string& all = log::captured();
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }
};

TEST_F(TellingScreensTest, TheLabelOverTheFightNamesTheFightThatIsOn) {
  EXPECT_EQ(fightLabel(), "青云山脚 第1关");
  ASSERT_EQ(player().startTower(), 1);
  run("frames 1\n");
  EXPECT_EQ(fightLabel(), "镇妖塔 第1层");
  // A lost trial goes back to the map, and so does the label.
  BattleModule::Instance().battlePlayer->onDeath();
  run("frames 2\n");
  EXPECT_EQ(fightLabel(), "青云山脚 第1关");
  ASSERT_EQ(player().startChallenge(101), 1);
  run("frames 1\n");
  EXPECT_EQ(fightLabel(), "挑战 " + MasterManager::Instance().getChallenge(101)->name + "·普通");
}

TEST_F(TellingScreensTest, BadgesFollowTheirRulesOnTheTabsTheButtonsAndTheStrip) {
  // A fresh player: today's sign-in is due, on its button and on the tab that leads there.
  run("frames 1\n");
  EXPECT_TRUE(dot("UIPlayer", "ContentRoot/OpenSignBtn"));
  EXPECT_TRUE(dot("UILobby", "ContentRoot/BottomPanel/OpenPlayerBtn"));
  EXPECT_FALSE(dot("UIPlayer", "ContentRoot/OpenTaskBtn"));
  run("click UIPlayer ContentRoot/OpenSignBtn\nwait 0.3\nexpect-open UISign\n");
  ASSERT_EQ(player().signReward(), 1);
  player().coin = BigInteger(0);
  run("frames 1\n");
  EXPECT_FALSE(dot("UIPlayer", "ContentRoot/OpenSignBtn"));
  // Signing in finished the day's sign-in task: now the task button has the dot, until the
  // task's reward is taken.
  EXPECT_TRUE(dot("UIPlayer", "ContentRoot/OpenTaskBtn"));
  EXPECT_TRUE(dot("UILobby", "ContentRoot/BottomPanel/OpenPlayerBtn"));
  for (const auto& [id, task] : player().task_array) {
    if (task.state == 1) {
      ASSERT_EQ(player().getTaskReward(id), 1) << id;
    }
  }
  player().coin = BigInteger(0);
  run("frames 1\n");
  EXPECT_FALSE(dot("UIPlayer", "ContentRoot/OpenTaskBtn"));
  EXPECT_FALSE(dot("UILobby", "ContentRoot/BottomPanel/OpenPlayerBtn"));

  // The map box: coin in it marks the strip's button until it is collected.
  player().auto_box_coin = BigInteger(300);
  RequestSave();
  run("frames 1\n");
  EXPECT_TRUE(dot("UILobby", "ContentRoot/DamagePanel/OpenMapRewardBtn"));
  ASSERT_EQ(player().getAutoBoxReward(1), 1);
  player().coin = BigInteger(0);
  run("frames 1\n");
  EXPECT_FALSE(dot("UILobby", "ContentRoot/DamagePanel/OpenMapRewardBtn"));

  // A finished task marks the task button.
  player().task_array.insert_or_assign(101, PlyTask::Create(101, 3, BigInteger(100), 1));
  RequestSave();
  run("frames 1\n");
  EXPECT_TRUE(dot("UIPlayer", "ContentRoot/OpenTaskBtn"));
  EXPECT_TRUE(dot("UILobby", "ContentRoot/BottomPanel/OpenPlayerBtn"));
  // Mail comes from its own screen.
  PlayerWatch::Instance().setMail(true);
  EXPECT_TRUE(PlayerWatch::Instance().shows(Badge::Mail));
}

TEST_F(TellingScreensTest, AStepThatCannotBePaidLooksDisabledAndStillSaysWhy) {
  const std::string btn = "ContentRoot/PracticeLevelUpgradeBtn1";
  auto grey = [&] { return widget("UIPlayer", btn)->getComponent<Image>()->color().r < 255; };
  const BigInteger price = MasterManager::Instance().getPractice(1, 1)->auto_cost_coin;
  player().coin = BigInteger(0);
  RequestSave();
  run("frames 2\n");
  EXPECT_TRUE(grey());
  EXPECT_FALSE(dot("UIPlayer", btn));
  EXPECT_EQ(textOf("UIPlayer", "ContentRoot/GoalText"), "目标：修行第一阶（灵石 " + CommonUtil::FormatNumber(price) + "）");
  run("click UIPlayer " + btn + "\n");
  EXPECT_TRUE(noticeShown("货币不足"));
  // Paid for, it looks pressable and carries the dot; bought, the goal moves on.
  player().coin = price;
  RequestSave();
  run("frames 2\n");
  EXPECT_FALSE(grey());
  EXPECT_TRUE(dot("UIPlayer", btn));
  player().coin = price;  // the kills of those frames do not count
  run("click UIPlayer " + btn + "\nframes 1\n");
  EXPECT_EQ(player().practice_level, 1);
  EXPECT_EQ(textOf("UIPlayer", "ContentRoot/GoalText").rfind("目标：修行第二阶", 0), 0u);
}

TEST_F(TellingScreensTest, ALineThatOpensIsSaidOnceAndAClosedTabSaysWhatOpensIt) {
  const std::string tab = "ContentRoot/BottomPanel/OpenMountainBtn";
  ASSERT_EQ(player().getLevelGroup(), 0);
  EXPECT_TRUE(activeOf("UILobby", tab + "/LockTips"));
  EXPECT_EQ(textOf("UILobby", tab + "/LockTips"), "达到炼气后开放");
  run("click UILobby " + tab + "\nframes 2\nexpect-open UIMountain\n");
  EXPECT_TRUE(noticeShown("历练达到炼气后开放"));
  EXPECT_EQ(logCount("unlock: "), 0u);

  player().level = 1;  // 炼气一层
  RequestSave();
  run("wait 3\n");
  for (const char* line : {"历练已开放", "云游已开放", "炼丹已开放"}) {
    EXPECT_EQ(logCount(std::string("unlock: ") + line), 1u) << line;
  }
  EXPECT_FALSE(activeOf("UILobby", tab + "/LockTips"));
  run("click UILobby " + tab + "\nframes 2\n");
  EXPECT_FALSE(noticeShown("历练达到炼气后开放"));

  // Many lines at once are a record moved by other means (the GM panel's jump): no notices.
  const size_t before = logCount("unlock: ");
  player().level = 200;
  player().pass_max_map_id = 10;
  RequestSave();
  run("wait 2\n");
  EXPECT_EQ(logCount("unlock: "), before);
}

}  // namespace
}  // namespace qy
