// The clocks and replies of start-up in the whole game: version replies that cannot be read,
// server times beyond 32 bits, and, in the program itself, a save made two hours ago that a
// start without any server pays for.
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "GameFixture.h"
#include "GameProcess.h"
#include "core/CommonUtil.h"
#include "core/GameClock.h"
#include "engine/Json.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "persistence/DBPlayer.h"
#include "player/PlyPlayer.h"

namespace qy {
namespace {

// A version reply the game cannot read is taken as no reply: start-up goes on with the
// built-in store values, as when the server cannot be reached.
class UnreadableVersionReply : public test::GameFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableVersionReply, StartsAsWithoutAServer) {
  server.reply(api("api/app_version/checkgame/"), 200, GetParam());
  boot();
  run("wait 1.5\nexpect-open UIStart\n");
  EXPECT_TRUE(logged(std::string("onCheckGameVersionSuccess error") + GetParam())) << log::captured();
  EXPECT_EQ(DataManager::Instance().gameInfo.tap_game_url, GameConst::tap_game_url());
  EXPECT_EQ(requestsTo("account/user/login/"), 1u);
  EXPECT_EQ(requestsTo("api/statistic/gameinfo/"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Replies, UnreadableVersionReply,
                         ::testing::Values("<html>busy</html>", "[0]", R"({"code":"0","app_version":"5"})",
                                           R"({"app_version":"5"})"));

// Times are 32 bits on the game clock. A wider server time in the start view's replies is
// refused as the 30-second poll refuses it: the clock keeps what it had, rather than wrap to
// 1970 (which the next start would count as decades away), and the time away is measured when
// the lobby opens.
struct WideTime {
  const char* name;
  const char* gameInfoTime;  // the game info's server_time; null: the server's now
  int timeStatus;            // the time request's HTTP status
  const char* time;          // its time; null: the server's now
};
const WideTime kWideTimes[] = {
    {"TimeReplyOf2To40", nullptr, 200, "1099511627776"},
    {"TimeReplyOf2To31", nullptr, 200, "2147483648"},
    {"TimeReplyBelowMinus2To31", nullptr, 200, "-2147483649"},
    {"GameInfoTimeOf2To40WithoutATimeReply", "1099511627776", 500, nullptr},
};

class WideServerTime : public test::GameFixture, public ::testing::WithParamInterface<WideTime> {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    CommonUtil::ResetClockForTests();  // no clock left over from an earlier run in this process
  }
};

TEST_P(WideServerTime, IsRefusedAtStart) {
  const WideTime& c = GetParam();
  const std::string nowText = std::to_string(now);
  server.reply(api("api/statistic/gameinfo/"), 200,
               std::string(R"({"open_ad":0,"server_time":)") + (c.gameInfoTime ? c.gameInfoTime : nowText) + "}");
  server.reply(api("api/statistic/gettime/"), c.timeStatus,
               std::string(R"({"time":)") + (c.time ? c.time : nowText) + "}");
  boot();
  run("wait 1.5\nexpect-open UIStart\n");
  EXPECT_EQ(requestsTo("api/statistic/gettime/"), 1u);
  EXPECT_NEAR(CommonUtil::GetCurrentTime(), now, 60);
  EXPECT_FALSE(player().offline_counted);
  run("click UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UIOffline\n");
  EXPECT_TRUE(player().offline_counted);
  EXPECT_NEAR(player().saveToData().last_save_time, now, 60);
}

INSTANTIATE_TEST_SUITE_P(Replies, WideServerTime, ::testing::ValuesIn(kWideTimes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the program itself ----

// Writes, into `dir`, the save of a new player who took the first practice step and whose
// game last saved `ago` seconds before now; returns the experience one second of practice
// pays that player.
BigInteger writeSaveMadeAgo(const test::TempDir& dir, int64_t ago) {
  Device::setDataDir(dir.path());
  Settings::instance().reset();
  GameConst::DeclareSettings();
  HttpModule::DeclareSettings();
  Settings::instance().load(dir.path());
  MasterManager::Instance().Init();
  EXPECT_TRUE(MasterManager::Instance().loaded());
  GameClock::instance().setServerTime(CommonUtil::GetOsTime() - ago);
  DataManager& dm = DataManager::Instance();
  dm.Init();
  dm.player->practice_group = 1;
  dm.player->practice_level = 1;
  EXPECT_TRUE(dm.save());
  BigInteger perSecond = dm.player->checkPractice(1);
  DataManager::Release();
  MasterManager::Release();
  Settings::instance().reset();
  CommonUtil::ResetClockForTests();
  return perSecond;
}

// The experience a player of `level` and `exp` has earned since level 0.
BigInteger earnedSinceLevelZero(int32_t level, const BigInteger& exp) {
  BigInteger sum = exp;
  for (int32_t lv = 0; lv < level; ++lv)
    if (const MstLevel* l = MasterManager::Instance().getLevel(lv)) sum += l->need_exp;
  return sum;
}

TEST(StartClockProgramTest, QuittingOnTheStartViewWithoutAServerKeepsTheTimeAway) {
  test::TempDir dir;
  ASSERT_GT(writeSaveMadeAgo(dir, 7200), 0);
  test::LoopbackServer server;
  server.stop();
  const std::vector<std::string> args{"--headless", "--data-dir", dir.path(), "--server", server.baseUrl(),
                                      "--script", "-"};
  // The first run never leaves the start view; its saves must not move the time away on.
  test::GameRun first = test::runGame(args, "wait 3\nexpect-open UIStart\nquit\n");
  ASSERT_EQ(first.code, 0) << first.out;
  test::GameRun second = test::runGame(
      args, "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UIOffline\n"
            "expect-text UIOffline ContentRoot/OfflineTime 120分钟\nquit\n");
  EXPECT_EQ(second.code, 0) << second.out;
}

TEST(StartClockProgramTest, ASaveTwoHoursOldStartedWithoutAServerPaysTheTwoHours) {
  test::TempDir dir;
  const BigInteger perSecond = writeSaveMadeAgo(dir, 7200);
  ASSERT_GT(perSecond, 0);
  test::LoopbackServer server;
  server.stop();  // no game server at all
  test::GameRun r = test::runGame(
      {"--headless", "--data-dir", dir.path(), "--server", server.baseUrl(), "--script", "-"},
      "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UIOffline\n"
      "expect-text UIOffline ContentRoot/OfflineTime 120分钟\n"
      "print-text UIOffline ContentRoot/Value1\nprint-player\nquit\n");
  ASSERT_EQ(r.code, 0) << r.out;

  std::istringstream lines(r.out);
  std::string practiceLine, playerLine, line;
  while (std::getline(lines, line)) {
    if (line.rfind("通过修炼获得", 0) == 0) practiceLine = line;
    if (line.rfind("{", 0) == 0) playerLine = line;
  }
  JsonDocument record = JsonDocument::parse(playerLine);
  ASSERT_TRUE(record.root().isObject()) << r.out;
  const int32_t away = record.root()["history_offline_time"].asInt();
  EXPECT_GE(away, 7200);
  EXPECT_LT(away, 7260);
  EXPECT_EQ(record.root()["offline_time"].asInt(), 0);
  // The view shows what the two hours of practice paid, and the player has it.
  const BigInteger paid = perSecond * away;
  EXPECT_EQ(practiceLine, "通过修炼获得" + CommonUtil::FormatNumber(paid) + "修为");
  MasterManager::Instance().Init();
  EXPECT_GE(earnedSinceLevelZero(record.root()["level"].asInt(),
                                 CommonUtil::LoadJsonDataToInt(record.root()["exp"])),
            paid);
  MasterManager::Release();
}

// A headless run's frames outrun the wall clock: ten minutes of game time pass in seconds. Its
// saves are stamped no later than the real time, so the next start of that folder measures
// its time away from there.
TEST(StartClockProgramTest, AHeadlessRunStampsItsSavesNoLaterThanTheRealTime) {
  test::TempDir dir;
  test::LoopbackServer server;
  server.stop();
  const std::vector<std::string> args{"--headless", "--data-dir", dir.path(), "--server", server.baseUrl(),
                                      "--script", "-"};
  const int64_t before = std::time(nullptr);
  test::GameRun played = test::runGame(args, "wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 600\nquit\n");
  const int64_t after = std::time(nullptr);
  ASSERT_EQ(played.code, 0) << played.out;
  // On the start view of the next run the record is as loaded (no time away measured yet).
  test::GameRun next = test::runGame(args, "wait 1\nprint-player\nquit\n");
  ASSERT_EQ(next.code, 0) << next.out;
  JsonDocument record = JsonDocument::parse(next.out.substr(next.out.find('{')));
  ASSERT_TRUE(record.root().isObject()) << next.out;
  const int64_t stamped = record.root()["last_save_time"].asInt();
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, after);
  EXPECT_GE(record.root()["history_online_time"].asInt(), 590);  // the game time did pass
}

}  // namespace
}  // namespace qy
