#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "channel/ChannelManager.h"
#include "core/CommonUtil.h"
#include "core/GameConst.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Messenger.h"
#include "engine/Settings.h"
#include "engine/widgets/Widgets.h"
#include "ui/UiComponents.h"
#include "game/GameManager.h"
#include "game/GameModule.h"
#include "game/LobbyScene.h"
#include "game/PlayerModule.h"
#include "masterdata/MasterManager.h"
#include "net/HttpModule.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace qy {
namespace {

// The spine on its own: the data manager with a fresh player in a temporary data folder, the
// game manager, and (when asked) a completed lobby scene, so the tick chain runs for real.
class TickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineWidgets();
    registerUiComponents();
    Device::setDataDir(dir.path());
    Settings::instance().reset();
    GameConst::DeclareSettings();
    HttpModule::DeclareSettings();
    Settings::instance().load(dir.path());
    Settings::instance().overrideForRun("server_url", server.baseUrl());
    MasterManager::Instance().Init();
    ASSERT_TRUE(MasterManager::Instance().loaded());
    Messenger::MarkAsPermanent("OnSavePlayerData");
    DataManager::Instance().Init();
  }
  void TearDown() override {
    Engine::reset();
    Messenger::Reset();
    GameModule::Release();
    PlayerModule::Release();
    DataManager::Release();
    ChannelManager::Release();
    Settings::instance().reset();
  }
  GameManager& manager(bool withLobby) {
    GameManager& gm = GameManager::Instance();
    if (withLobby) {
      gm.lobbyScene = std::make_unique<LobbyScene>();
      gm.lobbyScene->onEnter();
      gm.lobbyScene->onComplete();
    }
    return gm;
  }
  void seconds(int n) {
    for (int i = 0; i < n; ++i) Engine::instance().frame(1.f);
  }
  // Frames of 10 ms game time until `done`, waiting real time between them so the web
  // request on loopback can finish; at most five real seconds.
  template <class Done>
  bool framesUntil(Done done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      Engine::instance().frame(0.01f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  // Saves are written on their own thread; what was handed over is written first.
  bool saveStored() const {
    DataManager::Instance().finishSaves();
    return std::filesystem::exists(dir.file(GameConst::SavePath));
  }
  PlyPlayer& player() { return *DataManager::Instance().player; }

  test::TempDir dir;
  test::LoopbackServer server;
};

TEST_F(TickTest, ManySaveRequestsInOneSecondMakeOneWrite) {
  manager(false);
  for (int i = 0; i < 10; ++i) Messenger::Broadcast("OnSavePlayerData");
  Engine::instance().frame(0.5f);
  EXPECT_FALSE(saveStored());  // nothing before the whole second
  Engine::instance().frame(0.5f);
  ASSERT_TRUE(saveStored());
  std::filesystem::remove(dir.file(GameConst::SavePath));
  seconds(3);
  EXPECT_FALSE(saveStored());  // the ten requests were one write
}

TEST_F(TickTest, LongFrameGivesOneTickAndTheTimerStartsOver) {
  GameManager& gm = manager(true);
  int before = player().daily_online_time;
  Engine::instance().frame(2.5f);
  EXPECT_EQ(player().daily_online_time, before + 1);
  EXPECT_EQ(player().history_online_time, before + 1);
  EXPECT_FLOAT_EQ(gm.secondTimer, 0.f);
  Engine::instance().frame(0.6f);
  EXPECT_EQ(player().daily_online_time, before + 1);
  Engine::instance().frame(0.4f);
  EXPECT_EQ(player().daily_online_time, before + 2);
}

// A simulated week of frames at a common rate: every second of frames makes exactly one
// whole-second tick, and the game clock neither drifts nor stops.
class WeekOfFrames : public TickTest, public ::testing::WithParamInterface<int> {};

TEST_P(WeekOfFrames, KeepsTheSecondsAndTheClock) {
  const int fps = GetParam();
  GameManager& gm = manager(false);
  constexpr int32_t kStart = 1800000000;
  constexpr long long kWeek = 7LL * 24 * 3600;
  DataManager::Instance().setServerTime(kStart);
  const float delta = 1.f / static_cast<float>(fps);
  long long ticks = 0;
  for (long long second = 1; second <= kWeek; ++second) {
    for (int f = 0; f < fps; ++f) {
      gm.onUpdate(delta);
      ticks += gm.secondTimer == 0;  // the tick starts the timer over
    }
    if (second == 600 || second == kWeek) {
      ASSERT_EQ(ticks, second);
      ASSERT_EQ(CommonUtil::GetCurrentTime(), kStart + second);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fps, WeekOfFrames, ::testing::Values(30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(TickTest, NoLogicTicksBeforeTheLobbyIsComplete) {
  manager(false);
  int before = player().daily_online_time;
  seconds(3);
  EXPECT_EQ(player().daily_online_time, before);
}

TEST_F(TickTest, AutosaveOnEveryTenthTickAndRankReportOnEveryThirtieth) {
  manager(true);
  // The player's rules request saves of their own; the module's request is its timer's.
  PlayerModule& pm = PlayerModule::Instance();
  seconds(9);
  EXPECT_FLOAT_EQ(pm.autoSaveTimer, 9.f);
  int requests = 0;
  Messenger::AddListener("OnSavePlayerData", [&] { ++requests; });
  pm.onUpdateSecond();
  EXPECT_FLOAT_EQ(pm.autoSaveTimer, 0.f);
  EXPECT_GE(requests, 1);
  seconds(1);
  EXPECT_FLOAT_EQ(pm.autoSaveTimer, 1.f);
  seconds(9);

  auto rankReports = [&] {
    int n = 0;
    for (auto& r : server.requests()) n += r.path.find("rankreport") != std::string::npos;
    return n;
  };
  seconds(9);  // 29 ticks in all
  for (int i = 0; i < 20; ++i) {
    Engine::instance().frame(0.01f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(rankReports(), 0);
  seconds(1);
  ASSERT_TRUE(framesUntil([&] { return rankReports() > 0; }));
  EXPECT_EQ(rankReports(), 1);
  auto report = server.requests().back();
  EXPECT_EQ(report.field("token"), DataManager::Instance().token);
  EXPECT_EQ(report.field("level"), std::to_string(player().level));
}

// A report the server refuses (too many calls, a fault, no answer) goes again ten seconds
// later with the player of then; an accepted one keeps the half-minute cadence.
TEST_F(TickTest, ARefusedRankReportGoesAgainTenSecondsLaterWithTheLevelOfThen) {
  manager(true);
  const std::string path = "gameapi/app/morvenda/api/statistic/rankreport/";
  auto reports = [&] {
    std::vector<std::string> levels;
    for (auto& r : server.requests())
      if (r.path.find("rankreport") != std::string::npos) levels.push_back(r.field("level"));
    return levels;
  };
  server.reply(path, 429, "too many");
  player().level = 2;
  seconds(30);
  ASSERT_TRUE(framesUntil([&] { return reports().size() == 1; }));
  player().level = 7;
  server.reply(path, 200, R"({"code":0})");
  seconds(9);
  EXPECT_EQ(reports().size(), 1u);
  seconds(1);
  ASSERT_TRUE(framesUntil([&] { return reports().size() == 2; }));
  EXPECT_EQ(reports().back(), "7");
  seconds(29);
  EXPECT_EQ(reports().size(), 2u) << "an accepted report waits the whole half minute";
  seconds(1);
  EXPECT_TRUE(framesUntil([&] { return reports().size() == 3; }));
}

TEST_F(TickTest, ServerTimeIsAskedEveryThirtySecondsOfFrameTimeAndSetsTheClock) {
  manager(true);
  server.reply("gameapi/app/morvenda/api/statistic/gettime/", 200, R"({"time": 1900000000})");
  // The time asked, among the lobby's other calls (the mail list at its first second).
  auto timeAsked = [&] {
    size_t n = 0;
    for (auto& r : server.requests()) n += r.path.find("gettime") != std::string::npos;
    return n;
  };
  for (int i = 0; i < 29; ++i) Engine::instance().frame(1.f);
  EXPECT_EQ(timeAsked(), 0u);
  Engine::instance().frame(1.f);
  framesUntil([] { return DataManager::Instance().serverTime() == 1900000000; });
  EXPECT_EQ(DataManager::Instance().serverTime(), 1900000000);

  // A reply that is not JSON keeps the clock.
  GameModule::Instance().onGetServerTimeSuccess("not json");
  EXPECT_EQ(DataManager::Instance().serverTime(), 1900000000);
}

TEST_F(TickTest, FocusChangesRequestASaveAndQuitWritesAPendingOne) {
  GameManager& gm = manager(false);
  gm.OnApplicationFocus(false);
  EXPECT_TRUE(gm.saveFlag);
  EXPECT_FALSE(saveStored());
  gm.OnApplicationQuit();
  EXPECT_TRUE(saveStored());
  EXPECT_FALSE(gm.saveFlag);
}

TEST_F(TickTest, AdvertsSwitchedOffGrantNothingEvenWhenFree) {
  manager(true);
  DataManager::Instance().gameInfo.open_ad = 0;
  BigInteger diamonds = player().diamond;
  log::setCapture(true);
  log::clearCaptured();
  PlayerModule::Instance().PlayAd(1, true);
  PlayerModule::Instance().PlayAd(1, false);
  std::string logged = log::captured();
  log::setCapture(false);
  EXPECT_EQ(player().diamond, diamonds);
  EXPECT_EQ(logged.find("WatchAdSuccess"), std::string::npos);
}

}  // namespace
}  // namespace qy
