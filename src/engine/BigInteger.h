#pragma once
// BigInteger: an arbitrary-precision signed integer with value semantics.
//
// A value that fits in 64 bits is held inline and every operation on two such values is a
// few machine instructions (the battle does many of them per frame). Only when a result
// leaves the 64-bit range is the value moved to a heap number (GMP, kept out of this header).
// Compound assignment works in place on the stored heap number, and an operator whose left
// side is a temporary reuses it, so `v * k / 100000` allocates once.
// The invariant "heap number <=> does not fit in int64" holds after every operation, so two
// inline values can be compared directly and an inline value never equals a heap one.
//
// Division truncates toward zero; the remainder has the sign of the dividend. Division or
// remainder by zero does not crash: it logs an error and gives 0.
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qy {

class BigInteger {
 public:
  BigInteger() noexcept = default;
  // Implicit from any whole number, so `coin + 5` and `count == 0` read naturally.
  template <std::integral T>
  BigInteger(T v) noexcept(std::is_signed_v<T> || sizeof(T) < sizeof(int64_t)) {  // NOLINT
    if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(int64_t)) {
      small_ = static_cast<int64_t>(v);
    } else if (v <= static_cast<T>(INT64_MAX)) {
      small_ = static_cast<int64_t>(v);
    } else {
      setUnsigned(static_cast<uint64_t>(v));
    }
  }
  BigInteger(const BigInteger& o) : small_(o.small_) {
    if (o.big_) copyBig(o);
  }
  BigInteger(BigInteger&& o) noexcept : small_(o.small_), big_(o.big_) {
    o.big_ = nullptr;
    o.small_ = 0;
  }
  BigInteger& operator=(const BigInteger& o) {
    if (this != &o) {
      if (o.big_) {
        copyBig(o);
      } else {
        freeBig();
        small_ = o.small_;
      }
    }
    return *this;
  }
  BigInteger& operator=(BigInteger&& o) noexcept {
    if (this != &o) {
      freeBig();
      small_ = o.small_;
      big_ = o.big_;
      o.big_ = nullptr;
      o.small_ = 0;
    }
    return *this;
  }
  ~BigInteger() { freeBig(); }

  // Decimal text: optional sign, then digits; spaces around are allowed. Anything else is
  // not a number (nullopt).
  static std::optional<BigInteger> parse(std::string_view text);
  // The lenient form: text that does not parse gives 0.
  static BigInteger fromString(std::string_view text) { return parse(text).value_or(BigInteger()); }
  // Truncated toward zero; NaN and infinities give 0.
  static BigInteger fromDouble(double v);
  static BigInteger fromFloat(float v) { return fromDouble(static_cast<double>(v)); }
  // 10^n (n < 0 gives 0).
  static BigInteger pow10(int n);

  // Plain decimal digits with a leading "-" for negative values.
  std::string toString() const;
  // The same digits appended to `out`, with no text of their own (a save prints hundreds).
  void appendDecimal(std::string& out) const;
  // Exponent form with `decimals` digits after the point, lowercase "e", the exponent's sign
  // and at least three exponent digits: 123456789012345678 -> "1.23e+017". The mantissa is
  // rounded half away from zero.
  std::string toExponentString(int decimals = 2) const;

  bool isZero() const noexcept { return !big_ && small_ == 0; }
  // -1, 0 or 1.
  int sign() const noexcept;
  bool isNegative() const noexcept { return sign() < 0; }
  bool fitsInt64() const noexcept { return !big_; }
  // Saturating: values beyond the range give INT64_MIN / INT64_MAX.
  int64_t toInt64() const noexcept { return big_ ? saturated64() : small_; }
  // Saturating to the 32-bit range.
  int32_t toInt32() const noexcept;
  // The value as a double (its leading 53 bits; +-infinity past the double range).
  double toDouble() const noexcept;
  float toFloat() const noexcept { return static_cast<float>(toDouble()); }

  BigInteger abs() const { return sign() < 0 ? -*this : *this; }
  std::size_t hash() const noexcept;

  // ---- arithmetic: inline fast path on two 64-bit values, out of line otherwise ----
  friend BigInteger operator+(const BigInteger& a, const BigInteger& b) {
    int64_t r;
    if (!a.big_ && !b.big_ && !__builtin_add_overflow(a.small_, b.small_, &r)) return BigInteger(r);
    return slow(Op::Add, a, b);
  }
  friend BigInteger operator-(const BigInteger& a, const BigInteger& b) {
    int64_t r;
    if (!a.big_ && !b.big_ && !__builtin_sub_overflow(a.small_, b.small_, &r)) return BigInteger(r);
    return slow(Op::Sub, a, b);
  }
  friend BigInteger operator*(const BigInteger& a, const BigInteger& b) {
    int64_t r;
    if (!a.big_ && !b.big_ && !__builtin_mul_overflow(a.small_, b.small_, &r)) return BigInteger(r);
    return slow(Op::Mul, a, b);
  }
  friend BigInteger operator/(const BigInteger& a, const BigInteger& b) {
    if (!a.big_ && !b.big_ && b.small_ != 0 && !(b.small_ == -1 && a.small_ == INT64_MIN))
      return BigInteger(a.small_ / b.small_);
    return slow(Op::Div, a, b);
  }
  friend BigInteger operator%(const BigInteger& a, const BigInteger& b) {
    if (!a.big_ && !b.big_ && b.small_ != 0) return BigInteger(b.small_ == -1 ? 0 : a.small_ % b.small_);
    return slow(Op::Mod, a, b);
  }
  // A temporary left side is worked on in place and handed on.
  friend BigInteger operator+(BigInteger&& a, const BigInteger& b) { return std::move(a += b); }
  friend BigInteger operator-(BigInteger&& a, const BigInteger& b) { return std::move(a -= b); }
  friend BigInteger operator*(BigInteger&& a, const BigInteger& b) { return std::move(a *= b); }
  friend BigInteger operator/(BigInteger&& a, const BigInteger& b) { return std::move(a /= b); }
  friend BigInteger operator%(BigInteger&& a, const BigInteger& b) { return std::move(a %= b); }
  BigInteger operator-() const {
    if (!big_ && small_ != INT64_MIN) return BigInteger(-small_);
    return slow(Op::Sub, BigInteger(), *this);
  }
  BigInteger operator+() const { return *this; }

  BigInteger& operator+=(const BigInteger& b) {
    int64_t r;
    if (!big_ && !b.big_ && !__builtin_add_overflow(small_, b.small_, &r)) [[likely]] {
      small_ = r;
      return *this;
    }
    return compoundSlow(Op::Add, b);
  }
  BigInteger& operator-=(const BigInteger& b) {
    int64_t r;
    if (!big_ && !b.big_ && !__builtin_sub_overflow(small_, b.small_, &r)) [[likely]] {
      small_ = r;
      return *this;
    }
    return compoundSlow(Op::Sub, b);
  }
  BigInteger& operator*=(const BigInteger& b) {
    int64_t r;
    if (!big_ && !b.big_ && !__builtin_mul_overflow(small_, b.small_, &r)) [[likely]] {
      small_ = r;
      return *this;
    }
    return compoundSlow(Op::Mul, b);
  }
  BigInteger& operator/=(const BigInteger& b) {
    if (!big_ && !b.big_ && b.small_ != 0 && !(b.small_ == -1 && small_ == INT64_MIN)) [[likely]] {
      small_ /= b.small_;
      return *this;
    }
    return compoundSlow(Op::Div, b);
  }
  BigInteger& operator%=(const BigInteger& b) {
    if (!big_ && !b.big_ && b.small_ != 0) [[likely]] {
      small_ = b.small_ == -1 ? 0 : small_ % b.small_;
      return *this;
    }
    return compoundSlow(Op::Mod, b);
  }
  BigInteger& operator++() { return *this += 1; }
  BigInteger& operator--() { return *this -= 1; }
  BigInteger operator++(int) {
    BigInteger old = *this;
    *this += 1;
    return old;
  }
  BigInteger operator--(int) {
    BigInteger old = *this;
    *this -= 1;
    return old;
  }

  // ---- comparison ----
  friend bool operator==(const BigInteger& a, const BigInteger& b) noexcept {
    if (!a.big_ && !b.big_) return a.small_ == b.small_;
    if (!a.big_ || !b.big_) return false;
    return compareSlow(a, b) == 0;
  }
  friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) noexcept {
    if (!a.big_ && !b.big_) return a.small_ <=> b.small_;
    return compareSlow(a, b) <=> 0;
  }

  // Against a plain whole number without building a second value (the common `hp > 0`).
  template <std::integral T>
  friend bool operator==(const BigInteger& a, T b) noexcept {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
      if (b > static_cast<T>(INT64_MAX)) return a == BigInteger(b);
    }
    return !a.big_ && a.small_ == static_cast<int64_t>(b);
  }
  template <std::integral T>
  friend std::strong_ordering operator<=>(const BigInteger& a, T b) noexcept {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
      if (b > static_cast<T>(INT64_MAX)) return a <=> BigInteger(b);
    }
    if (!a.big_) return a.small_ <=> static_cast<int64_t>(b);
    return a.sign() <=> 0;
  }

  friend std::ostream& operator<<(std::ostream& os, const BigInteger& v);

 private:
  enum class Op { Add, Sub, Mul, Div, Mod };
  static BigInteger slow(Op op, const BigInteger& a, const BigInteger& b);
  // Out of line and cold, so the inline fast paths stay small enough to keep in registers.
  [[gnu::cold]] BigInteger& compoundSlow(Op op, const BigInteger& b);
  static int compareSlow(const BigInteger& a, const BigInteger& b) noexcept;
  void setUnsigned(uint64_t v);
  void copyBig(const BigInteger& o);
  void freeBig() noexcept {
    if (big_) releaseBig();
  }
  void releaseBig() noexcept;
  int64_t saturated64() const noexcept;

  // Inline: the value in `small_`, `big_` null. Heap: `big_` is GMP's limb array and the bytes
  // of `small_` hold the rest of GMP's number header (its two int fields), so the object is
  // the mpz itself and a heap value costs one allocation.
  int64_t small_ = 0;
  void* big_ = nullptr;

  friend struct BigIntegerAccess;
};

}  // namespace qy

template <>
struct std::hash<qy::BigInteger> {
  std::size_t operator()(const qy::BigInteger& v) const noexcept { return v.hash(); }
};
