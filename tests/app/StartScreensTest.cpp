// The frame of a run, in the whole game against the loopback server: the start view's chain of
// game info, advert info and server time; the account login view; the lobby's top buttons and
// music; the motion of floating and special notices.
#include "GameFixture.h"
#include "engine/Template.h"
#include "engine/widgets/AudioSource.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/UILobbyView.h"
#include "screens/UINoticeView.h"
#include "ui/AudioManager.h"

namespace qy {
namespace {

class StartScreensTest : public test::GameFixture {};

// Each step of the chain starts the next only when its reply is a good one.
struct ChainCase {
  const char* name;
  const char* gameInfo;  // null: the fixture's good reply (adverts on)
  const char* adInfo;    // null: the fixture's good reply (uid 7)
  bool adInfoSent, serverTimeSent, advertsInitialised;
  int uid;
  const char* logLine;
};
const ChainCase kChainCases[] = {
    {"GameInfoNotJson", "<html>busy</html>", nullptr, false, false, false, 0, "onGetGameInfoSuccess error<html>busy</html>"},
    {"GameInfoNotAnObject", "[1,2]", nullptr, false, false, false, 0, "onGetGameInfoSuccess error[1,2]"},
    {"AdInfoCode3", nullptr, R"({"code":3,"uid":"9"})", true, false, true, 0, "onGetAdInfoSuccess error code:3"},
    {"AdInfoNotJson", nullptr, "oops", true, false, true, 0, "onGetAdInfoSuccess erroroops"},
    {"AllGood", nullptr, nullptr, true, true, true, 7, "onGetServerTimeSuccess"},
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class StartChainTest : public test::GameFixture, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(StartChainTest, StopsAtTheFirstBadReply) {
  const ChainCase& c = GetParam();
  if (c.gameInfo) server.reply(api("api/statistic/gameinfo/"), 200, c.gameInfo);
  if (c.adInfo) server.reply(api("api/statistic/getAdInfo/"), 200, c.adInfo);
  boot();
  run("wait 1.5\nexpect-open UIStart\n");
  EXPECT_EQ(requestsTo("api/statistic/gameinfo/"), 1u);
  EXPECT_EQ(requestsTo("api/statistic/getAdInfo/"), c.adInfoSent ? 1u : 0u);
  EXPECT_EQ(requestsTo("api/statistic/gettime/"), c.serverTimeSent ? 1u : 0u);
  EXPECT_EQ(logged("ChannelManager InitAD"), c.advertsInitialised);
  EXPECT_EQ(DataManager::Instance().isOpenAd(), c.advertsInitialised);
  EXPECT_EQ(DataManager::Instance().adInfo.uid, c.uid);
  EXPECT_TRUE(logged(c.logLine)) << log::captured();
  // The start button works whatever became of the chain.
  run("click UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UILobby\n");
}

INSTANTIATE_TEST_SUITE_P(Replies, StartChainTest, ::testing::ValuesIn(kChainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartScreensTest, StartChainStoresTheSwitchesAndStopsOnATransportFault) {
  setGameInfo(1, 1, R"(,"qq_url":"https://example.test/group","tap_score_state":1,"tap_score_map_id":"12")");
  server.reply(api("api/statistic/getAdInfo/"), 500, "");
  boot();
  run("wait 1.5\n");
  const GameInfo& g = DataManager::Instance().gameInfo;
  EXPECT_TRUE(DataManager::Instance().isGm());
  EXPECT_TRUE(DataManager::Instance().isQQOpen());
  EXPECT_EQ(DataManager::Instance().getQQUrl(), "https://example.test/group");
  EXPECT_TRUE(DataManager::Instance().isTapScoreOpen());
  EXPECT_EQ(g.tap_score_map_id, 12);  // a number sent as text still reads
  EXPECT_TRUE(logged("onGetAdInfoFail ")) << log::captured();
  EXPECT_EQ(requestsTo("api/statistic/gettime/"), 0u);
}

// A player who presses start before the server has answered still gets the server's switches:
// the chain goes on after the start view is gone.
TEST_F(StartScreensTest, StartChainCompletesWhenStartIsPressedBeforeTheReplies) {
  const std::string gameInfo = R"({"open_ad":0,"is_gm":1,"qq_state":1,"server_time":)" + std::to_string(now) + "}";
  server.handle(api("api/statistic/gameinfo/"), [gameInfo](const test::RecordedRequest&, test::Reply& r) {
    // Frames take a few real milliseconds each: the reply comes well after the press.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    r.body = gameInfo;
  });
  boot();
  run("wait 0.1\nexpect-open UIStart\nclick UIStart ContentRoot/StartGameBtn\nwait 0.1\nexpect-closed UIStart\n"
      "wait 6\nexpect-open UILobby\n");
  EXPECT_TRUE(DataManager::Instance().isGm());
  EXPECT_EQ(DataManager::Instance().adInfo.uid, 7);
  EXPECT_GE(requestsTo("api/statistic/gettime/"), 1u);
  run("wait 1.05\nexpect-active UILobby ContentRoot/TopPanel/OpenGmBtn true\n"
      "expect-active UILobby ContentRoot/TopPanel/OpenQQBtn true\n");
}

// --------------------------------------------------------------- account login view

class LoginViewTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    boot();
    run("wait 1\nopen UILogin\nwait 0.1\nexpect-open UILogin\n");
  }
  size_t loginsOf(const std::string& account) const {
    size_t n = 0;
    for (auto& r : server.requests()) n += r.path == '/' + api("account/user/login/") && r.field("account") == account;
    return n;
  }
  void login(const std::string& account, const std::string& password) {
    run("type UILogin ContentRoot/AccountInput " + account + "\ntype UILogin ContentRoot/PasswordInput " + password +
        "\nclick UILogin ContentRoot/LoginBtn\nwait 0.5\n");
  }
};

TEST_F(LoginViewTest, PasswordsShorterThanSixCharactersAreRefusedBeforeSending) {
  login("alice", "12345");
  EXPECT_TRUE(logged("密码长度不能小于6位"));
  EXPECT_EQ(loginsOf("alice"), 0u);
  // Six characters go out, the password enciphered for the account.
  login("alice", "123456");
  ASSERT_TRUE(server.waitForRequests(1));
  ASSERT_EQ(loginsOf("alice"), 1u);
  for (auto& r : server.requests()) {
    if (r.field("account") == "alice") {
      EXPECT_EQ(r.field("passwd"), HttpModule::encryptPassword("alice", "123456"));
    }
  }
  // Six Chinese characters are six characters, not eighteen bytes; five are too few.
  login("bob", "五个汉字呀");
  EXPECT_EQ(loginsOf("bob"), 0u);
}

TEST_F(LoginViewTest, EmptyFieldsAreRefused) {
  run("click UILogin ContentRoot/LoginBtn\n");
  EXPECT_TRUE(logged("账号不能为空"));
  run("type UILogin ContentRoot/AccountInput alice\nclick UILogin ContentRoot/LoginBtn\n");
  EXPECT_TRUE(logged("密码不能为空"));
  EXPECT_EQ(loginsOf("alice"), 0u);
}

TEST_F(LoginViewTest, StatusOfTheReplyDecides) {
  struct Case {
    const char* reply;
    const char* logLine;
    bool tokenTaken;
  };
  const Case cases[] = {
      {R"({"status":21})", "账号已注册/密码错误", false},
      {R"({"status":"14"})", "密码必须大于6位", false},
      {R"({"status":99})", "登录失败", false},
      {R"({"status":0,"data":{"token":""}})", "登录失败， 未获得凭证", false},
      {R"({"status":0})", "登录失败， 未获得凭证", false},
      {"not json", "onGetLoginSuccess errornot json", false},
      {R"({"status":0,"data":{"token":"tok-secret-1"}})", "登录成功 ", true},
  };
  const std::string deviceToken = DataManager::Instance().token;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    log::clearCaptured();
    server.reply(api("account/user/login/"), 200, c.reply);
    login("alice", "secret1");
    EXPECT_TRUE(logged(c.logLine)) << log::captured();
    if (c.tokenTaken) {
      EXPECT_EQ(DataManager::Instance().token, "tok-secret-1");
      run("expect-closed UILogin\nexpect-open UIStart\n");
      EXPECT_EQ(Settings::instance().get("GameSetting_Account", ""), "alice");
      // The password is not kept among the plain settings.
      EXPECT_EQ(Settings::instance().get("GameSetting_Passward", ""), "");
      // The token is a credential: it never reaches the log.
      EXPECT_FALSE(logged("tok-secret-1")) << log::captured();
    } else {
      // A refused login keeps the device's token and the view.
      EXPECT_EQ(DataManager::Instance().token, deviceToken);
      run("expect-open UILogin\n");
    }
  }
}

TEST_F(LoginViewTest, FieldsArePrefilledFromTheStoredAccountAndAnOldPlainPassword) {
  run("close UILogin\nwait 0.1\n");
  Settings::instance().set("GameSetting_Account", "carol");
  Settings::instance().set("GameSetting_Passward", "left-by-an-old-build");
  run("open UILogin\nwait 0.1\n");
  Node* account = widget("UILogin", "ContentRoot/AccountInput");
  Node* password = widget("UILogin", "ContentRoot/PasswordInput");
  ASSERT_TRUE(account && password);
  EXPECT_EQ(account->getComponent<InputField>()->text(), "carol");
  EXPECT_EQ(password->getComponent<InputField>()->text(), "left-by-an-old-build");
  EXPECT_EQ(password->getComponent<InputField>()->contentType(), InputContentType::Password);
}

TEST_F(LoginViewTest, ShowPasswordButtonFlipsTheLabel) {
  run("expect-text UILogin ContentRoot/ShowPasswdBtn/Text 显示密码\nclick UILogin ContentRoot/ShowPasswdBtn\n"
      "expect-text UILogin ContentRoot/ShowPasswdBtn/Text 隐藏密码\nclick UILogin ContentRoot/ShowPasswdBtn\n"
      "expect-text UILogin ContentRoot/ShowPasswdBtn/Text 显示密码\n");
}

// --------------------------------------------------------------- lobby

TEST_F(StartScreensTest, LobbyTopButtonsFollowTheFlagsWithinASecond) {
  setGameInfo(1, 0);
  bootToLobby();
  run("expect-active UILobby ContentRoot/TopPanel/OpenGmBtn true\n"
      "expect-active UILobby ContentRoot/TopPanel/OpenQQBtn false\n");
  DataManager::Instance().gameInfo.is_gm = 0;
  DataManager::Instance().gameInfo.qq_state = 1;
  run("wait 1.05\nexpect-active UILobby ContentRoot/TopPanel/OpenGmBtn false\n"
      "expect-active UILobby ContentRoot/TopPanel/OpenQQBtn true\n");
  // Without the flag no way opens the panel: neither the lobby's rule nor a template button's.
  view<UILobbyView>("UILobby")->onOpenSystemBtnClick("UIGm");
  openSystemView("UIGm");
  run("wait 0.1\nexpect-closed UIGm\n");
}

class LobbyMusicTest : public test::GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LobbyMusicTest, FollowsTheRecordsSwitch) {
  boot();
  run("wait 1\n");
  player().music_open_state = GetParam();
  run("click UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UILobby\n");
  AudioSource* music = AudioManager::Instance().bgmAudioSource;
  ASSERT_NE(music, nullptr);
  if (GetParam() == 0) {
    EXPECT_EQ(music->volume(), AudioManager::kMusicVolume);  // OpenBGM
    EXPECT_TRUE(music->isPlaying());
  } else {
    EXPECT_EQ(music->volume(), 0.f);  // CloseBGM: silent
  }
}

INSTANTIATE_TEST_SUITE_P(MusicOpenState, LobbyMusicTest, ::testing::Values(0, 1));

// While the version check waits on a slow server, the start background says it is connecting;
// the answer takes it away and the start view follows.
TEST_F(StartScreensTest, TheStartBackgroundSaysConnectingUntilTheVersionCheckIsAnswered) {
  server.handle(api("api/app_version/checkgame/"), [](const test::RecordedRequest&, test::Reply& r) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    r.body = R"({"code":0,"app_version":"5"})";
  });
  boot();
  run("frames 1\n");  // the request is sent; its answer comes with the next frame
  run("expect-open UIConnect\nexpect-text UIConnect ContentRoot/Tips 连接中…\n"
      "expect-active UIConnect ContentRoot/Bg true\nexpect-closed UIStart\n");
  run("frames 2\nexpect-closed UIConnect\nexpect-open UIStart\n");
}

// --------------------------------------------------------------- notices

TEST_F(StartScreensTest, FloatingNoticeGoesOnTheFirstFrameItStandsAt780) {
  boot();
  run("wait 0.5\n");
  auto* notices = view<UINoticeView>("UINotice");
  ASSERT_NE(notices, nullptr);
  notices->AddNotice("A");
  ASSERT_EQ(notices->getNoticeCount(), 1);
  Node* n = notices->noticeList[0];
  EXPECT_EQ(n->rect().anchoredPosition.y, 570.f);
  const float dt = 1.f / 30.f;
  int frames = 0;
  for (; frames < 100; ++frames) {
    float before = n->rect().anchoredPosition.y;
    notices->onUpdate(dt);
    if (before >= 780.f) {
      EXPECT_EQ(notices->getNoticeCount(), 0) << "at " << before;
      break;
    }
    ASSERT_EQ(notices->getNoticeCount(), 1) << "removed early at " << before;
    EXPECT_FLOAT_EQ(n->rect().anchoredPosition.y, before + 150.f * dt);
  }
  // 210 units at 150 a second: about 1.4 seconds of frames, one more to notice it arrived.
  EXPECT_NEAR(frames * dt, 1.4f, 2 * dt);
}

TEST_F(StartScreensTest, SpecialNoticeStaysOneSecondWithoutMoving) {
  boot();
  run("wait 0.5\n");
  auto* notices = view<UINoticeView>("UINotice");
  ASSERT_NE(notices, nullptr);
  notices->AddSpecialNotice("B");
  ASSERT_EQ(notices->specialList.size(), 1u);
  Node* n = notices->specialList[0].node;
  for (int i = 0; i < 4; ++i) notices->onUpdate(0.25f);  // exactly one second: still there
  ASSERT_EQ(notices->specialList.size(), 1u);
  EXPECT_EQ(n->rect().anchoredPosition.y, UINoticeView::kSpecialY);
  notices->onUpdate(0.25f);
  EXPECT_TRUE(notices->specialList.empty());
  EXPECT_EQ(notices->getNoticeCount(), 0);  // and it never counted as floating
}

// Every label named "…Title" under a node: a view's title and the titles of its sections and
// inner panels, shown or not yet.
void collectTitles(Node* n, std::vector<Node*>& out) {
  if (n->name().ends_with("Title") && n->getComponent<Text>()) out.push_back(n);
  for (size_t i = 0; i < n->childCount(); ++i) collectTitles(n->child(i), out);
}

// Every notice, floating from its first place to its last or standing as a special one, stays
// in a band clear of the battle strip, of every title of every view (its own, its sections'
// and its inner panels') and of the character screen's "?" note, and the notices draw over
// the dialogs (here the GM panel).
TEST_F(StartScreensTest, TheNoticeBandIsClearOfTheBattleStripAndOfEveryTitle) {
  setGameInfo(1);
  bootToLobby();
  run("click UILobby ContentRoot/TopPanel/OpenGmBtn\nwait 0.1\nexpect-open UIGm\n");
  auto* notices = view<UINoticeView>("UINotice");
  ASSERT_NE(notices, nullptr);
  notices->clearAll();
  notices->AddNotice("获得 灵石x10万");
  notices->AddSpecialNotice("战力提高  12");
  const Rect first = notices->noticeList.back()->rootRect();
  const Rect special = notices->specialList.back().node->rootRect();
  const Rect panel = widget("UINotice", "ContentRoot/NoticePanel")->rootRect();
  EXPECT_FLOAT_EQ(first.y + first.h / 2, panel.y + panel.h / 2 + 570.f) << "570 above the panel's centre";
  EXPECT_FLOAT_EQ(first.w, panel.w);
  // From the lowest edge of anything shown to the top edge of a floating notice at 780.
  const float low = std::min(first.y, special.y);
  const float high = first.y + first.h + (notices->maxY - 570.f);
  auto clear = [&](const Rect& r) { return r.y >= high || r.y + r.h <= low; };
  EXPECT_TRUE(clear(widget("UILobby", "ContentRoot/DamagePanel")->rootRect())) << "the battle strip";
  EXPECT_TRUE(clear(widget("UIPlayer", "ContentRoot/PracticeLevelUpgradeAutoBtn")->rootRect()))
      << "the hand-practice button";
  EXPECT_TRUE(clear(widget("UIPlayer", "ContentRoot/PropertyDescPanel")->rootRect())) << "the \"?\" note";

  // Each view's template, laid out on the canvas as the view manager would lay it.
  Node* layer = UIManager::Instance().getUIView("UIGm")->node()->parent();
  int titles = 0;
  for (const UIConfig& c : MasterManager::Instance().uiConfigDict) {
    if (c.prefab_path.empty() || !Template::exists(c.prefab_path)) continue;
    Node* tree = Template::instantiate(c.prefab_path, layer);
    ASSERT_NE(tree, nullptr) << c.name;
    if (Node* root = tree->find("ContentRoot")) root->rect().scale = {1.f, 1.f};  // as it stands once open
    std::vector<Node*> found;
    collectTitles(tree, found);
    for (Node* title : found) {
      ++titles;
      const Rect r = title->rootRect();
      EXPECT_TRUE(clear(r)) << c.name << "'s " << title->name() << " at " << r.y << ".." << r.y + r.h
                            << ", notices at " << low << ".." << high;
    }
    tree->destroy();
  }
  EXPECT_GT(titles, 50);
  run("frames 1\n");

  // Layers draw in their order under the UI root: the notices' comes after the GM panel's.
  Node* root = Engine::instance().findRoot("UIRoot");
  auto order = [&](const char* view) {
    Node* l = this->view<UIBaseView>(view)->node()->parent();
    for (size_t i = 0; i < root->childCount(); ++i)
      if (root->child(i) == l) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(order("UIGm"), order("UINotice"));
}

}  // namespace
}  // namespace qy
