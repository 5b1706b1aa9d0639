// The reward screens and the task list in the whole game: each opened from the character
// screen, each claim taken once a day and not twice, across day rollovers of the game clock
// and a clock set back across midnight, and with damaged counters in the record.
#include <algorithm>
#include <set>
#include <vector>

#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "core/GameClock.h"
#include "engine/widgets/Button.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"
#include "persistence/DBPlayer.h"
#include "player/PlyPlayer.h"
#include "screens/rewards/RewardViews.h"
#include "channel/ChannelManager.h"

namespace qy {
namespace {

class RewardScreensTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    beforeBoot();
    bootToLobby();
  }
  virtual void beforeBoot() {}
  // Opens `view` with its button on the character screen.
  void openFromPlayer(const std::string& button, const std::string& view) {
    run("click UIPlayer ContentRoot/" + button + "\nwait 0.1\nexpect-open " + view + "\n");
  }
  void close(const std::string& view) { run("click " + view + " ContentRoot/MaskBtn\nwait 0.1\nexpect-closed " + view + "\n"); }
  // Moves the game clock to `seconds` and plays a little over one second, so that the
  // per-second tick sees it.
  void clockTo(int64_t seconds) {
    GameClock::instance().setServerTime(seconds);
    run("wait 1.1\n");
  }
  // The next day: just past the record's next rollover.
  void nextDay() { clockTo(int64_t{player().cross_day_time} + 1); }
  // The rows of the list under `listPath` of `view`, in list order.
  std::vector<Node*> rows(const std::string& view, const std::string& listPath) {
    std::vector<Node*> out;
    if (Node* content = widget(view, listPath))
      for (auto& c : content->children()) out.push_back(c.get());
    return out;
  }
  static std::string textIn(Node* row, const std::string& path) {
    Node* n = row ? row->find(path) : nullptr;
    Text* t = n ? n->getComponent<Text>() : nullptr;
    return t ? t->plainText() : "<no text>";
  }
  static bool interactableIn(Node* row, const std::string& path) {
    Node* n = row ? row->find(path) : nullptr;
    Button* b = n ? n->getComponent<Button>() : nullptr;
    return b && b->interactable();
  }
  static void press(Node* row, const std::string& path) {
    Node* n = row ? row->find(path) : nullptr;
    Button* b = n ? n->getComponent<Button>() : nullptr;
    ASSERT_TRUE(b && b->interactable()) << path << " cannot be pressed";
    b->click();
  }
  std::vector<Node*> signRows() { return rows("UISign", "ContentRoot/SignList/SignListView/SignListContent"); }
  std::vector<Node*> onlineRows() {
    return rows("UIOnlineReward", "ContentRoot/OnlineRewardList/OnlineRewardListView/OnlineRewardListContent");
  }
  std::vector<Node*> taskRows() { return rows("UITask", "ContentRoot/TaskList/TaskListView/TaskListContent"); }
  Node* taskRow(int32_t id) {
    return widget("UITask", "ContentRoot/TaskList/TaskListView/TaskListContent/TaskCell" + std::to_string(id));
  }
  // The days whose claimed mark shows.
  std::vector<int> markedDays() {
    std::vector<int> out;
    auto r = signRows();
    for (size_t i = 0; i < r.size(); ++i)
      if (Node* m = r[i]->find("Mask"); m && m->activeSelf()) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
};

TEST_F(RewardScreensTest, SignInOnceADayTheDayAdvancingOnlyOnANewDay) {
  openFromPlayer("OpenSignBtn", "UISign");
  run("expect-text UISign ContentRoot/Tips 今日未签到\nexpect-text UISign ContentRoot/SignBtn/Text 签到\n");
  auto r = signRows();
  ASSERT_EQ(r.size(), 30u);
  for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(textIn(r[i], "Day"), "第" + std::to_string(i + 1) + "天");
  const MstSign* day1 = MasterManager::Instance().getSign(1);
  const MstItem* item = MasterManager::Instance().getItem(day1->rewardArray.front().model_id);
  EXPECT_EQ(textIn(r[0], "RewardName"), item->name + " x" + day1->rewardArray.front().count.toString());
  EXPECT_TRUE(markedDays().empty());

  const BigInteger stones = player().getItemCount(1003);
  run("click UISign ContentRoot/SignBtn\nwait 0.1\n"
      "expect-text UISign ContentRoot/Tips 今日已签到\nexpect-text UISign ContentRoot/SignBtn/Text 已签到\n");
  EXPECT_EQ(player().sign_reward_count, 1);
  EXPECT_EQ(markedDays(), std::vector<int>{1});
  const BigInteger afterOne = player().getItemCount(1003);
  EXPECT_GT(afterOne, stones);
  // The same day: refused with the reason, nothing paid.
  run("click UISign ContentRoot/SignBtn\nwait 0.1\n");
  EXPECT_TRUE(noticeShown("今日已签到"));
  EXPECT_EQ(player().sign_reward_count, 1);
  EXPECT_EQ(player().getItemCount(1003), afterOne);

  // The clock set back across midnight, into the day before, and on past midnight again:
  // still the day already signed.
  const int64_t dayStart = int64_t{player().cross_day_time} - 86400;
  clockTo(dayStart - 30);
  run("wait 60\nclick UISign ContentRoot/SignBtn\nwait 0.1\nexpect-text UISign ContentRoot/Tips 今日已签到\n");
  EXPECT_EQ(player().sign_reward_count, 1);

  nextDay();
  run("expect-text UISign ContentRoot/Tips 今日未签到\nclick UISign ContentRoot/SignBtn\nwait 0.1\n");
  EXPECT_EQ(player().sign_reward_count, 2);
  EXPECT_EQ(markedDays(), (std::vector<int>{1, 2}));
}

// The marks start over after every thirty days; a damaged count shows none and signs day 1.
TEST_F(RewardScreensTest, TheClaimedMarksFollowTheCountModuloThirty) {
  struct Case {
    int32_t count;
    int first, last;  // marked days first..last; 0, 0 = none
  };
  const Case cases[] = {{0, 0, 0}, {29, 1, 29}, {30, 0, 0}, {31, 1, 1}, {45, 1, 15}, {-7, 0, 0}, {1000, 1, 10}};
  openFromPlayer("OpenSignBtn", "UISign");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    player().sign_reward_count = c.count;
    view<UISignView>("UISign")->onRefresh();
    std::vector<int> want;
    for (int d = c.first; c.first && d <= c.last; ++d) want.push_back(d);
    EXPECT_EQ(markedDays(), want);
  }
  player().sign_reward_count = -7;
  run("click UISign ContentRoot/SignBtn\nwait 0.1\n");
  EXPECT_EQ(player().sign_reward_count, 1);
  EXPECT_EQ(markedDays(), std::vector<int>{1});
}

TEST_F(RewardScreensTest, OnlineRewardsUnlockAtTheirMarksAndPayOnceADay) {
  player().online_reward_array = {999, -3};  // ids no record has, from a damaged save
  player().daily_online_time = 598;
  openFromPlayer("OpenOnlineRewardBtn", "UIOnlineReward");
  auto r = onlineRows();
  ASSERT_EQ(r.size(), MasterManager::Instance().getOnlineRewardArray().size());
  // Rows in ascending id: 300 s, then 600 s.
  EXPECT_EQ(textIn(r[0], "Time"), "300秒");
  EXPECT_EQ(textIn(r[1], "Time"), "600秒");
  EXPECT_EQ(textIn(r[0], "GetRewardBtn/Text"), "可领取");
  EXPECT_EQ(textIn(r[1], "GetRewardBtn/Text"), "未完成");
  EXPECT_FALSE(interactableIn(r[1], "GetRewardBtn"));

  run("wait 2.2\n");  // past the 600th second online
  EXPECT_GE(player().daily_online_time, 600);
  EXPECT_EQ(textIn(r[1], "GetRewardBtn/Text"), "可领取");
  EXPECT_EQ(textOf("UIOnlineReward", "ContentRoot/OnlineTime"),
            "今日累计在线 " + std::to_string(player().daily_online_time) + "秒");
  const BigInteger tickets = player().getItemCount(ItemId::LotteryTicket);
  press(r[1], "GetRewardBtn");
  EXPECT_EQ(textIn(r[1], "GetRewardBtn/Text"), "已领取");
  EXPECT_FALSE(interactableIn(r[1], "GetRewardBtn"));
  EXPECT_EQ(player().getItemCount(ItemId::LotteryTicket), tickets + 1);
  EXPECT_EQ(player().getOnlineReward(2), 0);  // not twice
  EXPECT_EQ(player().getItemCount(ItemId::LotteryTicket), tickets + 1);
  EXPECT_EQ(textIn(r[2], "GetRewardBtn/Text"), "未完成");

  // A new day: nothing claimed, the time online starts again.
  nextDay();
  EXPECT_TRUE(player().online_reward_array.empty());
  EXPECT_LE(player().daily_online_time, 2);
  EXPECT_EQ(textIn(r[0], "GetRewardBtn/Text"), "未完成");
  EXPECT_EQ(textIn(r[1], "GetRewardBtn/Text"), "未完成");
}

TEST_F(RewardScreensTest, TheTaskListShowsDailyTasksAndClaimsEachOnce) {
  run("click UIPlayer ContentRoot/OpenSignBtn\nwait 0.1\nclick UISign ContentRoot/SignBtn\nwait 0.1\n");
  close("UISign");
  openFromPlayer("OpenTaskBtn", "UITask");
  const auto daily = MasterManager::Instance().getTaskArrayByTaskType(1);
  ASSERT_EQ(taskRows().size(), daily.size());  // no lifetime task among them
  Node* sign = taskRow(104);
  EXPECT_EQ(textIn(sign, "Name"), "每日签到");
  EXPECT_EQ(textIn(sign, "Progress"), "进度：1 / 1");
  EXPECT_EQ(textIn(sign, "GetRewardBtn/Text"), "可领取");
  Node* adverts = taskRow(108);
  EXPECT_EQ(textIn(adverts, "Progress"), "进度：0 / 3");
  EXPECT_EQ(textIn(adverts, "GetRewardBtn/Text"), "未完成");
  EXPECT_FALSE(interactableIn(adverts, "GetRewardBtn"));

  const BigInteger tickets = player().getItemCount(ItemId::LotteryTicket);
  press(sign, "GetRewardBtn");
  EXPECT_EQ(textIn(sign, "GetRewardBtn/Text"), "已领取");
  EXPECT_FALSE(interactableIn(sign, "GetRewardBtn"));
  EXPECT_EQ(player().getItemCount(ItemId::LotteryTicket), tickets + 1);
  EXPECT_EQ(player().getTaskReward(104), 0);

  // Progress made while the list is open shows when it is opened again.
  player().doTask(9, BigInteger(2));
  run("wait 1.1\n");
  EXPECT_EQ(textIn(taskRow(108), "Progress"), "进度：0 / 3");
  close("UITask");
  openFromPlayer("OpenTaskBtn", "UITask");
  EXPECT_EQ(textIn(taskRow(108), "Progress"), "进度：2 / 3");

  // A new day starts the daily tasks again; a finished lifetime task stays finished.
  player().doTask(9, BigInteger(60));
  ASSERT_EQ(player().task_array.get(209)->state, 1);
  close("UITask");
  nextDay();
  openFromPlayer("OpenTaskBtn", "UITask");
  EXPECT_EQ(textIn(taskRow(104), "GetRewardBtn/Text"), "未完成");
  EXPECT_EQ(textIn(taskRow(104), "Progress"), "进度：0 / 1");
  EXPECT_EQ(textIn(taskRow(108), "Progress"), "进度：0 / 3");
  EXPECT_EQ(player().task_array.get(209)->state, 1);
}

// Task progress from a damaged save: beyond 32 bits it completes at the next report at the
// target and pays once; negative it only counts up from there.
TEST_F(RewardScreensTest, TaskProgressPastThirtyTwoBitsOrNegativeNeitherCrashesNorPaysTwice) {
  player().task_array.insert_or_assign(108, PlyTask::Create(108, 9, BigInteger::fromString("1099511627776"), 0));
  player().task_array.insert_or_assign(105, PlyTask::Create(105, 6, BigInteger(-5), 0));
  openFromPlayer("OpenTaskBtn", "UITask");
  EXPECT_EQ(textIn(taskRow(108), "Progress"), "进度：1099511627776 / 3");
  EXPECT_EQ(textIn(taskRow(108), "GetRewardBtn/Text"), "未完成");
  player().doTask(9, BigInteger(1));
  player().doTask(6, BigInteger(1));
  EXPECT_EQ(player().task_array.get(108)->state, 1);
  EXPECT_EQ(player().task_array.get(108)->progress, 3);
  EXPECT_EQ(player().task_array.get(105)->progress, -4);
  EXPECT_EQ(player().task_array.get(105)->state, 0);
  close("UITask");
  openFromPlayer("OpenTaskBtn", "UITask");
  const BigInteger diamonds = player().diamond;
  press(taskRow(108), "GetRewardBtn");
  EXPECT_EQ(player().diamond, diamonds + 100);
  EXPECT_FALSE(interactableIn(taskRow(108), "GetRewardBtn"));
  EXPECT_EQ(player().getTaskReward(108), 0);
  EXPECT_EQ(player().getTaskReward(105), 0);
  EXPECT_EQ(player().diamond, diamonds + 100);
}

// Amounts follow the number notation, counts of times do not: in scientific notation the coin
// task and the welfare's extra diamonds are written 1.23e4, the advert task's count (as large
// as a damaged save may hold) in plain digits.
TEST_F(RewardScreensTest, AmountsFollowTheNumberNotationAndCountsStayPlain) {
  CommonUtil::SetNumberNotation(CommonUtil::NumberNotation::Scientific, false);
  player().task_array.insert_or_assign(102, PlyTask::Create(102, 1, BigInteger(5000), 0));
  player().task_array.insert_or_assign(108, PlyTask::Create(108, 9, BigInteger(12345), 0));
  player().history_daily_reward_count = 1000;
  openFromPlayer("OpenTaskBtn", "UITask");
  EXPECT_EQ(textIn(taskRow(102), "Progress"), "进度：5000 / 1.00e4");
  EXPECT_EQ(textIn(taskRow(108), "Progress"), "进度：12345 / 3");
  close("UITask");
  openFromPlayer("OpenDailyRewardBtn", "UIDailyReward");
  run("expect-text UIDailyReward ContentRoot/ExtraCount 2、额外钻石x5.00e4（每领取1次福利额外钻石+50）\n");
  CommonUtil::SetNumberNotation(CommonUtil::NumberNotation::Units, false);
}

TEST_F(RewardScreensTest, TheWelfareWaitsForTheDaysAdvertAndPaysOnceADay) {
  openFromPlayer("OpenDailyRewardBtn", "UIDailyReward");
  run("expect-text UIDailyReward ContentRoot/GetFirstRewardBtn/Text 领取\n"
      "expect-text UIDailyReward ContentRoot/ExtraCount 2、额外钻石x0（每领取1次福利额外钻石+50）\n"
      "click UIDailyReward ContentRoot/GetFirstRewardBtn\nwait 0.1\n");
  EXPECT_TRUE(noticeShown("今日还未观看广告"));
  player().onWatchAdSuccess(1, true);
  const BigInteger diamonds = player().diamond;
  run("click UIDailyReward ContentRoot/GetFirstRewardBtn\nwait 0.1\n"
      "expect-text UIDailyReward ContentRoot/GetFirstRewardBtn/Text 已领取\n"
      "expect-text UIDailyReward ContentRoot/ExtraCount 2、额外钻石x50（每领取1次福利额外钻石+50）\n"
      "click UIDailyReward ContentRoot/GetFirstRewardBtn\nwait 0.1\n");
  EXPECT_EQ(player().diamond, diamonds + 300);
  EXPECT_TRUE(noticeShown("今日已领取"));
  nextDay();
  run("expect-text UIDailyReward ContentRoot/GetFirstRewardBtn/Text 领取\n");
  EXPECT_EQ(player().first_reward_flag, 0);
}

// With the forum reward switched on by the game info.
class TapRewardTest : public RewardScreensTest {
 protected:
  void beforeBoot() override { setGameInfo(0, 0, R"(,"tap_score_state":1,"tap_score_map_id":0)"); }
};

// The store page follows the game server the game talks to: the built-in page and a page
// the server names without a scheme are read against its address; a full address stays.
TEST_F(RewardScreensTest, TheStorePageIsAPageOfTheServerTheGameTalksTo) {
  const std::string base = GameConst::CenterUrl();
  ASSERT_EQ(base, server.baseUrl() + (server.baseUrl().ends_with("/") ? "" : "/"));
  const std::pair<const char*, std::string> cases[] = {
      {"", base + "store"},
      {"store", base + "store"},
      {"/pages/review", base + "pages/review"},
      {"https://example.test/game", "https://example.test/game"},
  };
  for (const auto& [answered, opened] : cases) {
    DataManager::Instance().gameInfo.tap_game_url = answered;
    EXPECT_EQ(ChannelManager::storePageUrl(), opened) << answered;
  }
}

TEST_F(TapRewardTest, TheForumRewardGoesThenClaimsThenIsTaken) {
  run("wait 1.1\nexpect-active UIPlayer ContentRoot/OpenTapRewardBtn true\n");
  openFromPlayer("OpenTapRewardBtn", "UITapReward");
  run("expect-text UITapReward ContentRoot/GetRewardBtn/Text 前往\n");
  // The channel reports the visit of the forum page.
  ChannelManager::Instance().tapTalkFlag = true;
  run("wait 1.1\nexpect-text UITapReward ContentRoot/GetRewardBtn/Text 领取\n");
  EXPECT_EQ(player().tap_reward_flag, 1);
  const BigInteger diamonds = player().diamond;
  run("click UITapReward ContentRoot/GetRewardBtn\nwait 0.1\n"
      "expect-text UITapReward ContentRoot/GetRewardBtn/Text 已领取\n"
      "click UITapReward ContentRoot/GetRewardBtn\nwait 1.1\n"
      "expect-active UIPlayer ContentRoot/OpenTapRewardBtn false\n");
  EXPECT_EQ(player().diamond, diamonds + 3000);
  EXPECT_EQ(player().tap_reward_flag, 2);
}

TEST_F(RewardScreensTest, TheEnergyAdvertGrantsADayOnceADayAndTheBuffRunsOut) {
  openFromPlayer("OpenEnergyBtn", "UIEnergy");
  run("expect-text UIEnergy ContentRoot/EndTime \n");
  // The advert plays to its end, then the buff runs for a day. (The game info here names no
  // advert placement: an advert of the empty placement pays like any other.)
  run("click UIEnergy ContentRoot/GetRewardBtn\nwait 7\nclick UIAdvertVideo ContentRoot/CloseBtn\nwait 0.1\n");
  ASSERT_EQ(player().advertise_info.energy_buff_watch_flag, 1);
  const int64_t left = int64_t{player().advertise_info.energy_buff_end_time} - CommonUtil::GetCurrentTime();
  EXPECT_GT(left, 86380);
  EXPECT_LE(left, 86400);
  EXPECT_EQ(textOf("UIEnergy", "ContentRoot/EndTime"),
            CommonUtil::FormatTime(int64_t{player().advertise_info.energy_buff_end_time} - CommonUtil::GetCurrentTime()));
  run("click UIEnergy ContentRoot/GetRewardBtn\nwait 0.1\n");
  EXPECT_TRUE(noticeShown("今日已看过"));

  // Two seconds left: then nothing shows.
  player().advertise_info.energy_buff_end_time = CommonUtil::GetCurrentTime() + 2;
  run("wait 1.1\n");
  EXPECT_NE(textOf("UIEnergy", "ContentRoot/EndTime"), "");
  run("wait 3\nexpect-text UIEnergy ContentRoot/EndTime \n");
}

// Every reward screen opens from a button the character screen shows, and every button it
// lists does something: a claim, a notice, or the close button and the mask that close it.
TEST_F(RewardScreensTest, EveryRewardScreenOpensFromTheCharacterScreen) {
  struct Case {
    const char* button;
    const char* view;
    std::set<std::string> buttons;  // what print-buttons lists, before any claim
  };
  const Case cases[] = {
      {"OpenTaskBtn", "UITask", {"ContentRoot/CloseBtn", "ContentRoot/MaskBtn"}},
      {"OpenSignBtn", "UISign", {"ContentRoot/CloseBtn", "ContentRoot/MaskBtn", "ContentRoot/SignBtn"}},
      {"OpenOnlineRewardBtn", "UIOnlineReward", {"ContentRoot/CloseBtn", "ContentRoot/MaskBtn"}},
      {"OpenDailyRewardBtn", "UIDailyReward",
       {"ContentRoot/CloseBtn", "ContentRoot/MaskBtn", "ContentRoot/GetFirstRewardBtn"}},
      {"OpenEnergyBtn", "UIEnergy", {"ContentRoot/CloseBtn", "ContentRoot/MaskBtn", "ContentRoot/GetRewardBtn"}},
  };
  const std::string player = run("print-buttons UIPlayer\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    EXPECT_NE(player.find(std::string("ContentRoot/") + c.button + "\n"), std::string::npos);
    openFromPlayer(c.button, c.view);
    std::istringstream listed(run(std::string("print-buttons ") + c.view + "\n"));
    std::set<std::string> got;
    for (std::string line; std::getline(listed, line);) got.insert(line);
    EXPECT_EQ(got, c.buttons);
    for (const std::string& b : got)
      if (b != "ContentRoot/MaskBtn" && b != "ContentRoot/CloseBtn") run(std::string("click ") + c.view + " " + b + "\nwait 0.1\nexpect-open " + c.view + "\n");
    close(c.view);
  }
}

// A headless script as a player would play it: waits through two online-reward marks and
// claims each, signs in, claims the sign-in task, each claim tried twice; the printed record
// holds each claim once.
TEST_F(RewardScreensTest, AScriptClaimsOnlineRewardsSignsInAndClaimsATask) {
  player().daily_online_time = 290;
  const std::string online =
      "UIOnlineReward ContentRoot/OnlineRewardList/OnlineRewardListView/OnlineRewardListContent/OnlineRewardCell";
  const std::string printed = run(
      "click UIPlayer ContentRoot/OpenOnlineRewardBtn\nwait 0.1\n"
      "expect-text " + online + "1/GetRewardBtn/Text 未完成\n"
      "wait 11\nclick " + online + "1/GetRewardBtn\nwait 0.1\n"
      "expect-text " + online + "1/GetRewardBtn/Text 已领取\n"
      "wait 300\nexpect-text " + online + "2/GetRewardBtn/Text 可领取\n"
      "click " + online + "2/GetRewardBtn\nwait 0.1\n"
      "expect-text " + online + "2/GetRewardBtn/Text 已领取\n"
      "click UIOnlineReward ContentRoot/MaskBtn\nwait 0.1\n"
      "click UIPlayer ContentRoot/OpenSignBtn\nwait 0.1\nclick UISign ContentRoot/SignBtn\nwait 0.1\n"
      "click UISign ContentRoot/SignBtn\nwait 0.1\nclick UISign ContentRoot/MaskBtn\nwait 0.1\n"
      "click UIPlayer ContentRoot/OpenTaskBtn\nwait 0.1\n"
      "click UITask ContentRoot/TaskList/TaskListView/TaskListContent/TaskCell104/GetRewardBtn\nwait 0.1\n"
      "expect-text UITask ContentRoot/TaskList/TaskListView/TaskListContent/TaskCell104/GetRewardBtn/Text 已领取\n"
      "print-player\n");
  auto db = DBPlayer::fromJson(printed);
  ASSERT_TRUE(db.has_value()) << printed;
  EXPECT_EQ(db->online_reward_array.value_or(std::vector<int32_t>{}), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(db->sign_reward_count, 1);
  int taskClaims = 0;
  for (const auto& t : db->task_array.value_or(std::vector<DBTask>{})) taskClaims += t.id == 104 && t.state == 2;
  EXPECT_EQ(taskClaims, 1);
}

}  // namespace
}  // namespace qy
