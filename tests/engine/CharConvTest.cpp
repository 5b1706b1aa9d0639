#include "engine/compat/CharConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace qy {
namespace {

// Both readers (the one the build uses, and the strtod one the browser build uses) read every
// text as std::from_chars does: the value to the last bit, where they stop, and the error.
TEST(CharConvTest, ReadsAsFromCharsDoes) {
  constexpr auto ok = std::errc();
  constexpr auto bad = std::errc::invalid_argument;
  constexpr auto range = std::errc::result_out_of_range;
  struct Case {
    const char* text;
    std::errc ec;
    int stop;  // characters read
    double value;
  };
  const Case cases[] = {
      {"0", ok, 1, 0.0},
      {"-0", ok, 2, -0.0},
      {"12.5", ok, 4, 12.5},
      {"-0.25", ok, 5, -0.25},
      {"1e+16", ok, 5, 1e16},
      {"1E16", ok, 4, 1e16},
      {"0.1", ok, 3, 0.1},
      {"0.30000000000000004", ok, 19, 0.30000000000000004},
      {"9007199254740993", ok, 16, 9007199254740992.0},  // the tie rounds to even
      {"123456789012345678901234567890", ok, 30, 123456789012345678901234567890.0},
      {"2.2250738585072014e-308", ok, 23, 2.2250738585072014e-308},
      {"4.9e-324", ok, 8, 4.9e-324},  // below the normal range, still held
      {"1.7976931348623157e308", ok, 22, 1.7976931348623157e308},
      {"1e309", range, 5, 0},
      {"-1e999", range, 6, 0},
      {"1e-999", range, 6, 0},
      {"1.5abc", ok, 3, 1.5},
      {"7e", ok, 1, 7.0},
      {"3.", ok, 2, 3.0},
      {".5", ok, 2, 0.5},
      {"0x10", ok, 1, 0.0},  // no hexadecimal: 0, then "x10"
      {"inf", ok, 3, std::numeric_limits<double>::infinity()},
      {"", bad, 0, 0},
      {"-", bad, 0, 0},
      {"+1", bad, 0, 0},
      {" 1", bad, 0, 0},
      {"--1", bad, 0, 0},
  };
  for (const Case& c : cases) {
    const char* end = c.text + std::strlen(c.text);
    for (bool strtodReader : {false, true}) {
      double v = -7.0;
      const auto r = strtodReader ? fromCharsByStrtod(c.text, end, v) : fromChars(c.text, end, v);
      const std::string which = std::string(strtodReader ? "strtod" : "build") + " reader, \"" + c.text + '"';
      EXPECT_EQ(r.ec, c.ec) << which;
      if (c.ec == bad) {
        EXPECT_EQ(r.ptr, c.text) << which;
        EXPECT_EQ(v, -7.0) << which << ": nothing written";
      } else {
        EXPECT_EQ(r.ptr - c.text, c.stop) << which;
      }
      if (c.ec == ok) {
        EXPECT_EQ(std::memcmp(&v, &c.value, sizeof v), 0) << which << " read " << v;
      }
    }
  }
}

}  // namespace
}  // namespace qy
