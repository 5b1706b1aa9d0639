#pragma once
// Shared operations every subsystem leans on: the game clock, the display forms of big
// numbers, durations and percentages, colours and rich text, and the random draws.
// All times are whole seconds since 1970-01-01.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/IdValuePair.h"
#include "engine/BigInteger.h"
#include "engine/Color.h"

namespace qy {

class JsonValue;

class CommonUtil {
 public:
  // ---- clock ----
  // The device clock (Device::nowUtc, which tests can shift).
  static int64_t GetOsTime();
  // GameClock::serverTime; before the first server reply it is first set to the device clock
  // (the frame time already counted is kept).
  static int64_t GetServerTime();
  // The game clock: the server time as 32 bits plus the frame time since it arrived, rounded
  // down. Every time stored in the player record is on this clock.
  static int32_t GetCurrentTime();
  // The time a save is stamped with: the game clock, but never further past the last server
  // time (or, without one, the device clock at the first look) than the device clock moved
  // since. A headless run's frames outrun the wall clock, and a save stamped on them would lie
  // ahead of the next start's clock and pay no time away; a device clock that is merely off
  // from the server's by a constant changes nothing.
  static int32_t GetSaveTime();
  // The local midnight of today on the game clock (its time plus the device's UTC offset).
  static int32_t GetCurrentDayTime();
  // Forgets the server time and the counted frame time (tests).
  static void ResetClockForTests();

  // ---- number display ----
  // How FormatNumber writes amounts: the player's setting "number_notation" ("units" or
  // "scientific").
  enum class NumberNotation { Units, Scientific };
  // The notation in use. It is read once at start-up (LoadNumberNotation), not per number.
  static NumberNotation GetNumberNotation();
  // Every number formatted from now on uses `notation`; with `store` it is also written to
  // settings.json for the next runs. A change makes the open views redraw on the next frame
  // (it announces "OnUILobbyRefresh").
  static void SetNumberNotation(NumberNotation notation, bool store = true);
  // Takes the notation from the loaded settings store; a value that is neither "units" nor
  // "scientific" is logged and units are used (the file keeps what it says).
  static void LoadNumberNotation();
  // Units (the default): 1234567 -> "123万"; units 万 (from 10^6), 亿 (from 10^9), 万亿 (from
  // 10^14), the exponent form "1.23e+017" from 10^17; smaller and negative values as plain
  // digits.
  // Scientific: plain digits below 10^4, from there "1.23e5" by magnitude (a negative value
  // with a leading "-"): two decimals, the rest cut off, and the exponent without sign or
  // leading zeros.
  static std::string FormatNumber(const BigInteger& v);
  // v / 100 as a percentage: type 3 three decimals, 2 two, anything else one ("12.34%").
  static std::string FormatNumberPercent(const BigInteger& v, int type);
  // "1天" from a whole day on, else "HH:MM:SS". Negative durations show as 00:00:00.
  static std::string FormatTime(int64_t seconds);
  // v times a single-precision factor at a precision of 1/100000, truncated toward zero.
  static BigInteger EnhanceMult(const BigInteger& v, float rate);
  // The big value reader of the master tables (64/32-bit whole number, decimal string,
  // floating point truncated, otherwise 0).
  static BigInteger LoadJsonDataToInt(const JsonValue& json);

  // ---- colours and rich text ----
  // An HTML colour text ("#RRGGBB", "#RRGGBBAA" or a colour name); white when it does not parse.
  static Color GetColor(std::string_view text);
  // "<color=#RRGGBBAA>text</color>".
  static std::string GetColorString(std::string_view text, const Color& color);
  static Color getColorByQuality(int quality);
  static Color getTalentBgColorByQuality(int quality);
  static std::string_view getColorTextByQuality(int quality);  // "#278C12" ...

  // ---- random draws (one shared source) ----
  // Seeds the shared source (the command line's --seed); unseeded it starts from the device's
  // random device.
  static void SetRandomSeed(uint64_t seed);
  // min..max, both included (max < min gives min).
  static int32_t Random(int32_t min, int32_t max);
  // 1..10000, both included: the chance roll against rates per 10000.
  static int32_t Random();
  // Uniform in [min, max).
  static float RandomFloat(float min, float max);
  // 0..count-1; a count below 1 gives 0 (logged).
  static int32_t RandomListIndex(int32_t count);
  // The id of one pair, chosen with probability proportional to its value: a roll r in
  // 1..sum picks the first pair, in list order, at which the running total reaches r.
  // A sum of 0 or less, or an empty list, gives 0.
  static int32_t randomWeightArray(const std::vector<IdValuePair>& list);
};

}  // namespace qy
