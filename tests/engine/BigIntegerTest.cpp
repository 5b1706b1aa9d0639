/*
 * Checks arbitrary-size integer arithmetic, comparison, parsing, conversion and printing, with
 * most of the weight on the edge of the signed 64-bit range, where a number changes between inline
 * and heap storage. Most tests walk a table of operands and compare toString() with decimal text
 * written by hand, so the expected side does not depend on the arithmetic under test. Two division
 * tests instead rebuild the dividend from quotient and remainder, which lets them cover operands
 * with no hand-made answer. Operands too wide for a literal come from big(), so a broken parse()
 * shows up in many tests at once.
 */
#include "engine/BigInteger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <unordered_set>

namespace qy {
namespace {

// Makes a value from decimal text. Text that does not parse is recorded as a failure but does not
// stop the test: the caller goes on with zero, so a typo in a table shows up here first and then
// as a wrong result.
BigInteger big(std::string_view text) {
  auto v = BigInteger::parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(BigInteger());
}

// Every operation checked against a reference computed by hand, across the point where a
// value leaves the inline 64-bit range (where the fast and slow paths meet).
TEST(BigIntegerTest, ArithmeticAcrossTheInlineBoundary) {
  // These two are the last values that fit inline. One step outward from either, or negating min,
  // has no int64_t answer: -min is 2^63, one more than max.
  const BigInteger max = INT64_MAX;
  const BigInteger min = INT64_MIN;
  struct Case {
    BigInteger got;
    const char* want;
  };
  // Division truncates toward zero and the remainder takes the dividend's sign: -7 / 2 is -3, not
  // -4, and -7 % 2 is -1, since -3 * 2 + -1 = -7. The rows that leave the range and return, such
  // as (max + 1) - 1, check the way back as well.
  const Case cases[] = {
      {max + 1, "9223372036854775808"},
      {min - 1, "-9223372036854775809"},
      {max * 2, "18446744073709551614"},
      {min * -1, "9223372036854775808"},
      {-min, "9223372036854775808"},
      {min / -1, "9223372036854775808"},
      {min % -1, "0"},
      {(max + 1) - 1, "9223372036854775807"},
      {max * max, "85070591730234615847396907784232501249"},
      {max * max / max, "9223372036854775807"},
      {big("123456789012345678901234567890") % 97, "52"},
      {BigInteger(-7) / 2, "-3"},
      {BigInteger(-7) % 2, "-1"},
      {BigInteger(7) / -2, "-3"},
      {BigInteger(7) % -2, "1"},
      {big("-123456789012345678901") / 10, "-12345678901234567890"},
      {big("-123456789012345678901") % 10, "-1"},
      {BigInteger(uint64_t{18446744073709551615ULL}), "18446744073709551615"},
      {BigInteger::pow10(30) - BigInteger::pow10(30) + 5, "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.toString(), c.want);

  // A result that comes back into range is inline again, so it equals an inline value.
  EXPECT_EQ((max + 10) - 10, max);
  // Equality alone would not prove the storage went back, so the range is asked for separately.
  EXPECT_TRUE(((max + 10) - 10).fitsInt64());
}

TEST(BigIntegerTest, CompoundAssignmentKeepsTheLeftValueOnOverflow) {
  BigInteger v = INT64_MAX;
  v += 1;
  EXPECT_EQ(v.toString(), "9223372036854775808");
  // v is 2^63 here, so taking 2 away gives 2^63 - 2, which is INT64_MAX - 1 and back in range.
  v -= 2;
  EXPECT_EQ(v, BigInteger(INT64_MAX - 1));
  BigInteger w = INT64_MIN;
  // The product is -3 * 2^63. Had the overflowing multiplication already spoiled w before the wide
  // path read it, the text below would differ.
  w *= 3;
  EXPECT_EQ(w.toString(), "-27670116110564327424");
  w /= 3;
  EXPECT_EQ(w, BigInteger(INT64_MIN));
  BigInteger m = 17;
  m %= 5;
  EXPECT_EQ(m, 2);
  BigInteger c = 5;
  // The postfix form hands back the old 5 and leaves 6, so the prefix increment gives 7 and the
  // decrement 6.
  EXPECT_EQ(c++, 5);
  EXPECT_EQ(++c, 7);
  EXPECT_EQ(--c, 6);
}

// The same operation three ways: into a new value, in place on the left value, and on a
// temporary left side (which is reused); all three must agree, including on whether the result
// is held inline.
TEST(BigIntegerTest, HeapOperationsAgreeInEveryFormAcrossTheBoundary) {
  const BigInteger min = INT64_MIN;
  const BigInteger max = INT64_MAX;
  const BigInteger two63 = big("9223372036854775808");
  struct Case {
    BigInteger a;
    char op;
    BigInteger b;
    const char* want;
  };
  // Many rows land on or one past the edge on purpose. 2^63 + -1 is INT64_MAX and must come back
  // inline, while -2^126 / INT64_MIN is +2^63 and must stay wide. INT64_MIN as the small side is
  // the awkward one, because its magnitude cannot be had by negating it in int64_t.
  const Case cases[] = {
      // A heap value with a small other side, each sign, and INT64_MIN whose magnitude is 2^63.
      {big("18446744073709551616"), '+', 1, "18446744073709551617"},
      {two63, '+', -1, "9223372036854775807"},  // back inline
      {two63, '+', min, "0"},
      {big("-9223372036854775809"), '+', 1, "-9223372036854775808"},
      {two63, '-', min, "18446744073709551616"},
      {big("-9223372036854775809"), '-', -1, "-9223372036854775808"},
      {two63, '*', -1, "-9223372036854775808"},
      {two63, '*', min, "-85070591730234615865843651857942052864"},
      {big("123456789012345678901234567890"), '*', 0, "0"},
      {big("27670116110564327424"), '/', 3, "9223372036854775808"},
      {big("-27670116110564327424"), '/', -3, "9223372036854775808"},
      {big("-85070591730234615865843651857942052864"), '/', min, "9223372036854775808"},
      {big("-123456789012345678901"), '%', -10, "-1"},
      {big("123456789012345678901"), '%', -10, "1"},
      {big("9223372036854775809"), '%', min, "1"},
      // Two heap values.
      {big("85070591730234615847396907784232501249"), '/', max, "9223372036854775807"},
      {big("18446744073709551617"), '%', two63, "1"},
      {big("123456789012345678901"), '-', big("123456789012345678901"), "0"},
      {big("-18446744073709551616"), '+', big("18446744073709551617"), "1"},
      {big("18446744073709551616"), '*', big("-18446744073709551616"), "-340282366920938463463374607431768211456"},
      // An inline left side with a heap or an overflowing other side.
      {1, '-', big("9223372036854775809"), "-9223372036854775808"},
      {-1, '-', two63, "-9223372036854775809"},
      {-7, '*', two63, "-64563604257983430656"},
      {5, '/', two63, "0"},
      {min, '/', two63, "-1"},
      {min, '%', two63, "0"},
      {7, '%', big("-9223372036854775809"), "7"},
      {min, '+', min, "-18446744073709551616"},
      {max, '*', min, "-85070591730234615856620279821087277056"},
      {min, '-', max, "-18446744073709551615"},
  };
  for (const Case& c : cases) {
    // compound starts as a copy of the left operand, so the in-place operators leave c.a intact
    // for the other two forms and for the message below.
    BigInteger binary, compound = c.a, reused;
    switch (c.op) {
      // BigInteger(c.a) is an unnamed copy, which picks the overload for a temporary left side; a
      // plain c.a would only repeat the first form.
      case '+': binary = c.a + c.b, compound += c.b, reused = BigInteger(c.a) + c.b; break;
      case '-': binary = c.a - c.b, compound -= c.b, reused = BigInteger(c.a) - c.b; break;
      case '*': binary = c.a * c.b, compound *= c.b, reused = BigInteger(c.a) * c.b; break;
      case '/': binary = c.a / c.b, compound /= c.b, reused = BigInteger(c.a) / c.b; break;
      // The remainder is the default branch, so a row with a mistyped operator would be checked as
      // '%'.
      default: binary = c.a % c.b, compound %= c.b, reused = BigInteger(c.a) % c.b; break;
    }
    const std::string what = c.a.toString() + " " + c.op + " " + c.b.toString();
    // The expected storage follows from the expected text: "9223372036854775807" fits and
    // "9223372036854775808" does not. The table therefore needs no column for it.
    const bool fits = big(c.want).fitsInt64();
    for (const BigInteger* got : {&binary, &compound, &reused}) {
      EXPECT_EQ(got->toString(), c.want) << what;
      EXPECT_EQ(got->fitsInt64(), fits) << what;
      EXPECT_EQ(*got, big(c.want)) << what;
      // Equal values must hash alike whichever path produced them, or a lookup in a hashed
      // container would miss.
      EXPECT_EQ(got->hash(), big(c.want).hash()) << what;
    }
  }
}

// A value that is its own operand: in place, both sides are the one stored number.
TEST(BigIntegerTest, HeapValueAsItsOwnOperand) {
  // Twenty-one digits, so the value is past 64 bits and the self-operations below start from heap
  // storage.
  const BigInteger start = big("123456789012345678901");
  BigInteger v = start;
  v += v;
  EXPECT_EQ(v.toString(), "246913578024691357802");
  // v was doubled above, so this is the square of 246913578024691357802, not of start.
  v *= v;
  EXPECT_EQ(v.toString(), "60966315012955347001749734262106386271204");
  // Dividend and divisor are the same digits in memory. Code that wrote the quotient before it had
  // finished reading the divisor would not arrive at 1.
  v /= v;
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(v.fitsInt64());
  v = start;
  v -= v;
  EXPECT_TRUE(v.isZero());
  v = start;
  v %= v;
  EXPECT_TRUE(v.isZero());
  v = start;
  // std::move is only a cast, so both operands are still the same object. The sum may be built in
  // the left side's storage while the right side is being read from it.
  v = std::move(v) + v;
  EXPECT_EQ(v.toString(), "246913578024691357802");

  // Assigning one heap value to another copies the digits: the two stay independent.
  BigInteger other = BigInteger::pow10(40);
  // other already holds a 41-digit number, so this covers assignment over existing heap digits and
  // not just construction from them.
  other = start;
  other -= 1;
  EXPECT_EQ(other.toString(), "123456789012345678900");
  EXPECT_EQ(start.toString(), "123456789012345678901");
}

// Truncated division on every mix of signs and sizes: q * d + r gives back the dividend, the
// remainder is smaller than the divisor and has the dividend's sign.
TEST(BigIntegerTest, QuotientAndRemainderRebuildTheDividend) {
  // The dividends sit at zero, at both ends of the inline range, one step past them, and at the
  // largest values of two and three 64-bit limbs, where all bits are set.
  const BigInteger dividends[] = {0,
                                  1,
                                  -1,
                                  INT64_MAX,
                                  INT64_MIN,
                                  big("9223372036854775808"),
                                  big("-9223372036854775809"),
                                  big("340282366920938463463374607431768211455"),  // 2^128 - 1
                                  big("-1000000000000000000000000000000000000000000007"),
                                  big("6277101735386680763835789423207666416102355444464034512895")};  // 2^192 - 1
  // Zero must stay out of this list: division by zero answers 0 for both quotient and remainder,
  // so q * d + r could not give back a nonzero dividend.
  const BigInteger divisors[] = {1,      -1,     3,     -7,
                                 100000, INT64_MAX, INT64_MIN, big("9223372036854775808"),
                                 big("-18446744073709551629"), big("100000000000000000000000000000")};
  for (const BigInteger& a : dividends) {
    for (const BigInteger& d : divisors) {
      const BigInteger q = a / d, r = a % d;
      const std::string what = a.toString() + " / " + d.toString();
      // For INT64_MIN / 3 the quotient is -3074457345618258602 and the remainder -2: the product
      // is -9223372036854775806, and adding -2 gives the dividend again.
      EXPECT_EQ(q * d + r, a) << what;
      EXPECT_LT(r.abs(), d.abs()) << what;
      // sign() of zero is 0 and cannot match a nonzero dividend, so an exact division has to be
      // let through first.
      EXPECT_TRUE(r.isZero() || r.sign() == a.sign()) << what;
      BigInteger inPlace = a;
      inPlace /= d;
      EXPECT_EQ(inPlace, q) << what;
      // The division above overwrote inPlace, so the dividend is copied in again.
      inPlace = a;
      inPlace %= d;
      EXPECT_EQ(inPlace, r) << what;
    }
  }
}

// The same rule over many values of one to four limbs and divisors of every width, from a
// fixed seed: division by a plain number has a path of its own, and its rare corrections only
// show on some digit patterns.
TEST(BigIntegerTest, DivisionByPlainNumbersRebuildsManyDividends) {
  // Any nonzero seed will do, but zero would not: the shifts and xors below turn zero into zero
  // forever. A constant seed makes a failing round repeat on the next run.
  uint64_t seed = 0x2545f4914f6cdd1dULL;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  // 2^64 is one more than uint64_t can hold, so it is put together as 2^32 * 2^32.
  const BigInteger limb = BigInteger(uint64_t{1} << 32) * BigInteger(uint64_t{1} << 32);
  for (int i = 0; i < 3000; ++i) {
    BigInteger a = 0;
    const int limbs = 1 + static_cast<int>(next() % 4);
    // Appends 64 random bits at the low end on each pass: two passes with x and then y give x *
    // 2^64 + y.
    for (int j = 0; j < limbs; ++j) a = a * limb + BigInteger(next());
    if (next() & 1) a = -a;
    // Divisors from one bit to the full 63, both signs; now and then a repeat of the last few.
    int64_t d = static_cast<int64_t>(next() >> (1 + next() % 63));
    // The shift is 1 to 63 bits. It clears the sign bit, so the cast stays non-negative, but a
    // long shift can leave nothing, and a zero divisor would break the rule checked below.
    if (d == 0) d = 1;
    if (i % 7 == 0) d = 100000;
    // Safe from overflow because d is at most 2^63 - 1 here.
    if (next() & 1) d = -d;
    const BigInteger q = a / d, r = a % d;
    // ASSERT rather than EXPECT ends the test at the first bad round instead of reporting
    // thousands.
    ASSERT_EQ(q * d + r, a) << a << " / " << d;
    ASSERT_LT(r.abs(), BigInteger(d).abs()) << a << " / " << d;
    ASSERT_TRUE(r.isZero() || r.sign() == a.sign()) << a << " / " << d;
    BigInteger inPlace = a;
    inPlace /= d;
    ASSERT_EQ(inPlace, q) << a << " / " << d;
  }
}

// Both quotient and remainder by zero are defined as 0, for inline and heap dividends alike. A
// caller that must tell this from a true zero has to test the divisor itself.
TEST(BigIntegerTest, DivisionByZeroGivesZeroInsteadOfCrashing) {
  EXPECT_EQ(BigInteger(5) / 0, 0);
  EXPECT_EQ(BigInteger(5) % 0, 0);
  EXPECT_EQ(BigInteger::pow10(40) / BigInteger(), 0);
}

TEST(BigIntegerTest, ComparisonOrdersInlineAndHeapValues) {
  const BigInteger hugePos = BigInteger::pow10(25);
  const BigInteger hugeNeg = -BigInteger::pow10(25);
  // Strictly ascending with no duplicates, so comparing two indices gives the right answer for
  // comparing the two values. A new entry has to go in at its sorted place.
  const BigInteger ordered[] = {hugeNeg, BigInteger(INT64_MIN), BigInteger(-1), BigInteger(0),
                                BigInteger(1), BigInteger(INT64_MAX), hugePos, hugePos * 10};
  for (std::size_t i = 0; i < std::size(ordered); ++i) {
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
      EXPECT_EQ(ordered[i] == ordered[j], i == j) << i << " " << j;
      EXPECT_EQ(ordered[i] >= ordered[j], i >= j) << i << " " << j;
    }
  }
  // With plain numbers on either side.
  EXPECT_TRUE(BigInteger(5) > 4);
  EXPECT_TRUE(4 < BigInteger(5));
  EXPECT_TRUE(BigInteger(5) != 4);
  EXPECT_TRUE(hugePos > INT64_MAX);
  EXPECT_TRUE(BigInteger(0) <= 0);
  EXPECT_TRUE(hugeNeg < 0);
  EXPECT_FALSE(hugePos == INT64_MAX);
  // As a signed 64-bit number this would wrap to -8446744073709551616, so comparisons with
  // uint64_t must not pass through int64_t.
  const uint64_t beyond = 10000000000000000000ULL;  // above INT64_MAX
  EXPECT_TRUE(BigInteger::pow10(19) == beyond);
  EXPECT_TRUE(BigInteger(INT64_MAX) < beyond);
  // Converting -1 to uint64_t gives exactly UINT64_MAX, so a comparison by cast would call these
  // equal.
  EXPECT_FALSE(BigInteger(-1) == UINT64_MAX);
  EXPECT_TRUE(BigInteger(7) == 7u);
}

TEST(BigIntegerTest, ParseAcceptsDecimalTextOnly) {
  struct Case {
    const char* text;
    const char* want;  // nullptr: not a number
  };
  // One sign, surrounding spaces and leading zeros are accepted, and "-0" loses its sign. A space
  // between sign and digits, a fraction, an exponent or a hex prefix makes the whole text invalid;
  // no leading part such as the 12 of "12a" is kept.
  const Case cases[] = {
      {"0", "0"},
      {"-0", "0"},
      {"+42", "42"},
      {" 17 ", "17"},
      {"000123", "123"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"-99999999999999999999", "-99999999999999999999"},
      {"", nullptr},
      {"-", nullptr},
      {"12a", nullptr},
      {"1.5", nullptr},
      {"1e5", nullptr},
      {"- 5", nullptr},
      {"0x10", nullptr},
  };
  for (const Case& c : cases) {
    auto v = BigInteger::parse(c.text);
    if (c.want) {
      // Must be an ASSERT, since the next line dereferences v.
      ASSERT_TRUE(v.has_value()) << c.text;
      EXPECT_EQ(v->toString(), c.want) << c.text;
    } else {
      EXPECT_FALSE(v.has_value()) << c.text;
    }
  }
  // fromString turns bad text into 0, which looks the same as a real "0"; parse is the one that
  // tells them apart.
  EXPECT_EQ(BigInteger::fromString("garbage"), 0);
}

TEST(BigIntegerTest, ConversionsToAndFromFloatingPoint) {
  // The fraction is dropped toward zero, so -2.5 gives -2 where rounding down would give -3.
  EXPECT_EQ(BigInteger::fromDouble(2.5), 2);
  EXPECT_EQ(BigInteger::fromDouble(-2.5), -2);
  EXPECT_EQ(BigInteger::fromDouble(1.5e20).toString(), "150000000000000000000");
  EXPECT_EQ(BigInteger::fromDouble(-9.3e18).toString(), "-9300000000000000000");
  EXPECT_EQ(BigInteger::fromDouble(-0.9), 0);
  // -2^63 is exact as a double and still fits, while +2^63 is the first value that does not.
  // INT64_MAX itself has no exact double and rounds up to 2^63, so a range test against it must
  // exclude equality.
  EXPECT_EQ(BigInteger::fromDouble(-9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(BigInteger::fromDouble(9223372036854775808.0).toString(), "9223372036854775808");
  EXPECT_FALSE(BigInteger::fromDouble(9223372036854775808.0).fitsInt64());
  EXPECT_EQ(BigInteger::fromDouble(-std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(BigInteger::fromDouble(std::nan("")), 0);
  EXPECT_EQ(BigInteger::fromDouble(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(BigInteger::fromFloat(1.5f), 1);

  EXPECT_DOUBLE_EQ(BigInteger(12345).toDouble(), 12345.0);
  EXPECT_DOUBLE_EQ(BigInteger::pow10(30).toDouble(), 1e30);
  EXPECT_DOUBLE_EQ((-BigInteger::pow10(30)).toDouble(), -1e30);
  // 10^400 is beyond the largest double, about 1.8e308, and becomes infinity.
  EXPECT_TRUE(std::isinf(BigInteger::pow10(400).toDouble()));
  EXPECT_FLOAT_EQ(BigInteger(250).toFloat(), 250.f);
}

TEST(BigIntegerTest, IntegerConversionsSaturate) {
  EXPECT_EQ(BigInteger::pow10(30).toInt64(), INT64_MAX);
  EXPECT_EQ((-BigInteger::pow10(30)).toInt64(), INT64_MIN);
  EXPECT_EQ(BigInteger(-77).toInt64(), -77);
  // The low 32 bits of 2^40 are all zero, so plain truncation would give 0 instead of the limit.
  EXPECT_EQ(BigInteger(int64_t{1} << 40).toInt32(), INT32_MAX);
  EXPECT_EQ(BigInteger(-(int64_t{1} << 40)).toInt32(), INT32_MIN);
  EXPECT_EQ(BigInteger(-5).toInt32(), -5);
}

TEST(BigIntegerTest, SignZeroAndPowersOfTen) {
  EXPECT_TRUE(BigInteger().isZero());
  EXPECT_EQ(BigInteger().sign(), 0);
  EXPECT_EQ(BigInteger(-3).sign(), -1);
  EXPECT_EQ((-BigInteger::pow10(20)).sign(), -1);
  EXPECT_EQ(BigInteger::pow10(20).sign(), 1);
  EXPECT_EQ(BigInteger::pow10(0), 1);
  EXPECT_EQ(BigInteger::pow10(18).toString(), "1000000000000000000");
  EXPECT_EQ(BigInteger::pow10(19).toString(), "10000000000000000000");
  // A negative power would be a fraction, and the answer is 0.
  EXPECT_EQ(BigInteger::pow10(-1), 0);
  EXPECT_EQ((-BigInteger::pow10(20)).abs(), BigInteger::pow10(20));
}

TEST(BigIntegerTest, ExponentText) {
  struct Case {
    BigInteger v;
    const char* want;
  };
  // The argument is the number of digits after the point, and the exponent is padded to at least
  // three digits. 999500000000000000 is 9.995e17: rounding gives 10.00, so the mantissa becomes
  // 1.00 and the exponent 18.
  const Case cases[] = {
      {BigInteger::pow10(17), "1.00e+017"},
      {big("123456789012345678"), "1.23e+017"},
      {big("125000000000000000"), "1.25e+017"},
      {big("125500000000000000"), "1.26e+017"},  // half rounds away from zero
      {big("999500000000000000"), "1.00e+018"},  // carry into the exponent
      {big("-456700000000000000000"), "-4.57e+020"},
      {BigInteger::pow10(1234), "1.00e+1234"},
      {BigInteger(5), "5.00e+000"},
      {BigInteger(0), "0.00e+000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.toExponentString(2), c.want);
  EXPECT_EQ(big("123456").toExponentString(0), "1e+005");
}

TEST(BigIntegerTest, CopiesAreIndependentAndHashesAgreeWithEquality) {
  BigInteger a = BigInteger::pow10(30);
  BigInteger b = a;
  b += 1;
  EXPECT_EQ(a.toString(), "1000000000000000000000000000000");
  BigInteger moved = std::move(b);
  EXPECT_EQ(moved.toString(), "1000000000000000000000000000001");
  a = moved;
  EXPECT_EQ(a, moved);
  a = 3;  // heap value replaced by an inline one
  EXPECT_TRUE(a.fitsInt64());

  std::unordered_set<BigInteger> set{BigInteger::pow10(30), BigInteger(7)};
  // The key is reached by multiplication and not by pow10(30), so the lookup succeeds only if hash
  // and equality ignore how a value was made.
  EXPECT_TRUE(set.count(BigInteger::pow10(29) * 10));
  EXPECT_TRUE(set.count(BigInteger(3) + 4));
  EXPECT_FALSE(set.count(BigInteger(8)));

  std::ostringstream os;
  os << -BigInteger::pow10(20);
  EXPECT_EQ(os.str(), "-100000000000000000000");
}

// Appended digits are GMP's own text (toString), on both sides of 64 and 128 bits and of the
// 19-digit pieces the short path cuts.
TEST(BigIntegerTest, AppendedDigitsAreTheDecimalText) {
  // 10000000000000000001 is the telling row for 19-digit pieces: the lower piece is just 1 and
  // must be written with its eighteen leading zeros. The texts must be in plain form, without '+'
  // or extra zeros, because they are also the expected output.
  const char* const values[] = {
      "0", "7", "-1", "99", "100", "-100", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
      "18446744073709551615", "18446744073709551616", "-18446744073709551616", "9999999999999999999",
      "10000000000000000000", "10000000000000000001", "100000000000000000000000000000000000000",
      "123456789012345678901234567890", "-123456789012345678901234567890",
      "340282366920938463463374607431768211455", "-340282366920938463463374607431768211455",
      "340282366920938463463374607431768211456", "1000000000000000000000000000000000000000000000000000001",
  };
  for (const char* text : values) {
    SCOPED_TRACE(text);
    const BigInteger v = *BigInteger::parse(text);
    std::string out = "id_";
    v.appendDecimal(out);
    EXPECT_EQ(out, "id_" + v.toString());
    // Comparing with the source text too catches a mistake that toString() and appendDecimal()
    // might share.
    EXPECT_EQ(out, std::string("id_") + text);
  }
}

}  // namespace
}  // namespace qy
