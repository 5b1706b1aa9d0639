#include "core/CommonUtil.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <random>

#include "core/GameClock.h"
#include "core/Logger.h"
#include "engine/Device.h"
#include "engine/Json.h"
#include "engine/Messenger.h"
#include "engine/Settings.h"

namespace qy {

GameClock& GameClock::instance() {
  static GameClock clock;
  return clock;
}

void GameClock::setServerTime(int64_t seconds) {
  serverTime = seconds;
  systemDeltaTime = 0.0;
  deviceAtServerTime = Device::nowUtc();
}

// ---- clock ----

int64_t CommonUtil::GetOsTime() {
  // Local now minus the local time of the epoch: the two local offsets cancel, leaving the
  // seconds since 1970 UTC.
  return Device::nowUtc();
}

int64_t CommonUtil::GetServerTime() {
  GameClock& c = GameClock::instance();
  if (c.serverTime == 0) {
    c.serverTime = GetOsTime();
    // The frames counted before this first look took their time on the device clock too.
    const double before = std::isfinite(c.systemDeltaTime) ? std::clamp(c.systemDeltaTime, 0.0, 1e9) : 0.0;
    c.deviceAtServerTime = c.serverTime - static_cast<int64_t>(before);
  }
  return c.serverTime;
}

int32_t CommonUtil::GetCurrentTime() {
  const auto server = static_cast<int32_t>(GetServerTime());
  // A second of frames counts as the whole-second tick counts it, within its tolerance.
  const double played = std::floor(GameClock::instance().systemDeltaTime + GameClock::kSecondTolerance);
  // Wraps like the 32-bit field it is stored in, rather than overflowing.
  const bool usable = std::isfinite(played) && std::fabs(played) < 1e15;
  const int64_t sum = static_cast<int64_t>(server) + (usable ? static_cast<int64_t>(played) : 0);
  return static_cast<int32_t>(static_cast<uint32_t>(sum));
}

int32_t CommonUtil::GetSaveTime() {
  const int32_t game = GetCurrentTime();
  const GameClock& c = GameClock::instance();
  const double played = std::floor(c.systemDeltaTime + GameClock::kSecondTolerance);
  // A device clock put back while the game ran counts as no time passed.
  const int64_t passed = std::max<int64_t>(GetOsTime() - c.deviceAtServerTime, 0);
  if (!std::isfinite(played) || std::fabs(played) >= 1e15 || played <= static_cast<double>(passed)) return game;
  // Behind the game clock by what the frames ran ahead, wrapping as the game clock does.
  const int64_t behind = static_cast<int64_t>(played) - passed;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(game) - behind));
}

int32_t CommonUtil::GetCurrentDayTime() {
  // The game clock in the device's time zone: the device clock itself may be days away from
  // the server's, and the day must turn on the clock the record's times are on.
  const int64_t offset = Device::utcOffsetSeconds();
  const int64_t local = int64_t{GetCurrentTime()} + offset;
  int64_t since = local % 86400;
  if (since < 0) since += 86400;
  return static_cast<int32_t>(local - since - offset);
}

void CommonUtil::ResetClockForTests() {
  GameClock::instance() = GameClock{};
}

// ---- number display ----

namespace {

// Read by every FormatNumber call, so it is a plain flag set at start-up and by the settings
// screen rather than a look-up in the settings store.
std::atomic<CommonUtil::NumberNotation> g_notation{CommonUtil::NumberNotation::Units};

constexpr const char* kNotationKey = "number_notation";

const char* notationName(CommonUtil::NumberNotation n) {
  return n == CommonUtil::NumberNotation::Scientific ? "scientific" : "units";
}

// "1.23e5" from 10^4 on by magnitude. The two decimals are cut, not rounded: 99999 shows as
// "9.99e4", never as "1.00e5", so an amount never reads as more than it is (the units
// notation also drops the rest below 万 and 亿). toExponentString, which the units notation
// uses from 10^17, rounds half away from zero instead, so there the two notations can differ
// by one in the last decimal.
std::string scientific(const BigInteger& v) {
  std::string digits = v.toString();
  const std::size_t sign = digits[0] == '-' ? 1 : 0;
  const std::size_t count = digits.size() - sign;
  if (count < 5) return digits;
  std::string out(digits, 0, sign + 1);
  out += '.';
  out.append(digits, sign + 1, 2);
  out += 'e';
  out += std::to_string(count - 1);
  return out;
}

}  // namespace

CommonUtil::NumberNotation CommonUtil::GetNumberNotation() { return g_notation.load(std::memory_order_relaxed); }

void CommonUtil::SetNumberNotation(NumberNotation notation, bool store) {
  const NumberNotation old = g_notation.exchange(notation, std::memory_order_relaxed);
  if (store) Settings::instance().set(kNotationKey, notationName(notation));
  if (old != notation) Messenger::Broadcast("OnUILobbyRefresh");
}

void CommonUtil::LoadNumberNotation() {
  const std::string value = Settings::instance().get(kNotationKey, "units");
  NumberNotation n = NumberNotation::Units;
  if (value == "scientific") {
    n = NumberNotation::Scientific;
  } else if (value != "units") {
    Logger::LogError("setting number_notation \"{0}\" is neither units nor scientific; units used", value);
  }
  g_notation.store(n, std::memory_order_relaxed);
}

std::string CommonUtil::FormatNumber(const BigInteger& v) {
  if (g_notation.load(std::memory_order_relaxed) == NumberNotation::Scientific) return scientific(v);
  static const BigInteger e17 = BigInteger::pow10(17) - 1;
  static const BigInteger e14 = BigInteger::pow10(14) - 1;
  static const BigInteger e12 = BigInteger::pow10(12);
  if (v > e17) return v.toExponentString(2);
  if (v > e14) return (v / e12).toString() + "万亿";
  if (v > 999999999) return (v / 100000000).toString() + "亿";
  if (v > 999999) return (v / 10000).toString() + "万";
  return v.toString();
}

namespace {

// `value` with `decimals` digits after the point, a tie rounded away from zero (1.25 -> 1.3),
// as people read rates; printf would round the tie to even.
std::string fixedHalfAway(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  // A float converted to double is exact and has at most ~150 significant decimals; 40 digits
  // after the point decide every tie of the few decimals shown here.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.40f", value);
  std::string s = buf;
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  const std::size_t point = s.find('.');
  const std::size_t cut = point + 1 + static_cast<std::size_t>(decimals);
  const bool up = cut < s.size() && s[cut] >= '5';
  s.resize(cut);
  if (up) {
    std::size_t i = s.size();
    while (i-- > 0) {
      if (s[i] == '.') continue;
      if (s[i] == '9') {
        s[i] = '0';
        continue;
      }
      ++s[i];
      break;
    }
    if (i == static_cast<std::size_t>(-1)) s.insert(s.begin(), '1');
  }
  if (s.back() == '.') s.pop_back();
  bool zero = true;
  for (char c : s) zero = zero && (c == '0' || c == '.');
  return (negative && !zero ? "-" : "") + s;
}

}  // namespace

std::string CommonUtil::FormatNumberPercent(const BigInteger& v, int type) {
  const float f = v.toFloat() / 100.0f;
  const int decimals = type == 3 ? 3 : type == 2 ? 2 : 1;
  return fixedHalfAway(static_cast<double>(f), decimals) + "%";
}

std::string CommonUtil::FormatTime(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  if (seconds >= 86400) return std::to_string(seconds / 86400) + "天";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return buf;
}

BigInteger CommonUtil::EnhanceMult(const BigInteger& v, float rate) {
  // The factor is taken in single precision on purpose: the rates are floats everywhere, and
  // 1.1f * 100000 must give the same whole number here as it does for the player's numbers.
  const float k = rate * 100000.0f;
  return v * BigInteger::fromFloat(k) / 100000;
}

BigInteger CommonUtil::LoadJsonDataToInt(const JsonValue& json) { return json.readBig(); }

// ---- colours ----

Color CommonUtil::GetColor(std::string_view text) { return Color::parseHtml(text).value_or(Color{}); }

std::string CommonUtil::GetColorString(std::string_view text, const Color& color) {
  std::string s = "<color=#" + color.toHex() + ">";
  s.append(text);
  s += "</color>";
  return s;
}

std::string_view CommonUtil::getColorTextByQuality(int quality) {
  switch (quality) {
    case 2: return "#1599A4";
    case 3: return "#C07CFF";  // a light purple: a darker one is faint on the dark panels
    case 4: return "#DB840E";
    case 5: return "#FF2500";
    default: return "#278C12";  // quality 1, and every quality without its own colour
  }
}

Color CommonUtil::getColorByQuality(int quality) { return GetColor(getColorTextByQuality(quality)); }

Color CommonUtil::getTalentBgColorByQuality(int quality) {
  switch (quality) {
    case 2: return GetColor("#4EE8FF");
    case 3: return GetColor("#D28DFF");
    case 4: return GetColor("#FFE100");
    case 5: return GetColor("#FF5110");
    default: return GetColor("#55FF2A");
  }
}

// ---- random draws ----

namespace {

std::mt19937_64& source() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

}  // namespace

void CommonUtil::SetRandomSeed(uint64_t seed) { source().seed(seed); }

int32_t CommonUtil::Random(int32_t min, int32_t max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int32_t>(min, max)(source());
}

int32_t CommonUtil::Random() { return Random(1, 10000); }

float CommonUtil::RandomFloat(float min, float max) {
  if (!(max > min)) return min;
  return std::uniform_real_distribution<float>(min, max)(source());
}

int32_t CommonUtil::RandomListIndex(int32_t count) {
  if (count < 1) {
    Logger::LogError("RandomListIndex: count {0} is below 1, gives 0", count);
    return 0;
  }
  return Random(0, count - 1);
}

int32_t CommonUtil::randomWeightArray(const std::vector<IdValuePair>& list) {
  int64_t sum = 0;
  for (const IdValuePair& p : list) sum += p.value;
  if (sum <= 0) return 0;
  const int64_t r = std::uniform_int_distribution<int64_t>(1, sum)(source());
  int64_t running = 0;
  for (const IdValuePair& p : list) {
    running += p.value;
    if (running >= r) return p.id;
  }
  return 0;
}

}  // namespace qy
