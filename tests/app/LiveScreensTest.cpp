// The mail and the achievements in the whole game: each opened from its button in the lobby's
// top bar; an achievement claimed once, across a new start; a mail's reward claimed through the
// server once, a lost reply asked again and paid once, and each refusal told.
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>
#include <sstream>

#include "GameFixture.h"
#include "engine/widgets/Button.h"
#include "game/GameManager.h"
#include "engine/Device.h"
#include "game/MailBox.h"
#include "player/PlyPlayer.h"
#include "screens/live/LiveViews.h"

namespace qy {
namespace {

constexpr const char* kMailList = "api/mail/list/";
constexpr const char* kMailClaim = "api/mail/claim/";
constexpr const char* kRows = "ContentRoot/MailList/MailListView/MailListContent/";
constexpr const char* kAchievementRows = "ContentRoot/AchievementList/AchievementListView/AchievementListContent/";

class LiveScreensTest : public test::GameFixture {
 protected:
  // Three mails, newest first as the server sends them: a reward, a text, one expired (which
  // the game's clock hides too).
  void mails() {
    const std::string reward = R"([{\"type\":1,\"model_id\":6000,\"count\":120}])";
    server.reply(api(kMailList), 200,
                 R"({"code":0,"time":)" + std::to_string(now) + R"(,"mails":[)"
                 R"({"id":3,"title":"过期","text":"早已过期","reward":"","time":1,"expires":2,"claimed":0},)"
                 R"({"id":2,"title":"开服福利","text":"欢迎来到青云","reward":")" + reward +
                     R"(","time":)" + std::to_string(now - 60) + R"(,"expires":0,"claimed":0},)"
                 R"({"id":1,"title":"公告","text":"只有文字","reward":"","time":)" + std::to_string(now - 120) +
                     R"(,"expires":0,"claimed":0}]})");
  }
  void claimAnswers(int status, const std::string& body) { server.reply(api(kMailClaim), status, body); }
  void shot(const std::string& name) {
    const char* keep = std::getenv("QY_SCREENSHOT_DIR");
    run("screenshot " + (keep ? std::string(keep) : dir.path()) + "/" + name + ".png\n");
  }
  Button* button(const std::string& view, const std::string& path) {
    Node* n = widget(view, path);
    return n ? n->getComponent<Button>() : nullptr;
  }
  size_t rowCount(const std::string& view, const std::string& content) {
    Node* n = widget(view, content.substr(0, content.size() - 1));
    return n ? n->children().size() : 0;
  }
};

TEST_F(LiveScreensTest, AnAchievementShowsItsProgressAndIsClaimedOnceAcrossANewStart) {
  bootToLobby();
  const std::string dot = "ContentRoot/TopPanel/OpenAchievementBtn/RedDot";
  run("frames 1\nexpect-active UILobby " + dot + " false\n");
  player().history_kill_monster = 150;  // past the first goal (100), short of the next (1000)
  player().history_online_time = 40 * 60 + 59;
  RequestSave();
  run("frames 1\nexpect-active UILobby " + dot + " true\n");
  run("click UILobby ContentRoot/TopPanel/OpenAchievementBtn\nwait 0.3\nexpect-open UIAchievement\n");
  shot("achievements");
  const std::string row = std::string(kAchievementRows) + "AchievementCell101/";
  run("expect-text UIAchievement " + row + "Progress 100 / 100\n"
      "expect-text UIAchievement " + row + "GetRewardBtn/Text 领取\n"
      "expect-text UIAchievement " + std::string(kAchievementRows) + "AchievementCell102/Progress 150 / 1000\n"
      // online time in minutes under the first hour, then in hours
      "expect-text UIAchievement " + std::string(kAchievementRows) + "AchievementCell201/Progress 40分钟 / 1小时\n"
      "expect-text UIAchievement " + std::string(kAchievementRows) + "AchievementCell202/Progress 40分钟 / 10小时\n");
  // The one ready stands first.
  Node* content = widget("UIAchievement", std::string(kAchievementRows).substr(0, std::strlen(kAchievementRows) - 1));
  ASSERT_NE(content, nullptr);
  ASSERT_FALSE(content->children().empty());
  EXPECT_EQ(content->children().front()->name(), "AchievementCell101");
  const BigInteger stones = player().getItemCount(1003);
  run("click UIAchievement " + row + "GetRewardBtn\nwait 0.1\n"
      "expect-text UIAchievement " + row + "GetRewardBtn/Text 已领取\n");
  EXPECT_EQ(player().getItemCount(1003), stones + 50);
  EXPECT_FALSE(button("UIAchievement", row + "GetRewardBtn")->interactable());
  run("frames 1\nexpect-active UILobby " + dot + " false\n");  // nothing more to claim

  // Saved with the claim: a new start shows it claimed and pays nothing more.
  run("wait 1.1\n");
  GameManager::Instance().OnApplicationQuit();
  releaseGame();
  bootToLobby();
  EXPECT_EQ(player().achievement_array, std::vector<int32_t>{101});
  run("click UILobby ContentRoot/TopPanel/OpenAchievementBtn\nwait 0.3\n"
      "expect-text UIAchievement " + row + "GetRewardBtn/Text 已领取\n");
  EXPECT_EQ(player().claimAchievement(101), 0);
  EXPECT_EQ(player().getItemCount(1003), stones + 50);
}

TEST_F(LiveScreensTest, AMailsRewardIsClaimedOnceAndALostReplyIsAskedAgainAndPaidOnce) {
  mails();
  bootToLobby();
  // The list came in with the lobby: new mail and a reward to take mark the button.
  const std::string dot = "ContentRoot/TopPanel/OpenMailBtn/RedDot";
  run("wait 1.1\nexpect-active UILobby " + dot + " true\n");
  run("click UILobby ContentRoot/TopPanel/OpenMailBtn\nwait 0.3\nexpect-open UIMail\n");
  shot("mail");
  run("expect-active UILobby " + dot + " true\n");  // seen, but the reward waits
  EXPECT_EQ(rowCount("UIMail", kRows), 2u);  // the expired one is not shown
  run(std::string("expect-text UIMail ") + kRows + "MailCell2/Title 开服福利\n"
      "expect-text UIMail " + kRows + "MailCell2/Reward 奖励：钻石x120\n"
      "expect-active UIMail " + kRows + "MailCell1/GetRewardBtn false\n");
  EXPECT_EQ(widget("UIMail", std::string(kRows) + "MailCell3"), nullptr);

  // The first claim's reply is lost (the server failed): nothing is paid, the mail stays.
  const BigInteger diamonds = player().diamond;
  claimAnswers(500, R"({"code":500,"msg":"storage error"})");
  run(std::string("click UIMail ") + kRows + "MailCell2/GetRewardBtn\nwait 0.3\n");
  EXPECT_EQ(player().diamond, diamonds);
  EXPECT_TRUE(noticeShown("网络异常，请稍后再试"));
  // Asked again, the server answers the same reward: paid once.
  claimAnswers(200, R"({"code":0,"id":2,"reward":"[{\"type\":1,\"model_id\":6000,\"count\":120}]"})");
  run(std::string("click UIMail ") + kRows + "MailCell2/GetRewardBtn\nwait 0.3\n"
      "expect-text UIMail " + kRows + "MailCell2/GetRewardBtn/Text 已领取\n");
  EXPECT_EQ(player().diamond, diamonds + 120);
  EXPECT_EQ(player().claimed_mail_array, std::vector<int64_t>{2});
  run("frames 1\nexpect-active UILobby " + dot + " false\n");  // seen and taken
  // The claim named the mail and this data folder.
  auto claims = server.requests();
  std::erase_if(claims, [](const auto& r) { return r.path != '/' + api(kMailClaim); });
  ASSERT_EQ(claims.size(), 2u);
  EXPECT_EQ(claims.back().field("mail_id"), "2");
  EXPECT_EQ(claims.back().field("device"), Device::uniqueId());
  // A later answer for a mail this record took pays nothing more.
  MailBox::claim(2);
  EXPECT_EQ(player().diamond, diamonds + 120);
  EXPECT_EQ(player().claimMail(2, {{1, 6000, BigInteger(120)}}), 0);
}

TEST_F(LiveScreensTest, EachRefusalOfAClaimIsToldAndPaysNothing) {
  mails();
  bootToLobby();
  run("wait 1.1\nclick UILobby ContentRoot/TopPanel/OpenMailBtn\nwait 0.3\n");
  struct Case {
    const char* reply;
    const char* notice;
  } cases[] = {
      {R"({"code":10,"id":2,"msg":"邮件不存在"})", "邮件不存在"},
      {R"({"code":11,"id":2,"msg":"邮件已过期"})", "邮件已过期"},
      {R"({"code":12,"id":2,"msg":"邮件奖励已在其他设备领取"})", "邮件奖励已在其他设备领取"},
      {R"({"code":0,"id":2,"reward":"[{\"type\":1,\"model_id\":999999,\"count\":5}]"})", "领取失败：奖励数据有误"},
      {R"({"code":0,"id":2,"reward":"not json"})", "领取失败：奖励数据有误"},
      {"not json", "领取失败，请稍后再试"},
  };
  const BigInteger diamonds = player().diamond;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    mails();  // the list asked again after a refusal
    claimAnswers(200, c.reply);
    run(std::string("wait 0.6\nclick UIMail ") + kRows + "MailCell2/GetRewardBtn\nwait 0.3\n");
    EXPECT_TRUE(noticeShown(c.notice));
    EXPECT_EQ(player().diamond, diamonds);
    EXPECT_TRUE(player().claimed_mail_array.empty());
  }
}

TEST_F(LiveScreensTest, ALongMailShowsItsStartInTheListAndIsReadWholeAndClaimedInItsOwnView) {
  // Some 170 characters over six lines: more than a row holds, all of it in the mail's view.
  std::string text = "亲爱的道友：";
  for (int i = 1; i <= 5; ++i) {
    text += "\\n第";
    text += std::to_string(i) + "条：服务器维护期间离线收益照常累计，维护完成后请于邮件中领取补偿。";
  }
  const std::string plainText = [&] {
    std::string t = text;
    for (size_t at; (at = t.find("\\n")) != std::string::npos;) t.replace(at, 2, 1, '\n');
    return t;
  }();
  server.reply(api(kMailList), 200,
               R"({"code":0,"time":)" + std::to_string(now) + R"(,"mails":[{"id":7,"title":"维护<b>公告</b>","text":")" + text +
                   R"(","reward":"[{\"type\":1,\"model_id\":6000,\"count\":50}]","time":)" + std::to_string(now - 30) +
                   R"(,"expires":)" + std::to_string(now + 20) + R"(,"claimed":0}]})");
  bootToLobby();
  run("wait 1.1\nclick UILobby ContentRoot/TopPanel/OpenMailBtn\nwait 0.3\n");
  const std::string row = std::string(kRows) + "MailCell7/";
  // The row: the start of the text, cut with an ellipsis; the operator's title as written.
  const std::string preview = run("print-text UIMail " + row + "Text\n");
  EXPECT_TRUE(preview.starts_with("亲爱的道友：\n第1条：")) << preview;
  EXPECT_NE(preview.find("…"), std::string::npos) << preview;
  EXPECT_LT(preview.size(), plainText.size() / 2) << preview;
  run("expect-text UIMail " + row + "Title 维护<b>公告</b>\n");

  run("click UIMail " + std::string(kRows) + "MailCell7\nwait 0.3\nexpect-open UIMailDetail\n");
  shot("mail-detail");
  EXPECT_EQ(run("print-text UIMailDetail ContentRoot/Text\n"), plainText + "\n");
  run("expect-text UIMailDetail ContentRoot/Subject 维护<b>公告</b>\n"
      "expect-text UIMailDetail ContentRoot/Reward 奖励：钻石x50\n");
  // 领取 there claims through the server, once; the row says so too.
  claimAnswers(200, R"({"code":0,"id":7,"reward":"[{\"type\":1,\"model_id\":6000,\"count\":50}]"})");
  const BigInteger diamonds = player().diamond;
  run("click UIMailDetail ContentRoot/GetRewardBtn\nwait 0.3\n"
      "expect-text UIMailDetail ContentRoot/GetRewardBtn/Text 已领取\n"
      "expect-text UIMail " + row + "GetRewardBtn/Text 已领取\n");
  EXPECT_EQ(player().diamond, diamonds + 50);
  EXPECT_FALSE(button("UIMailDetail", "ContentRoot/GetRewardBtn")->interactable());
  // The mail expires while it is open: the view closes, the row goes.
  server.reply(api(kMailList), 200, R"({"code":0,"time":)" + std::to_string(now) + R"(,"mails":[]})");
  run("wait 25\nexpect-closed UIMailDetail\n");
  EXPECT_EQ(widget("UIMail", row + "Text"), nullptr);
}

// What a label of a given size and font shows of a text: all of it when it fits, else the
// longest start that fits with "…".
TEST(FitTextLines, CutsWhatTheRectangleCannotHoldAndKeepsWhatItCan) {
  // 26-unit font: a line is 26 x 1.45 = 37.7 units high.
  struct Case {
    const char* name;
    std::string text;
    float width, height;
    std::string shown;  // empty: the text whole
  } cases[] = {
      {"fits", "只有文字", 600, 124, ""},
      {"fits on the lines there are", std::string("一二三四五六七八九十") + "一二三四五六七八九十" + "一二三", 260, 124, ""},
      {"a long line cut at the last line's end", std::string("一二三四五六七八九十") + "一二三四五六七八九十" + "一二三四五", 260, 80,
       "一二三四五六七八九十一二三四五六七八九…"},
      {"line breaks count as lines", "第一行\n第二行\n第三行\n第四行", 600, 124, "第一行\n第二行\n第三行…"},
      {"a rectangle lower than a line still shows one", "第一行\n第二行", 600, 10, "第一行…"},
      {"latin text", "abc defgh ijklmn", 160, 40, "abc defg…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fitTextLines(c.text, 26, c.width, c.height), c.shown.empty() ? c.text : c.shown);
  }
}

TEST_F(LiveScreensTest, EveryButtonOfTheMailAndTheAchievementsDoesSomething) {
  mails();
  bootToLobby();
  const std::string lobby = run("print-buttons UILobby\n");
  for (const char* b : {"ContentRoot/TopPanel/OpenMailBtn", "ContentRoot/TopPanel/OpenAchievementBtn"})
    EXPECT_NE(lobby.find(b), std::string::npos) << lobby;
  player().tower_level = 5;
  run("wait 1.1\nclick UILobby ContentRoot/TopPanel/OpenMailBtn\nwait 0.3\n");
  claimAnswers(200, R"({"code":0,"id":2,"reward":"[{\"type\":1,\"model_id\":6000,\"count\":120}]"})");
  // Every button there is: the close, the mask, each row (which opens the mail whole) and the
  // one reward to claim.
  std::istringstream mailButtons(run("print-buttons UIMail\n"));
  std::vector<std::string> listed;
  for (std::string b; std::getline(mailButtons, b);) listed.push_back(b);
  EXPECT_EQ(listed, (std::vector<std::string>{"ContentRoot/MaskBtn", "ContentRoot/CloseBtn", std::string(kRows) + "MailCell2",
                                              std::string(kRows) + "MailCell2/GetRewardBtn",
                                              std::string(kRows) + "MailCell1"}));
  for (const char* row : {"MailCell1", "MailCell2"}) {
    SCOPED_TRACE(row);
    run(std::string("click UIMail ") + kRows + row + "\nwait 0.3\nexpect-open UIMailDetail\n");
    const std::string detail = run("print-buttons UIMailDetail\n");
    for (const char* b : {"ContentRoot/MaskBtn", "ContentRoot/CloseBtn"}) EXPECT_NE(detail.find(b), std::string::npos) << detail;
    // Only a mail with a reward has 领取 there.
    EXPECT_EQ(detail.find("ContentRoot/GetRewardBtn") != std::string::npos, std::string(row) == "MailCell2") << detail;
    run("click UIMailDetail ContentRoot/MaskBtn\nwait 0.3\nexpect-closed UIMailDetail\nexpect-open UIMail\n");
  }
  run(std::string("click UIMail ") + kRows + "MailCell2/GetRewardBtn\nwait 0.3\nexpect-closed UIMailDetail\n");
  EXPECT_TRUE(player().mailPaid(2));
  run("click UIMail ContentRoot/CloseBtn\nwait 0.3\nexpect-closed UIMail\n");

  run("click UILobby ContentRoot/TopPanel/OpenAchievementBtn\nwait 0.3\n");
  std::istringstream achievementButtons(run("print-buttons UIAchievement\n"));
  for (std::string b; std::getline(achievementButtons, b);) {
    if (b == "ContentRoot/MaskBtn" || b == "ContentRoot/CloseBtn") continue;
    SCOPED_TRACE(b);
    // Only achievements ready to claim have a button to press; each claims its own.
    const std::string id = b.substr(b.find("AchievementCell") + 15, b.find("/GetRewardBtn") - b.find("AchievementCell") - 15);
    run("click UIAchievement " + b + "\nwait 0.1\n");
    EXPECT_TRUE(player().achievementClaimed(std::stoi(id)));
  }
  EXPECT_TRUE(player().achievementClaimed(501));  // the tower's fifth floor
  run("click UIAchievement ContentRoot/MaskBtn\nwait 0.3\nexpect-closed UIAchievement\n");
}

}  // namespace
}  // namespace qy

namespace qy {
namespace {

// A data folder bound to an account starts by logging into it with the remembered password.
class BoundStartTest : public test::GameFixture {
 protected:
  // The folder bound to "alice", her password remembered in the owner-only file.
  void bindFolder() {
    dir.write("settings.json", R"({"cloud_account":"alice","cloud_upload_id":"0"})");
    dir.write("credentials.json", R"({"account":"alice","password":"secret1"})");
  }
  // Logins answered by account: `aliceStatus` for alice, success for anyone else.
  void answerLogins(int aliceStatus) {
    server.handle(api("account/user/login/"), [aliceStatus](const test::RecordedRequest& r, test::Reply& out) {
      const bool alice = r.field("account") == "alice";
      out.body = alice && aliceStatus != 0 ? R"({"status":)" + std::to_string(aliceStatus) + "}"
                                           : std::string(R"({"status":0,"data":{"token":"tok-)") +
                                                 (alice ? "alice" : "device") + "\"}}";
    });
  }
  std::vector<std::string> loginsOf() const {
    std::vector<std::string> out;
    for (auto& r : server.requests())
      if (r.path == '/' + api("account/user/login/")) out.push_back(r.field("account") + "/" + r.field("create"));
    return out;
  }
};

TEST_F(BoundStartTest, TheBoundAccountLogsInAndItsFirstCloudSaveGoesUp) {
  bindFolder();
  answerLogins(0);
  server.reply(api("api/statistic/cloudsave/"), 200, R"({"code":7,"msg":"no cloud save"})");
  bootToLobby();
  run("wait 1\n");
  EXPECT_EQ(loginsOf(), std::vector<std::string>{"alice/0"});  // never the device, never creating
  EXPECT_EQ(DataManager::Instance().token, "tok-alice");
  // The account has no cloud save: the stored save goes up, naming none as the one it replaces,
  // once the first save is on the disk (the writer thread's, in real time).
  auto writes = [&] {
    std::vector<std::string> bases;
    for (auto& r : server.requests())
      if (r.path == '/' + api("api/statistic/cloudsave/") && r.field("type") == "2") bases.push_back(r.field("base"));
    return bases;
  };
  for (int i = 0; i < 100 && writes().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run("wait 0.2\n");
  }
  ASSERT_EQ(writes().size(), 1u);
  EXPECT_EQ(writes()[0], "0");
}

TEST_F(BoundStartTest, ABoundAccountTheServerRefusesIsToldAndTheDevicePlaysOn) {
  bindFolder();
  answerLogins(21);
  boot();
  run("wait 0.5\n");
  EXPECT_TRUE(noticeShown("账号 alice 登录失败（账号已注册/密码错误），请在设置-账号中重新登录"));
  run("wait 0.5\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nclick UIOffline ContentRoot/ConfirmBtn\nwait 1\n");
  const auto logins = loginsOf();
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[0], "alice/0");
  EXPECT_EQ(logins[1], Device::uniqueId() + "/<missing>");
  EXPECT_EQ(DataManager::Instance().token, "tok-device");
  // Nothing goes to the account's cloud save from the device's session.
  for (auto& r : server.requests()) EXPECT_NE(r.path, '/' + api("api/statistic/cloudsave/"));
  // The settings say so too.
  run("click UILobby ContentRoot/TopPanel/OpenSettingBtn\nwait 0.3\nclick UISetting ContentRoot/AccountBtn\nwait 0.3\n"
      "expect-text UILogin ContentRoot/Status 当前账号：alice（未登录，请重新登录）\n");
}

}  // namespace
}  // namespace qy
