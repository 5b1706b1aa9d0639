#include "engine/BigInteger.h"

#include <gmp.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "engine/Log.h"

namespace qy {

namespace {

mpz_ptr mp(void* p) { return static_cast<mpz_ptr>(p); }

// A GMP number that cleans up after itself, for the intermediate values of the slow paths.
struct Mpz {
  mpz_t v;
  Mpz() { mpz_init(v); }
  ~Mpz() { mpz_clear(v); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
};

constexpr int64_t kPow10[] = {1,
                              10,
                              100,
                              1000,
                              10000,
                              100000,
                              1000000,
                              10000000,
                              100000000,
                              1000000000,
                              10000000000,
                              100000000000,
                              1000000000000,
                              10000000000000,
                              100000000000000,
                              1000000000000000,
                              10000000000000000,
                              100000000000000000,
                              1000000000000000000};

}  // namespace

// Reaches the private parts for the GMP glue below.
struct BigIntegerAccess {
  static void load(const BigInteger& a, mpz_ptr out) {
    if (a.big_) {
      mpz_set(out, mp(a.big_));
    } else {
      static_assert(sizeof(long) == sizeof(int64_t), "GMP's signed long must hold 64 bits");
      mpz_set_si(out, static_cast<long>(a.small_));
    }
  }
  // Takes over `v` (left holding 0): inline when it fits, on the heap otherwise.
  static BigInteger take(mpz_ptr v) {
    BigInteger r;
    if (mpz_fits_slong_p(v)) {
      r.small_ = mpz_get_si(v);
    } else {
      auto* p = new __mpz_struct;
      mpz_init(p);
      mpz_swap(p, v);
      r.big_ = p;
    }
    return r;
  }
  static mpz_srcptr big(const BigInteger& a) { return mp(a.big_); }
  static int64_t small(const BigInteger& a) { return a.small_; }
};

BigInteger BigInteger::slow(Op op, const BigInteger& a, const BigInteger& b) {
  if ((op == Op::Div || op == Op::Mod) && b.isZero()) {
    log::error(std::string("BigInteger: ") + (op == Op::Div ? "division" : "remainder") + " by zero of " +
               a.toString() + ", gives 0");
    return BigInteger();
  }
  Mpz x, y, r;
  BigIntegerAccess::load(a, x.v);
  BigIntegerAccess::load(b, y.v);
  switch (op) {
    case Op::Add: mpz_add(r.v, x.v, y.v); break;
    case Op::Sub: mpz_sub(r.v, x.v, y.v); break;
    case Op::Mul: mpz_mul(r.v, x.v, y.v); break;
    case Op::Div: mpz_tdiv_q(r.v, x.v, y.v); break;
    case Op::Mod: mpz_tdiv_r(r.v, x.v, y.v); break;
  }
  return BigIntegerAccess::take(r.v);
}

BigInteger& BigInteger::compoundSlow(Op op, const BigInteger& b) {
  *this = slow(op, *this, b);
  return *this;
}

int BigInteger::compareSlow(const BigInteger& a, const BigInteger& b) noexcept {
  if (a.big_ && b.big_) {
    const int c = mpz_cmp(mp(a.big_), mp(b.big_));
    return (c > 0) - (c < 0);
  }
  // Exactly one is on the heap, so its magnitude is beyond every inline value.
  if (a.big_) return mpz_sgn(mp(a.big_));
  return -mpz_sgn(mp(b.big_));
}

void BigInteger::setUnsigned(uint64_t v) {
  static_assert(sizeof(unsigned long) == sizeof(uint64_t));
  freeBig();
  auto* p = new __mpz_struct;
  mpz_init_set_ui(p, static_cast<unsigned long>(v));
  big_ = p;
  small_ = 0;
}

void BigInteger::copyBig(const BigInteger& o) {
  if (big_) {
    mpz_set(mp(big_), mp(o.big_));
  } else {
    auto* p = new __mpz_struct;
    mpz_init_set(p, mp(o.big_));
    big_ = p;
  }
  small_ = 0;
}

void BigInteger::releaseBig() noexcept {
  mpz_clear(mp(big_));
  delete mp(big_);
  big_ = nullptr;
}

int64_t BigInteger::saturated64() const noexcept { return mpz_sgn(mp(big_)) > 0 ? INT64_MAX : INT64_MIN; }

int BigInteger::sign() const noexcept {
  if (big_) return mpz_sgn(mp(big_));
  return (small_ > 0) - (small_ < 0);
}

int32_t BigInteger::toInt32() const noexcept {
  const int64_t v = toInt64();
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double BigInteger::toDouble() const noexcept {
  if (!big_) return static_cast<double>(small_);
  // mpz_get_d truncates and is undefined past the double range; build it from the leading
  // digits and the exponent instead.
  long exp = 0;
  const double mant = mpz_get_d_2exp(&exp, mp(big_));
  return std::ldexp(mant, static_cast<int>(exp));
}

std::size_t BigInteger::hash() const noexcept {
  if (!big_) return std::hash<int64_t>{}(small_);
  std::size_t h = static_cast<std::size_t>(mpz_sgn(mp(big_)));
  const std::size_t n = mpz_size(mp(big_));
  for (std::size_t i = 0; i < n; ++i) {
    h ^= std::hash<mp_limb_t>{}(mpz_getlimbn(mp(big_), static_cast<mp_size_t>(i))) + 0x9e3779b97f4a7c15ULL +
         (h << 6) + (h >> 2);
  }
  return h;
}

std::optional<BigInteger> BigInteger::parse(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  if (text.size() <= 18) {
    int64_t v = 0;
    for (char c : text) v = v * 10 + (c - '0');
    return BigInteger(negative ? -v : v);
  }
  std::string digits;
  digits.reserve(text.size() + 1);
  if (negative) digits.push_back('-');
  digits.append(text);
  Mpz v;
  if (mpz_set_str(v.v, digits.c_str(), 10) != 0) return std::nullopt;
  return BigIntegerAccess::take(v.v);
}

BigInteger BigInteger::fromDouble(double v) {
  if (!std::isfinite(v)) return BigInteger();
  v = std::trunc(v);
  // 2^63 is exact in double; everything strictly inside (-2^63, 2^63) fits inline.
  if (v > -9223372036854775808.0 && v < 9223372036854775808.0) return BigInteger(static_cast<int64_t>(v));
  Mpz m;
  mpz_set_d(m.v, v);
  return BigIntegerAccess::take(m.v);
}

BigInteger BigInteger::pow10(int n) {
  if (n < 0) return BigInteger();
  if (n <= 18) return BigInteger(kPow10[n]);
  Mpz m;
  mpz_ui_pow_ui(m.v, 10, static_cast<unsigned long>(n));
  return BigIntegerAccess::take(m.v);
}

std::string BigInteger::toString() const {
  if (!big_) return std::to_string(small_);
  std::string s(mpz_sizeinbase(mp(big_), 10) + 2, '\0');
  mpz_get_str(s.data(), 10, mp(big_));
  s.resize(std::char_traits<char>::length(s.c_str()));
  return s;
}

std::string BigInteger::toExponentString(int decimals) const {
  if (decimals < 0) decimals = 0;
  std::string digits = toString();
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  int exponent = static_cast<int>(digits.size()) - 1;
  const std::size_t keep = static_cast<std::size_t>(decimals) + 1;
  std::string mant = digits.substr(0, std::min(keep, digits.size()));
  if (digits.size() > keep && digits[keep] >= '5') {
    // Round half away from zero; a carry out of the first digit moves the exponent.
    int i = static_cast<int>(mant.size()) - 1;
    while (i >= 0 && mant[static_cast<std::size_t>(i)] == '9') mant[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++mant[static_cast<std::size_t>(i)];
    } else {
      mant.insert(mant.begin(), '1');
      mant.pop_back();
      ++exponent;
    }
  }
  mant.resize(keep, '0');
  if (isZero()) exponent = 0;
  std::string out;
  if (negative) out.push_back('-');
  out.push_back(mant[0]);
  if (decimals > 0) {
    out.push_back('.');
    out.append(mant, 1, std::string::npos);
  }
  out.push_back('e');
  out.push_back(exponent < 0 ? '-' : '+');
  std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
  if (e.size() < 3) e.insert(0, 3 - e.size(), '0');
  out += e;
  return out;
}

std::ostream& operator<<(std::ostream& os, const BigInteger& v) { return os << v.toString(); }

}  // namespace qy
