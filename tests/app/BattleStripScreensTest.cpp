// The screens of the lobby's battle strip in the whole game, on the shipped tables: the map
// screen moving the running battle, the challenges with their daily counts, the tower floors,
// the map box and the monster record; and a walk over the lobby's buttons reaching every view
// of the activities.
#include <sstream>

#include "GameFixture.h"
#include "battle/BattleModule.h"
#include "core/CommonUtil.h"
#include "engine/widgets/Button.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/activities/MapViews.h"

namespace qy {
namespace {

// SetUp only boots to the lobby. A test that needs progress writes it straight into the player and
// then lets the screen catch up, by opening it or by waiting about a second.
class BattleStripScreensTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    bootToLobby();
  }
  void openFromStrip(const std::string& button, const std::string& view) {
    run("click UILobby ContentRoot/DamagePanel/" + button + "\nframes 2\nexpect-open " + view + "\n");
  }
  static std::string cellText(WrapGroupCell& c, const std::string& path) {
    Node* n = c.transform ? c.transform->find(path) : nullptr;
    Text* t = n ? n->getComponent<Text>() : nullptr;
    return t ? t->text() : "<no text>";
  }
  static bool cellShown(WrapGroupCell& c, const std::string& path) {
    Node* n = c.transform ? c.transform->find(path) : nullptr;
    return n && n->activeInHierarchy();
  }
  MasterManager& mm() { return MasterManager::Instance(); }
};

TEST_F(BattleStripScreensTest, TheMapScreenShowsTheMapFoughtOnAndEnteringALevelMovesTheBattle) {
  player().pass_max_map_id = 3;
  player().pass_max_map_level = 4;
  ASSERT_EQ(player().changeMap(3, 2), 1);
  openFromStrip("OpenMapBtn", "UIMap");
  UIMapView& v = *view<UIMapView>("UIMap");
  EXPECT_EQ(v.choose_map_id, 3);
  ASSERT_EQ(v.tabs.size(), mm().getMapArray().size());
  for (auto& tab : v.tabs) {
    Text* label = tab->transform->find("ChooseBtn/Text")->getComponent<Text>();
    // The chosen map in gold, the maps not open yet greyed.
    const char* colour = tab->mapId == 3 ? "#FFFE5D" : tab->mapId > 3 ? "#9A9A9A" : "#FFFFFF";
    EXPECT_EQ(label->color(), CommonUtil::GetColor(colour)) << tab->mapId;
  }
  const MstMap* map3 = mm().getMap(3);
  ASSERT_EQ(v.levels.size(), static_cast<size_t>(map3->level_range));
  for (auto& cell : v.levels) {
    SCOPED_TRACE(cell->level);
    // The level fought on is marked.
    EXPECT_EQ(cellText(*cell, "LevelName"), "第" + std::to_string(cell->level) + "层" + (cell->level == 2 ? "（当前）" : ""));
    EXPECT_EQ(cellShown(*cell, "FinishState"), cell->level <= 4);  // the furthest map: up to its level
    EXPECT_EQ(cellText(*cell, "RewardSkillItem"),
              "通关后每10秒获得 秘法碎片x" + std::to_string(map3->base_skill_item + map3->add_skill_item * cell->level));
  }
  // An earlier map is cleared to its end.
  v.onClickMenuBtn(2);
  for (auto& cell : v.levels) EXPECT_TRUE(cellShown(*cell, "FinishState")) << cell->level;

  // A map beyond the progress only says why.
  v.onClickMenuBtn(4);
  EXPECT_TRUE(noticeShown("请先通关上一地图的最大层数"));
  EXPECT_EQ(v.choose_map_id, 2);

  // Entering level 5 of map 2 moves the running battle; the screen stays open.
  ASSERT_TRUE(v.levels[4]->transform->find("EnterBtn")->getComponent<Button>()->click());
  run("frames 2\nexpect-open UIMap\n");
  EXPECT_EQ(player().choose_map_id, 2);
  EXPECT_EQ(player().choose_map_level, 5);
  EXPECT_EQ(v.choose_map_level, 5);
  EXPECT_EQ(BattleModule::Instance().choose_map_id, 2);
  EXPECT_EQ(BattleModule::Instance().choose_map_level, 5);
  EXPECT_EQ(BattleModule::Instance().choose_map_type, 1);
}

TEST_F(BattleStripScreensTest, AChallengeStartsWhileItsDailyCountLastsAndTheScreenCloses) {
  openFromStrip("OpenChallengeBtn", "UIChallenge");
  UIChallengeView& v = *view<UIChallengeView>("UIChallenge");
  ASSERT_EQ(v.cells.size(), mm().MstChallengeDict.size());
  // The id is taken from the row, so the test does not depend on which challenge is listed first.
  ChallengeCell& first = *v.cells[0];
  const MstChallenge* c = mm().getChallenge(first.id);
  EXPECT_EQ(cellText(first, "Count"), "0/" + std::to_string(c->limit_count));
  const std::string d = "ContentRoot/ChallengeDetialPanel/ChallengeDetialContent/";

  // The day's wins used up: refused with the operation's notice, the panel stays.
  PlyChallenge used = PlyChallenge::Create(c->id);
  used.count = c->limit_count;
  player().challenge_array.insert_or_assign(c->id, used);
  ASSERT_TRUE(first.transform->find("ClickBtn")->getComponent<Button>()->click());
  run("frames 1\nexpect-active UIChallenge ContentRoot/ChallengeDetialPanel true\n");
  EXPECT_EQ(textOf("UIChallenge", d + "Count"), std::to_string(c->limit_count) + "/" + std::to_string(c->limit_count));
  EXPECT_EQ(textOf("UIChallenge", d + "Level"), "普通");
  EXPECT_EQ(textOf("UIChallenge", d + "Name"), c->name);
  run("click UIChallenge " + d + "ChallengeBtn\nframes 1\nexpect-open UIChallenge\n");
  EXPECT_TRUE(noticeShown("次数不足"));
  EXPECT_NE(BattleModule::Instance().choose_map_type, 2);

  // A win left: the fight starts, the screen closes.
  player().challenge_array.get(c->id)->count = c->limit_count - 1;
  // One win is left and the panel is still open from the refused try, so the same button can be
  // clicked again.
  run("click UIChallenge " + d + "ChallengeBtn\nframes 2\nexpect-closed UIChallenge\n");
  EXPECT_TRUE(noticeShown("发起挑战"));
  EXPECT_EQ(BattleModule::Instance().choose_map_type, 2);
  // For type 2, choose_map_id holds the challenge's id instead of a map's.
  EXPECT_EQ(BattleModule::Instance().choose_map_id, c->id);
  // The win counts against the day.
  player().onMonsterDead(true, 2, c->id, 1, false, 0);
  // The count was limit - 1 at the start click and is the limit after one win, so starting alone
  // took nothing.
  EXPECT_EQ(player().challenge_array.get(c->id)->count, c->limit_count);
}

TEST_F(BattleStripScreensTest, TheTowerShowsTheNextFloorItsCountdownAndTheTop) {
  openFromStrip("OpenTowerBtn", "UITower");
  auto text = [this](const char* w) { return textOf("UITower", std::string("ContentRoot/") + w); };
  EXPECT_EQ(text("ChallengeBtn/Text"), "挑战难度1");
  EXPECT_EQ(text("Time"), "");  // no floor yet
  EXPECT_EQ(text("NowRewardCount"), "每5分钟可收集星云石：0");
  // The reward line names what the floor grants; the stones held are written out in full.
  std::string granted;
  for (const DropConfigElement& e : mm().getTower(1)->rewardArray) {
    if (!granted.empty()) granted += ' ';
    granted += mm().getItemName(e.model_id) + "x" + CommonUtil::FormatNumber(e.count);
  }
  EXPECT_EQ(text("Desc"), "通关奖励：" + granted);
  player().item_array.insert_or_assign(ItemId::TowerCoin, PlyItem::Create(ItemId::TowerCoin, BigInteger(123456789)));
  run("wait 1.05\n");
  EXPECT_EQ(text("ItemCount"), "当前拥有星云石：123456789");

  // A floor won: the next one is offered and the stones start to come.
  ASSERT_EQ(player().startTower(), 1);
  player().onMonsterDead(true, 3, 1, 1, false, 0);
  ASSERT_EQ(player().tower_level, 1);
  player().tower_reward_time = CommonUtil::GetCurrentTime() - 100;
  run("wait 1.05\n");
  EXPECT_EQ(text("ChallengeBtn/Text"), "挑战难度2");
  EXPECT_EQ(text("NowRewardCount"), "每5分钟可收集星云石：" + std::to_string(mm().getTower(1)->fire_coin) + "个");
  EXPECT_EQ(text("Coin"), "每分钟收集的星云石数量提高为" + std::to_string(mm().getTower(2)->fire_coin));
  EXPECT_NE(text("Time").find("下一次获得倒计时："), std::string::npos);

  // The top floor.
  int top = 0;
  while (mm().getTower(top + 1)) ++top;
  player().tower_level = top;
  run("wait 1.05\n");
  EXPECT_EQ(text("ChallengeBtn/Text"), "已达最大难度");
  EXPECT_EQ(text("NowRewardCount"), "每5分钟可收集星云石：0");
  EXPECT_EQ(text("Coin"), "");
  run("click UITower ContentRoot/ChallengeBtn\nframes 1\nexpect-open UITower\n");
}

TEST_F(BattleStripScreensTest, TheMapBoxRefusesWhenEmptyCollectsAndNeverCountsBelowZero) {
  openFromStrip("OpenMapRewardBtn", "UIMapReward");
  player().auto_box_coin = BigInteger(0);
  run("click UIMapReward ContentRoot/GetRewardBtn\nclick UIMapReward ContentRoot/WatchAdvertiseBtn\n");
  EXPECT_TRUE(noticeShown("暂无金币可领取"));
  player().choose_map_id = 3;  // map index 50: the box runs
  player().choose_map_level = 10;
  player().auto_box_time = CommonUtil::GetCurrentTime() - 700;  // past its ten minutes
  player().auto_box_coin = BigInteger(12345);
  run("wait 1.05\n");
  // The tick took the period that had passed; the countdown runs to the next one.
  const int64_t left = int64_t{player().auto_box_time} + 600 - CommonUtil::GetCurrentTime();
  ASSERT_GE(left, 0);
  EXPECT_EQ(textOf("UIMapReward", "ContentRoot/RewardTime"), "下次收集：" + CommonUtil::FormatTime(left));
  EXPECT_EQ(textOf("UIMapReward", "ContentRoot/RewardCoin"), CommonUtil::FormatNumber(BigInteger(12345)));
  const BigInteger coin = player().coin;
  run("click UIMapReward ContentRoot/GetRewardBtn\nframes 1\n");
  EXPECT_EQ(player().coin, coin + 12345);
  EXPECT_EQ(player().auto_box_coin, 0);
}

// The box says what it waits for before it opens, and when it next fills once it runs.
TEST_F(BattleStripScreensTest, TheMapBoxTellsWhenItOpensAndWhenItNextFills) {
  openFromStrip("OpenMapRewardBtn", "UIMapReward");
  player().choose_map_id = player().pass_max_map_id = 1;
  player().choose_map_level = player().pass_max_map_level = 1;
  player().auto_box_time = 0;
  run("wait 1.05\n");
  EXPECT_EQ(textOf("UIMapReward", "ContentRoot/RewardTime"), "通关第50关后开启");
  player().auto_box_time = CommonUtil::GetCurrentTime() - 1;
  player().choose_map_id = 3;  // map index 50: the box runs
  player().choose_map_level = 10;
  run("wait 1.05\n");
  const std::string shown = textOf("UIMapReward", "ContentRoot/RewardTime");
  EXPECT_TRUE(shown.starts_with("下次收集：00:09:5")) << shown;
}

// The idle bank has its collect buttons beside the box: refused when empty, paid once, or
// three times after an advert watched to its end.
TEST_F(BattleStripScreensTest, TheIdleBankIsCollectedOnceOrTrebledByAnAdvert) {
  openFromStrip("OpenMapRewardBtn", "UIMapReward");
  const std::string buttons = run("print-buttons UIMapReward\n");
  EXPECT_NE(buttons.find("ContentRoot/GetHookRewardBtn\n"), std::string::npos);
  EXPECT_NE(buttons.find("ContentRoot/WatchHookAdvertiseBtn\n"), std::string::npos);
  auto bank = [this](int64_t coin) {
    player().hook_reward_count = 30;
    player().hook_coin = BigInteger(coin);
    player().hook_item_array.clear();
    player().hook_item_array.insert_or_assign(ItemId::SpiritHerb, PlyItem::Create(ItemId::SpiritHerb, BigInteger(4)));
  };
  player().hook_reward_count = 0;
  run("click UIMapReward ContentRoot/GetHookRewardBtn\nclick UIMapReward ContentRoot/WatchHookAdvertiseBtn\n");
  EXPECT_TRUE(noticeShown("暂无挂机收益可领取"));

  bank(500);
  run("wait 1.05\n");
  EXPECT_EQ(textOf("UIMapReward", "ContentRoot/HookCoin"), "灵石 " + CommonUtil::FormatNumber(BigInteger(500)));
  EXPECT_EQ(textOf("UIMapReward", "ContentRoot/HookItems"), mm().getItemName(ItemId::SpiritHerb) + "x4");
  EXPECT_TRUE(textOf("UIMapReward", "ContentRoot/HookTime").starts_with("已挂机30分钟")) << textOf("UIMapReward", "ContentRoot/HookTime");
  BigInteger coin = player().coin, herbs = player().getItemCount(ItemId::SpiritHerb);
  run("click UIMapReward ContentRoot/GetHookRewardBtn\nframes 1\n");
  EXPECT_EQ(player().coin, coin + 500);
  EXPECT_EQ(player().getItemCount(ItemId::SpiritHerb), herbs + 4);
  EXPECT_EQ(player().hook_reward_count, 0);

  // A bank far above what the battle pays meanwhile, so that the treble shows in the coin.
  const BigInteger big = BigInteger::fromString("1000000000000");
  bank(0);
  player().hook_coin = big;
  coin = player().coin;
  herbs = player().getItemCount(ItemId::SpiritHerb);
  run("click UIMapReward ContentRoot/WatchHookAdvertiseBtn\nwait 7\nclick UIAdvertVideo ContentRoot/CloseBtn\nwait 0.1\n");
  EXPECT_GE(player().coin, coin + big * 3);
  EXPECT_LT(player().coin, coin + big * 3 + BigInteger(1000000));
  EXPECT_EQ(player().getItemCount(ItemId::SpiritHerb), herbs + 12);
  EXPECT_EQ(player().hook_reward_count, 0);
}

TEST_F(BattleStripScreensTest, TheMonsterRecordListsTheMostKilledFirst) {
  // The smaller count is recorded first, so a list in order of recording would fail. The first
  // argument is the number of kills, the second the monster.
  player().checkMonsterDeadEvent(3, 1001);
  player().checkMonsterDeadEvent(7, 1002);
  openFromStrip("OpenMonsterRecordBtn", "UIMonsterRecord");
  run("wait 1.05\n");
  EXPECT_NE(textOf("UIMonsterRecord", "ContentRoot/Record1").find("已击杀 7"), std::string::npos);
  EXPECT_NE(textOf("UIMonsterRecord", "ContentRoot/Record2").find("已击杀 3"), std::string::npos);
  EXPECT_EQ(textOf("UIMonsterRecord", "ContentRoot/Record3"), "");
}

// Every view of the activities opens from a button a player can see: the lobby's tabs and
// battle strip, and the character screen's furnace.
TEST_F(BattleStripScreensTest, EveryActivityViewOpensFromAVisibleButton) {
  struct Case {
    const char* from;
    const char* button;
    const char* view;
  };
  const Case cases[] = {
      {"UILobby", "ContentRoot/BottomPanel/OpenMountainBtn", "UIMountain"},
      {"UILobby", "ContentRoot/BottomPanel/OpenTravelBtn", "UITravel"},
      {"UILobby", "ContentRoot/BottomPanel/OpenWarBtn", "UIWar"},
      {"UILobby", "ContentRoot/DamagePanel/OpenMapBtn", "UIMap"},
      {"UILobby", "ContentRoot/DamagePanel/OpenChallengeBtn", "UIChallenge"},
      {"UILobby", "ContentRoot/DamagePanel/OpenTowerBtn", "UITower"},
      {"UILobby", "ContentRoot/DamagePanel/OpenMapRewardBtn", "UIMapReward"},
      {"UILobby", "ContentRoot/DamagePanel/OpenMonsterRecordBtn", "UIMonsterRecord"},
      {"UIPlayer", "ContentRoot/OpenMedicineBtn", "UIMedicine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    // Each round starts from the character tab. It opens UIPlayer, which the furnace case needs,
    // and takes the place of a tab view left by the round before.
    run("click UILobby ContentRoot/BottomPanel/OpenPlayerBtn\nframes 2\n");
    const std::string buttons = run(std::string("print-buttons ") + c.from + "\n");
    // The line break pins the end of the path, so a longer name that begins the same does not
    // match.
    EXPECT_NE(buttons.find(std::string(c.button) + "\n"), std::string::npos) << buttons;
    run(std::string("click ") + c.from + " " + c.button + "\nframes 2\nexpect-open " + c.view + "\n");
    // Strip views and the furnace are closed by the script; a lobby tab is left open because the
    // next round's click on OpenPlayerBtn switches away from it.
    if (std::string(c.from) != "UILobby" || std::string(c.button).find("DamagePanel") != std::string::npos)
      run(std::string("close ") + c.view + "\nframes 1\n");
  }
}

}  // namespace
}  // namespace qy
