#include "core/CommonUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "core/GameClock.h"
#include "core/GameConst.h"
#include "core/StringManager.h"
#include "engine/Device.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "support/TempDir.h"

namespace qy {
namespace {

// ---- clock ----

class ClockTest : public ::testing::Test {
 protected:
  // The game clock keeps its base and frame time between tests, so each test starts from a cleared
  // one. TZ is copied into a string here because the pointer from getenv may stop being valid once
  // setenv changes the variable.
  void SetUp() override {
    CommonUtil::ResetClockForTests();
    if (const char* old = std::getenv("TZ")) oldTz_ = old;
  }
  // The clock hook must go before the fixture does: the lambdas given to Device capture this and
  // read now_, which would dangle in a later test.
  void TearDown() override {
    Device::setClockForTests(nullptr);
    CommonUtil::ResetClockForTests();
    if (oldTz_) {
      setenv("TZ", oldTz_->c_str(), 1);
    } else {
      // A TZ that was not set has to be removed again; setting it to an empty text would be a
      // different state from having none.
      unsetenv("TZ");
    }
    // setenv and unsetenv change only the environment; tzset makes the C library take the restored
    // zone into use.
    tzset();
  }
  // Takes a POSIX zone text, whose sign is the reverse of the usual one: "CST-8" is eight hours
  // ahead of UTC and "EST5" five hours behind.
  void setTimeZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  // The clock lambdas read this through this, so a test can move the device clock by changing the
  // member, without installing a new hook.
  int64_t now_ = 1797998400;  // 2026-12-23 04:00:00 UTC

 private:
  // Empty optional means TZ was not set at all, which TearDown must tell apart from a TZ set to an
  // empty text.
  std::optional<std::string> oldTz_;
};

// Follows the base of the game clock through its two sources. The first call without a server time
// stores the device time as the base, and the 0.5 s already counted rounds down to nothing. Adding
// 2.0 s makes 2.5 s, so the clock shows base + 2, while the device clock's jump of 3600 s appears
// only in GetOsTime.
TEST_F(ClockTest, BeforeAServerReplyTheDeviceClockAtTheFirstCallStandsIn) {
  Device::setClockForTests([this] { return now_; });
  GameClock::instance().addFrameTime(0.5f);  // frame time counted before the first call is kept
  EXPECT_EQ(CommonUtil::GetCurrentTime(), 1797998400);
  EXPECT_EQ(GameClock::instance().serverTime, 1797998400);

  // The device clock jumping does not move the game clock; play time does, rounded down.
  now_ += 3600;
  GameClock::instance().addFrameTime(2.0f);
  EXPECT_EQ(CommonUtil::GetCurrentTime(), 1797998402);
  EXPECT_EQ(CommonUtil::GetOsTime(), 1797998400 + 3600);

  // A server reply replaces the base and the frame time counts from it again.
  GameClock::instance().setServerTime(1800000000);
  EXPECT_EQ(CommonUtil::GetCurrentTime(), 1800000000);
  GameClock::instance().addFrameTime(1.99f);
  EXPECT_EQ(CommonUtil::GetCurrentTime(), 1800000001);
}

// A save is stamped on the game clock, but never further past the last server time than the
// device clock moved since: frames that outrun the wall clock (a headless run) do not carry
// the stamp ahead; a device clock that is merely off from the server's changes nothing.
TEST_F(ClockTest, TheSaveTimeNeverRunsAheadOfTheTimeTheDeviceClockSawPass) {
  struct Case {
    const char* name;
    int64_t deviceOffset;  // of the device clock from the server's when it replied
    double frames;         // game time played since the reply
    int64_t deviceMoved;   // how far the device clock moved meanwhile
    int64_t stamped;       // past the server time
  };
  const Case cases[] = {
      {"frames in step with the device", 0, 600, 600, 600},
      {"frames ten times faster (headless)", 0, 600, 60, 60},
      {"frames slower than the device", 0, 60, 600, 60},
      {"a device a day behind the server", -86400, 600, 600, 600},
      {"a device a day ahead, headless", 86400, 600, 60, 60},
      {"a device put back an hour while playing", 0, 600, -3600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommonUtil::ResetClockForTests();
    int64_t device = now_ + c.deviceOffset;
    Device::setClockForTests([&device] { return device; });
    GameClock::instance().setServerTime(now_);
    GameClock::instance().addFrameTime(c.frames);
    device += c.deviceMoved;
    EXPECT_EQ(CommonUtil::GetCurrentTime(), now_ + static_cast<int64_t>(c.frames));
    EXPECT_EQ(CommonUtil::GetSaveTime(), now_ + c.stamped);
  }
  // Before any server reply the device clock at the first look is the base.
  CommonUtil::ResetClockForTests();
  int64_t device = now_;
  Device::setClockForTests([&device] { return device; });
  EXPECT_EQ(CommonUtil::GetCurrentTime(), now_);
  GameClock::instance().addFrameTime(3600);
  device += 10;
  EXPECT_EQ(CommonUtil::GetSaveTime(), now_ + 10);
  EXPECT_EQ(CommonUtil::GetCurrentTime(), now_ + 3600);
  Device::setClockForTests(nullptr);
}

// The server time is set 1800 s early and the frame time makes up the rest, so the game clock
// stands at 04:00 UTC and both parts must be counted. The day start is that instant less the local
// time of day: at UTC+8 it is 12:00, so 12 * 3600 = 43200 s come off; at UTC-5 it is 23:00 of the
// day before, so 82800 s come off.
TEST_F(ClockTest, DayStartIsTheLocalMidnightOnTheGameClock) {
  Device::setClockForTests([this] { return now_ - 5 * 86400 + 1234; });  // the device clock plays no part
  GameClock::instance().setServerTime(now_ - 1800);
  GameClock::instance().addFrameTime(1800.0);
  setTimeZone("CST-8");                    // 12:00 local, 2026-12-23
  EXPECT_EQ(CommonUtil::GetCurrentDayTime(), 1797955200);  // 2026-12-22 16:00 UTC
  setTimeZone("EST5");                                      // 23:00 local, 2026-12-22
  EXPECT_EQ(CommonUtil::GetCurrentDayTime(), 1797915600);  // 2026-12-22 05:00 UTC
  setTimeZone("UTC0");
  EXPECT_EQ(CommonUtil::GetCurrentDayTime(), 1797998400 - 4 * 3600);
}

// ---- number display ----

// Each case in both notations. Units cut below 万 and 亿 and round the exponent form of
// toExponentString; scientific cuts its two decimals everywhere (99999 is not 1.00e5).
TEST(FormatTest, FormatNumberInBothNotations) {
  using N = CommonUtil::NumberNotation;
  struct Case {
    BigInteger v;
    const char* units;
    const char* scientific;
  };
  // 123 * 10^43 is 1.23 * 10^45; it is built by multiplication because no integer literal can hold
  // it.
  const BigInteger e45x123 = BigInteger(123) * BigInteger::pow10(43);
  // The rows sit on both sides of each change of unit. In units, 999999 is still written out and
  // 1000000 becomes 100万 (divided by 10^4); 999999999 is 99999万 and the next number is 10亿
  // (divided by 10^8); 10^14 is 100万亿 (divided by 10^12); from 10^17 the exponent form takes over.
  // Negative numbers keep their full digits in units, however large, but are shortened in
  // scientific, where the shortening starts at five digits.
  const Case cases[] = {
      {0, "0", "0"},
      {9999, "9999", "9999"},
      {10000, "10000", "1.00e4"},
      {99999, "99999", "9.99e4"},
      {123456, "123456", "1.23e5"},
      {999999, "999999", "9.99e5"},
      {1000000, "100万", "1.00e6"},
      {1999999, "199万", "1.99e6"},
      {100000000, "10000万", "1.00e8"},
      {999999999, "99999万", "9.99e8"},
      {1000000000, "10亿", "1.00e9"},
      {BigInteger(99999999999999), "999999亿", "9.99e13"},
      {BigInteger(100000000000000), "100万亿", "1.00e14"},
      {BigInteger(99999999999999999), "99999万亿", "9.99e16"},
      {BigInteger::pow10(17), "1.00e+017", "1.00e17"},
      {BigInteger::fromString("123456789012345678901"), "1.23e+020", "1.23e20"},
      {BigInteger::fromString("129999999999999999999"), "1.30e+020", "1.29e20"},
      {BigInteger::pow10(40), "1.00e+040", "1.00e40"},
      {e45x123, "1.23e+045", "1.23e45"},
      {-9999, "-9999", "-9999"},
      {-123456, "-123456", "-1.23e5"},
      {-5000000, "-5000000", "-5.00e6"},
      {-BigInteger::pow10(30), "-1000000000000000000000000000000", "-1.00e30"},
  };
  // Holds only while no earlier test has left another notation behind, which is why tests that
  // change it end by setting units again.
  ASSERT_EQ(CommonUtil::GetNumberNotation(), N::Units);  // the notation before any setting
  for (N n : {N::Units, N::Scientific}) {
    // With false the notation changes for this run only and is not written to the settings file.
    CommonUtil::SetNumberNotation(n, false);
    ASSERT_EQ(CommonUtil::GetNumberNotation(), n);
    for (const Case& c : cases)
      EXPECT_EQ(CommonUtil::FormatNumber(c.v), n == N::Units ? c.units : c.scientific) << c.v;
  }
  CommonUtil::SetNumberNotation(N::Units, false);
}

// The notation is a setting of settings.json: set ones are written there and read at the next
// start; a value the game does not know is logged and the units are used, the file untouched.
TEST(FormatTest, TheNotationIsStoredAndABadStoredValueFallsBackToUnits) {
  using N = CommonUtil::NumberNotation;
  test::TempDir dir;
  // Stands for a start of the game, and the order matters: forget the old values, declare the
  // settings with their defaults, load the file over them, then let CommonUtil take its notation
  // from the result.
  auto start = [&] {
    Settings::instance().reset();
    GameConst::DeclareSettings();
    Settings::instance().load(dir.path());
    CommonUtil::LoadNumberNotation();
  };
  // Reads the file itself and not Settings, so the checks see what was really written. A file that
  // cannot be read counts as an empty text.
  auto stored = [&] {
    JsonDocument doc = JsonDocument::parse(readFile(dir.file("settings.json")).value_or(""));
    return std::string(doc.root()["number_notation"].asString());
  };
  log::setCapture(true);
  log::clearCaptured();
  start();
  EXPECT_EQ(CommonUtil::GetNumberNotation(), N::Units);
  EXPECT_EQ(stored(), "units");  // declared, so written out for the player to see

  CommonUtil::SetNumberNotation(N::Scientific);
  EXPECT_EQ(stored(), "scientific");
  // Puts memory and file at odds on purpose: units are in use while the file still says
  // scientific, so the next start can show that the file decides.
  CommonUtil::SetNumberNotation(N::Units, false);  // this run only
  EXPECT_EQ(stored(), "scientific");
  start();
  EXPECT_EQ(CommonUtil::GetNumberNotation(), N::Scientific);
  EXPECT_EQ(CommonUtil::FormatNumber(123456), "1.23e5");

  const std::string bad = R"({"number_notation": "roman"})";
  // Overwrites the file behind the back of Settings, as a player editing it by hand would; the
  // value counts only from the next start.
  dir.write("settings.json", bad);
  start();
  EXPECT_EQ(CommonUtil::GetNumberNotation(), N::Units);
  EXPECT_NE(log::captured().find(R"(setting number_notation "roman" is neither units nor scientific; units used)"),
            std::string::npos)
      << log::captured();
  EXPECT_EQ(stored(), "roman");

  log::setCapture(false);
  // Both the settings and the notation outlive this test, so each is put back; clearing the
  // settings alone would leave the notation as it was.
  Settings::instance().reset();
  CommonUtil::SetNumberNotation(N::Units, false);
}

// The percent value counts hundredths of a percent, so 1234 is 12.34%, and the second argument is
// the number of decimals, with 0 giving one decimal like 1. Rounding works on a single-precision
// value: 125 is exactly 1.25 and goes away from zero to 1.3, and -1 rounds to zero and loses its
// minus sign.
TEST(FormatTest, FormatNumberPercentAndTime) {
  struct Pct {
    int64_t v;
    int type;
    const char* want;
  };
  const Pct pcts[] = {
      {1234, 2, "12.34%"}, {1234, 3, "12.340%"}, {1234, 1, "12.3%"}, {1234, 0, "12.3%"},
      {10000, 2, "100.00%"}, {5, 2, "0.05%"},   {-250, 1, "-2.5%"},
      {125, 1, "1.3%"},      {-125, 1, "-1.3%"}, {995, 1, "9.9%"} /* 9.95f is 9.9499998 */, {996, 1, "10.0%"},  {0, 2, "0.00%"},
      {-1, 1, "0.0%"},
  };
  for (const Pct& p : pcts) EXPECT_EQ(CommonUtil::FormatNumberPercent(p.v, p.type), p.want) << p.v << " " << p.type;

  // From 86400 s on only whole days are shown, so 90000 s, a day and an hour, is 1天. A negative
  // time reads as zero.
  const std::map<int64_t, std::string> times{{0, "00:00:00"},   {5, "00:00:05"},     {65, "00:01:05"},
                                             {3725, "01:02:05"}, {86399, "23:59:59"}, {86400, "1天"},
                                             {90000, "1天"},     {86400 * 45, "45天"}, {-30, "00:00:00"}};
  for (const auto& [s, want] : times) EXPECT_EQ(CommonUtil::FormatTime(s), want) << s;
}

TEST(FormatTest, EnhanceMultUsesASinglePrecisionFactor) {
  EXPECT_EQ(CommonUtil::EnhanceMult(1000, 1.5f), 1500);
  EXPECT_EQ(CommonUtil::EnhanceMult(3, 0.5f), 1);
  EXPECT_EQ(CommonUtil::EnhanceMult(-3, 0.5f), -1);  // truncates toward zero
  EXPECT_EQ(CommonUtil::EnhanceMult(7, 0.0f), 0);
  // 0.7f * 100000 is 69999.9988 in double precision but rounds to 70000 in single precision;
  // the same holds for 1.15f and 0.01f. Computed in double these would lose one.
  EXPECT_EQ(CommonUtil::EnhanceMult(100000, 0.7f), 70000);
  EXPECT_EQ(CommonUtil::EnhanceMult(100000, 1.15f), 115000);
  EXPECT_EQ(CommonUtil::EnhanceMult(100000, 0.01f), 1000);
  // Big values keep every digit.
  EXPECT_EQ(CommonUtil::EnhanceMult(BigInteger::pow10(30), 2.0f), BigInteger::pow10(30) * 2);
}

// The reader takes numbers and texts of digits alike, so a value too long for 64 bits can be
// stored as a text. A fraction is cut, 2.5 giving 2, and a value that is no number, such as true,
// gives 0.
TEST(FormatTest, LoadJsonDataToIntIsTheBigReader) {
  JsonDocument doc = JsonDocument::parse(R"([5, 5000000000, "123456789012345678901234567890", 2.5, true])");
  ASSERT_TRUE(doc.ok());
  JsonValue a = doc.root();
  EXPECT_EQ(CommonUtil::LoadJsonDataToInt(a[0]), 5);
  EXPECT_EQ(CommonUtil::LoadJsonDataToInt(a[1]), BigInteger(5000000000));
  EXPECT_EQ(CommonUtil::LoadJsonDataToInt(a[2]).toString(), "123456789012345678901234567890");
  EXPECT_EQ(CommonUtil::LoadJsonDataToInt(a[3]), 2);
  EXPECT_EQ(CommonUtil::LoadJsonDataToInt(a[4]), 0);
}

// ---- colours ----

TEST(ColorTest, HtmlColourTexts) {
  EXPECT_EQ(CommonUtil::GetColor("#278C12"), (Color{0x27, 0x8C, 0x12, 0xFF}));
  EXPECT_EQ(CommonUtil::GetColor("#278c1280"), (Color{0x27, 0x8C, 0x12, 0x80}));
  EXPECT_EQ(CommonUtil::GetColor("red"), (Color{255, 0, 0, 255}));
  EXPECT_EQ(CommonUtil::GetColor("Black"), (Color{0, 0, 0, 255}));
  // Anything that is no colour is white.
  for (const char* bad : {"", "#", "#12345", "#GG0000", "278C12", "reddish", "#1234567890"})
    EXPECT_EQ(CommonUtil::GetColor(bad), (Color{255, 255, 255, 255})) << bad;

  // The written tag carries the alpha pair even when the colour was read from six digits, hence
  // the FF at the end.
  EXPECT_EQ(CommonUtil::GetColorString("灵石", CommonUtil::GetColor("#DB840E")), "<color=#DB840EFF>灵石</color>");
}

TEST(ColorTest, QualityColours) {
  const std::map<int, const char*> quality{{1, "#278C12"}, {2, "#1599A4"}, {3, "#C07CFF"}, {4, "#DB840E"},
                                           {5, "#FF2500"}, {6, "#278C12"}, {7, "#278C12"}, {0, "#278C12"}};
  for (const auto& [q, text] : quality)
    EXPECT_EQ(CommonUtil::getColorByQuality(q), CommonUtil::GetColor(text)) << q;
  const std::map<int, const char*> talent{{1, "#55FF2A"}, {2, "#4EE8FF"}, {3, "#D28DFF"}, {4, "#FFE100"},
                                          {5, "#FF5110"}, {6, "#55FF2A"}, {-1, "#55FF2A"}};
  for (const auto& [q, text] : talent)
    EXPECT_EQ(CommonUtil::getTalentBgColorByQuality(q), CommonUtil::GetColor(text)) << q;
}

// ---- random draws ----

TEST(RandomTest, DrawsStayInRangeAndCoverIt) {
  CommonUtil::SetRandomSeed(12345);
  std::map<int, int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int r = CommonUtil::Random(3, 7);
    ASSERT_GE(r, 3);
    ASSERT_LE(r, 7);
    ++seen[r];
    const int chance = CommonUtil::Random();
    ASSERT_GE(chance, 1);
    ASSERT_LE(chance, 10000);
    const int index = CommonUtil::RandomListIndex(4);
    ASSERT_GE(index, 0);
    ASSERT_LE(index, 3);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(CommonUtil::Random(9, 9), 9);
  // With the bounds the wrong way round the first one is returned.
  EXPECT_EQ(CommonUtil::Random(9, 2), 9);
  EXPECT_EQ(CommonUtil::RandomListIndex(1), 0);
  EXPECT_EQ(CommonUtil::RandomListIndex(0), 0);  // refused, logged
}

TEST(RandomTest, TheSameSeedReplaysTheSameDraws) {
  CommonUtil::SetRandomSeed(77);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(CommonUtil::Random());
  CommonUtil::SetRandomSeed(77);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(CommonUtil::Random(), first[static_cast<size_t>(i)]);
}

// Each id should come up in proportion to its weight: weights 1 and 3 give shares of 0.25 and
// 0.75. An id of weight 0 is never drawn, and 0 is returned when there is nothing to pick from.
TEST(RandomTest, WeightedPick) {
  CommonUtil::SetRandomSeed(99);
  struct Case {
    std::vector<IdValuePair> list;
    std::map<int32_t, double> share;  // expected share of each id
  };
  const Case cases[] = {
      {{{7, 0}, {8, 5}}, {{8, 1.0}}},
      {{{7, 0}, {8, 0}}, {{0, 1.0}}},
      {{}, {{0, 1.0}}},
      {{{1, -5}, {2, 3}}, {{0, 1.0}}},  // a sum of 0 or less picks nothing
      {{{1, 1}, {2, 3}}, {{1, 0.25}, {2, 0.75}}},
      {{{4, 2000000000}, {5, 2000000000}}, {{4, 0.5}, {5, 0.5}}},  // the sum passes 32 bits
  };
  for (const Case& c : cases) {
    std::map<int32_t, int> got;
    // With 4000 draws a share strays by less than 0.01 as a rule, so the tolerance of 0.05 leaves
    // ample room while still telling 0.25 from 0.5.
    const int n = 4000;
    for (int i = 0; i < n; ++i) ++got[CommonUtil::randomWeightArray(c.list)];
    for (const auto& [id, count] : got) EXPECT_TRUE(c.share.count(id)) << "unexpected id " << id;
    // An expected id that was never drawn is read as a count of 0 by got[id] and so fails. The
    // loop over got comes first because this one may add entries to it.
    for (const auto& [id, share] : c.share) EXPECT_NEAR(got[id] / double(n), share, 0.05) << id;
  }
}

// ---- names and constants ----

TEST(StringManagerTest, AttributeAndDifficultyNames) {
  const std::map<int, const char*> names{{0, ""},        {1, "攻击"},      {3, "气血"},   {4, "攻击速度"},
                                         {12, "根骨"},   {16, "出丹数量"}, {17, "炼丹消耗"}, {20, "极品丹概率"},
                                         {21, ""},       {-1, ""}};
  for (const auto& [id, name] : names) EXPECT_EQ(StringManager::GetPropertyString(id), name) << id;
  const std::map<int, const char*> levels{{0, ""}, {1, "普通"}, {2, "困难"}, {3, "精英"},
                                          {4, "地狱"}, {5, "噩梦"}, {6, "创世"}, {7, ""}};
  for (const auto& [level, name] : levels) EXPECT_EQ(StringManager::GetChallengeLevelString(level), name) << level;
}

// Type 2 shows the value as a percent, 1500 giving 15.00%, and under type 1 the id decides. Id 1
// is shortened through the number notation, so units must be in force; id 0 is written in full;
// ids 5 and 99 are percents. Id 17 is a cost, so its stored 250 is shown as a reduction with a
// minus sign.
TEST(StringManagerTest, PropertyValueText) {
  struct Case {
    int type;
    int id;
    BigInteger value;
    const char* want;
  };
  const Case cases[] = {
      {1, 1, 1500000, "+150万"},   {2, 1, 1500, "+15.00%"},    {1, 15, 42, "+42"},
      {1, 0, 1500000, "+1500000"}, {1, 16, 3, "+3"},           {1, 17, 250, "-2.50%"},
      {1, 5, 250, "+2.50%"},        {2, 20, 1, "+0.01%"},       {1, 99, 10000, "+100.00%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringManager::GetPropertyValueStr(Property::Create(c.type, c.id, c.value)), c.want) << c.id;
}

TEST(GameConstTest, SettingsGiveTheBuiltInDefaultsAndFollowChanges) {
  Settings::instance().reset();
  GameConst::DeclareSettings();
  EXPECT_EQ(GameConst::CenterUrl(), "http://127.0.0.1:8765/");
  EXPECT_EQ(GameConst::CenterAppPath(), "http://127.0.0.1:8765/gameapi/app/morvenda/");
  EXPECT_EQ(GameConst::GameEncryptoKey(), "41d9b7a0c3e85f2690d4a1c7b3e05f82");
  EXPECT_EQ(GameConst::GameUrlKey1(), "7b05a9e31fd8c64270ab3e5d19c8f64a");
  EXPECT_FALSE(GameConst::tap_client_key().empty());
  EXPECT_STREQ(GameConst::SavePath, "e9mt709q");
  EXPECT_EQ(GameConst::FullRate, 10000.f);
  EXPECT_EQ(GameConst::MedicineRefreshCount, 10);

  // An address given without the final slash still makes whole paths.
  Settings::instance().set("server_url", "http://game.example:9000");
  EXPECT_EQ(GameConst::CenterAppPath(), "http://game.example:9000/gameapi/app/morvenda/");
  // Drops the changed server address, which would otherwise be seen by whatever reads the settings
  // next.
  Settings::instance().reset();
}

}  // namespace
}  // namespace qy
