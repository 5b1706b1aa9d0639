#include "engine/BigInteger.h"

#include <gmp.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>

#include "engine/Log.h"

namespace qy {

namespace {

// A heap value keeps GMP's number header in the object itself: the two int fields (limbs
// allocated, signed limbs used) packed into `small_` and the limb pointer in `big_`. So a heap
// value costs one allocation (its limbs), and an operation reads and writes the stored number
// directly.
static_assert(sizeof(int) == sizeof(uint32_t), "GMP's two header ints must pack into 64 bits");
static_assert(sizeof(mp_limb_t) == sizeof(uint64_t), "GMP's limb must hold 64 bits");

// |v| without overflow (INT64_MIN gives 2^63).
uint64_t magnitude(int64_t v) {
  return v < 0 ? 0ULL - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// GMP's single-limb calls take a long. Where a long is narrower than a limb (the browser
// build's wasm32, whose GMP has 64-bit limbs all the same), a number of one limb built on the
// stack stands in for the 64-bit operand.
constexpr bool kLongHoldsLimb = sizeof(unsigned long) >= sizeof(mp_limb_t);
struct OneLimb {
  mp_limb_t limb;
  __mpz_struct z;
  OneLimb(uint64_t m, bool negative) : limb(m) {
    z._mp_alloc = 1;
    z._mp_size = m == 0 ? 0 : (negative ? -1 : 1);
    z._mp_d = &limb;
  }
  OneLimb(const OneLimb&) = delete;
  OneLimb& operator=(const OneLimb&) = delete;
};

void addMagnitude(mpz_ptr r, mpz_srcptr a, uint64_t m) {
  if constexpr (kLongHoldsLimb) {
    mpz_add_ui(r, a, static_cast<unsigned long>(m));
  } else {
    const OneLimb b(m, false);
    mpz_add(r, a, &b.z);
  }
}
void subMagnitude(mpz_ptr r, mpz_srcptr a, uint64_t m) {
  if constexpr (kLongHoldsLimb) {
    mpz_sub_ui(r, a, static_cast<unsigned long>(m));
  } else {
    const OneLimb b(m, false);
    mpz_sub(r, a, &b.z);
  }
}
void mulInt64(mpz_ptr r, mpz_srcptr a, int64_t v) {
  if constexpr (kLongHoldsLimb) {
    mpz_mul_si(r, a, static_cast<long>(v));
  } else {
    const OneLimb b(magnitude(v), v < 0);
    mpz_mul(r, a, &b.z);
  }
}
void setUint64(mpz_ptr r, uint64_t v) {
  if constexpr (kLongHoldsLimb) {
    mpz_set_ui(r, static_cast<unsigned long>(v));
  } else {
    const OneLimb b(v, false);
    mpz_set(r, &b.z);
  }
}
// Whether z lies in the int64 range, and its value when it does (from its one limb).
bool fitsInt64(mpz_srcptr z) {
  if (z->_mp_size == 0) return true;
  if (z->_mp_size == 1) return z->_mp_d[0] <= static_cast<mp_limb_t>(INT64_MAX);
  if (z->_mp_size == -1) return z->_mp_d[0] <= static_cast<mp_limb_t>(INT64_MAX) + 1;
  return false;
}
int64_t int64Of(mpz_srcptr z) {
  if (z->_mp_size == 0) return 0;
  const uint64_t m = z->_mp_d[0];
  return z->_mp_size > 0 ? static_cast<int64_t>(m) : static_cast<int64_t>(0ULL - m);
}

// A GMP number that cleans up after itself unless its value is handed over.
struct Mpz {
  __mpz_struct v;
  Mpz() { mpz_init(&v); }
  ~Mpz() {
    if (v._mp_d) mpz_clear(&v);
  }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
};

// Division by one limb through the divisor's reciprocal (Moeller and Granlund, "Improved
// division by invariant integers", 2011): two multiplications a limb instead of a hardware
// division. GMP's own call works its reciprocal out anew each time, which for the two or three
// limbs of a game value cost more than the division itself. Ours takes one hardware division,
// slow on many processors, and the game divides by the same few numbers (100000 for every
// rate, 10^4 and 10^8 for the display), so the last few are kept.
class LimbDivisor {
 public:
  // The remainder of u[0..n) / divisor; the quotient goes to q[0..n) unless q is null. q may be
  // u itself.
  mp_limb_t divide(mp_ptr q, mp_srcptr u, mp_size_t n) const {
    mp_limb_t r = 0;
    if (shift_ == 0) {
      for (mp_size_t i = n; i-- > 0;) {
        const mp_limb_t qi = step(r, u[i]);
        if (q) q[i] = qi;
      }
      return r;
    }
    // Works on u * 2^shift, whose remainder is the true one times 2^shift. Each limb of u is
    // read before the quotient limb that may overwrite it is written.
    mp_limb_t hi = u[n - 1];
    r = hi >> (64 - shift_);
    for (mp_size_t i = n - 1; i > 0; --i) {
      const mp_limb_t lo = u[i - 1];
      const mp_limb_t qi = step(r, (hi << shift_) | (lo >> (64 - shift_)));
      if (q) q[i] = qi;
      hi = lo;
    }
    const mp_limb_t q0 = step(r, hi << shift_);
    if (q) q[0] = q0;
    return r >> shift_;
  }

  // The divisor's entry among the kept ones, worked out when it is not there.
  static const LimbDivisor& of(mp_limb_t divisor) {
    thread_local LimbDivisor kept[4];
    LimbDivisor& slot = kept[(divisor * 0x9e3779b97f4a7c15ULL) >> 62];
    if (slot.divisor_ != divisor) slot.set(divisor);
    return slot;
  }

 private:
  using Wide = unsigned __int128;

  void set(mp_limb_t divisor) {
    divisor_ = divisor;
    shift_ = __builtin_clzll(divisor);
    norm_ = divisor << shift_;
    // floor((2^128 - 1) / norm) - 2^64, which is (~norm * 2^64 + 2^64 - 1) / norm.
    inverse_ = static_cast<mp_limb_t>(((static_cast<Wide>(~norm_) << 64) | ~mp_limb_t{0}) / norm_);
  }
  // (u1 * 2^64 + u0) / norm for u1 < norm: gives the quotient limb and leaves the remainder
  // in u1.
  mp_limb_t step(mp_limb_t& u1, mp_limb_t u0) const {
    const Wide p = static_cast<Wide>(inverse_) * u1 + ((static_cast<Wide>(u1) << 64) | u0);
    mp_limb_t q = static_cast<mp_limb_t>(p >> 64) + 1;
    mp_limb_t r = u0 - q * norm_;
    if (r > static_cast<mp_limb_t>(p)) {
      --q;
      r += norm_;
    }
    if (r >= norm_) [[unlikely]] {
      ++q;
      r -= norm_;
    }
    u1 = r;
    return q;
  }

  mp_limb_t divisor_ = 0;  // 0: an empty slot
  mp_limb_t norm_ = 0;
  mp_limb_t inverse_ = 0;
  int shift_ = 0;
};

// r = a / m truncated toward zero, negated when `negate`; r may be a.
void quotientByLimb(mpz_ptr r, mpz_srcptr a, mp_limb_t m, bool negate) {
  const mp_size_t n = static_cast<mp_size_t>(mpz_size(a));
  const bool negative = (mpz_sgn(a) < 0) != negate;
  if (n == 0) {
    mpz_set_ui(r, 0);
    return;
  }
  // The limbs are reached directly, as everywhere in this file; a new result is sized first.
  const mp_srcptr u = a->_mp_d;
  const mp_ptr q = r == a ? r->_mp_d : mpz_limbs_write(r, n);
  LimbDivisor::of(m).divide(q, u, n);
  const mp_size_t used = q[n - 1] == 0 ? n - 1 : n;  // the quotient is at most one limb shorter
  r->_mp_size = static_cast<int>(negative ? -used : used);
}

// r = a % m with the sign of a; r may be a.
void remainderByLimb(mpz_ptr r, mpz_srcptr a, mp_limb_t m) {
  const mp_size_t n = static_cast<mp_size_t>(mpz_size(a));
  const bool negative = mpz_sgn(a) < 0;
  const mp_limb_t rest = n == 0 ? 0 : LimbDivisor::of(m).divide(nullptr, a->_mp_d, n);
  setUint64(r, rest);
  if (negative) mpz_neg(r, r);
}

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
  // The stored GMP number of a heap value (a copy of its header, sharing the limbs).
  static __mpz_struct number(const BigInteger& a) noexcept {
    const auto bits = static_cast<uint64_t>(a.small_);
    __mpz_struct z;
    z._mp_alloc = static_cast<int>(static_cast<uint32_t>(bits));
    z._mp_size = static_cast<int>(static_cast<uint32_t>(bits >> 32));
    z._mp_d = static_cast<mp_ptr>(a.big_);
    return z;
  }
  // The reverse: `a` holds `z`. GMP has just written the two ints one by one; read as one 8-byte
  // load, they could not be forwarded from those stores and every operation would stall on
  // them, so each is read on its own (volatile keeps the compiler from merging the reads).
  static void hold(BigInteger& a, const __mpz_struct& z) noexcept {
    const volatile __mpz_struct& fresh = z;
    const auto alloc = static_cast<uint32_t>(fresh._mp_alloc);
    const auto size = static_cast<uint32_t>(fresh._mp_size);
    a.small_ = static_cast<int64_t>(static_cast<uint64_t>(alloc) | static_cast<uint64_t>(size) << 32);
    a.big_ = z._mp_d;
  }
  // A read-only GMP view of any value: the stored number, or one limb of `limb` for an inline
  // value (no allocation).
  static __mpz_struct view(const BigInteger& a, mp_limb_t& limb) noexcept {
    if (a.big_) return number(a);
    limb = magnitude(a.small_);
    __mpz_struct z;
    z._mp_alloc = 0;
    z._mp_size = (a.small_ > 0) - (a.small_ < 0);
    z._mp_d = &limb;
    return z;
  }
  // Stores `z` into `a` (which holds no heap number): inline when it fits, and then frees its
  // limbs; otherwise `a` takes the limbs over.
  static void store(BigInteger& a, __mpz_struct& z) noexcept {
    // Two limbs or more never fit; only a single limb needs the closer look.
    if (fitsInt64(&z)) {
      a.small_ = int64Of(&z);
      a.big_ = nullptr;
      mpz_clear(&z);
    } else {
      hold(a, z);
    }
    z._mp_d = nullptr;
  }
  static BigInteger take(Mpz& m) noexcept {
    BigInteger r;
    store(r, m.v);
    return r;
  }
  // Operation on a GMP number and an inline value, through GMP's single-limb calls.
  static void computeSmall(BigInteger::Op op, mpz_ptr r, mpz_srcptr a, int64_t b) {
    const uint64_t m = magnitude(b);
    switch (op) {
      case BigInteger::Op::Add: b >= 0 ? addMagnitude(r, a, m) : subMagnitude(r, a, m); break;
      case BigInteger::Op::Sub: b >= 0 ? subMagnitude(r, a, m) : addMagnitude(r, a, m); break;
      case BigInteger::Op::Mul: mulInt64(r, a, b); break;
      case BigInteger::Op::Div: quotientByLimb(r, a, m, b < 0); break;
      case BigInteger::Op::Mod: remainderByLimb(r, a, m); break;
    }
  }

  static void computeBig(BigInteger::Op op, mpz_ptr r, mpz_srcptr a, mpz_srcptr b) {
    switch (op) {
      case BigInteger::Op::Add: mpz_add(r, a, b); break;
      case BigInteger::Op::Sub: mpz_sub(r, a, b); break;
      case BigInteger::Op::Mul: mpz_mul(r, a, b); break;
      case BigInteger::Op::Div: mpz_tdiv_q(r, a, b); break;
      case BigInteger::Op::Mod: mpz_tdiv_r(r, a, b); break;
    }
  }
  // `r` = a op b, with GMP's single-limb calls when `b` is inline. `r` may be `a` but not `b`'s
  // stored number (see compoundSlow).
  static void compute(BigInteger::Op op, mpz_ptr r, mpz_srcptr a, const BigInteger& b) {
    if (b.big_) {
      const __mpz_struct y = number(b);
      computeBig(op, r, a, &y);
    } else {
      computeSmall(op, r, a, b.small_);
    }
  }
};

namespace {

[[gnu::cold]] void logDivisionByZero(bool division, const BigInteger& a) {
  log::error(std::string("BigInteger: ") + (division ? "division" : "remainder") + " by zero of " + a.toString() +
             ", gives 0");
}

}  // namespace

BigInteger BigInteger::slow(Op op, const BigInteger& a, const BigInteger& b) {
  if ((op == Op::Div || op == Op::Mod) && b.isZero()) {
    logDivisionByZero(op == Op::Div, a);
    return BigInteger();
  }
  // Straight into the result's own number: the operands are read where they are stored.
  Mpz r;
  mp_limb_t limb;
  const __mpz_struct x = BigIntegerAccess::view(a, limb);
  BigIntegerAccess::compute(op, &r.v, &x, b);
  return BigIntegerAccess::take(r);
}

BigInteger& BigInteger::compoundSlow(Op op, const BigInteger& b) {
  if (!big_) return *this = slow(op, *this, b);  // an inline left side needs a new number anyway
  if ((op == Op::Div || op == Op::Mod) && b.isZero()) {
    logDivisionByZero(op == Op::Div, *this);
    return *this = BigInteger();
  }
  // In place on the stored number; GMP allows the result to be an operand.
  __mpz_struct z = BigIntegerAccess::number(*this);
  if (&b == this) {
    BigIntegerAccess::computeBig(op, &z, &z, &z);
  } else {
    BigIntegerAccess::compute(op, &z, &z, b);
  }
  big_ = nullptr;
  BigIntegerAccess::store(*this, z);
  return *this;
}

int BigInteger::compareSlow(const BigInteger& a, const BigInteger& b) noexcept {
  if (a.big_ && b.big_) {
    // The signed limb counts order values of different lengths; equal lengths compare their
    // limbs from the top, the order reversed for negative values.
    const __mpz_struct x = BigIntegerAccess::number(a), y = BigIntegerAccess::number(b);
    if (x._mp_size != y._mp_size) return x._mp_size < y._mp_size ? -1 : 1;
    const int order = x._mp_size < 0 ? -1 : 1;
    for (int i = (x._mp_size < 0 ? -x._mp_size : x._mp_size); i-- > 0;) {
      if (x._mp_d[i] != y._mp_d[i]) return x._mp_d[i] < y._mp_d[i] ? -order : order;
    }
    return 0;
  }
  // Exactly one is on the heap, so its magnitude is beyond every inline value.
  if (a.big_) return a.sign();
  return -b.sign();
}

void BigInteger::setUnsigned(uint64_t v) {
  freeBig();
  Mpz m;
  setUint64(&m.v, v);
  BigIntegerAccess::store(*this, m.v);
}

void BigInteger::copyBig(const BigInteger& o) {
  const __mpz_struct from = BigIntegerAccess::number(o);
  __mpz_struct z;
  if (big_) {
    z = BigIntegerAccess::number(*this);
    mpz_set(&z, &from);  // reuses the limbs already held
  } else {
    mpz_init_set(&z, &from);
  }
  BigIntegerAccess::hold(*this, z);
}

void BigInteger::releaseBig() noexcept {
  __mpz_struct z = BigIntegerAccess::number(*this);
  mpz_clear(&z);
  big_ = nullptr;
  small_ = 0;
}

int64_t BigInteger::saturated64() const noexcept { return sign() > 0 ? INT64_MAX : INT64_MIN; }

int BigInteger::sign() const noexcept {
  if (big_) {
    const __mpz_struct z = BigIntegerAccess::number(*this);
    return mpz_sgn(&z);
  }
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
  const __mpz_struct z = BigIntegerAccess::number(*this);
  const double mant = mpz_get_d_2exp(&exp, &z);
  return std::ldexp(mant, static_cast<int>(exp));
}

std::size_t BigInteger::hash() const noexcept {
  if (!big_) return std::hash<int64_t>{}(small_);
  const __mpz_struct z = BigIntegerAccess::number(*this);
  std::size_t h = static_cast<std::size_t>(mpz_sgn(&z));
  const std::size_t n = mpz_size(&z);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= std::hash<mp_limb_t>{}(mpz_getlimbn(&z, static_cast<mp_size_t>(i))) + 0x9e3779b97f4a7c15ULL +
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
  if (mpz_set_str(&v.v, digits.c_str(), 10) != 0) return std::nullopt;
  return BigIntegerAccess::take(v);
}

BigInteger BigInteger::fromDouble(double v) {
  // 2^63 is exact in double; everything in [-2^63, 2^63) fits inline, and the conversion
  // truncates toward zero by itself. NaN fails both comparisons.
  if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return BigInteger(static_cast<int64_t>(v));
  if (!std::isfinite(v)) return BigInteger();
  Mpz m;
  mpz_set_d(&m.v, v);  // truncates
  return BigIntegerAccess::take(m);
}

BigInteger BigInteger::pow10(int n) {
  if (n < 0) return BigInteger();
  if (n <= 18) return BigInteger(kPow10[n]);
  Mpz m;
  mpz_ui_pow_ui(&m.v, 10, static_cast<unsigned long>(n));
  return BigIntegerAccess::take(m);
}

std::string BigInteger::toString() const {
  if (!big_) return std::to_string(small_);
  const __mpz_struct z = BigIntegerAccess::number(*this);
  std::string s(mpz_sizeinbase(&z, 10) + 2, '\0');
  mpz_get_str(s.data(), 10, &z);
  s.resize(std::char_traits<char>::length(s.c_str()));
  return s;
}

namespace {
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `v` written backwards, two at a time, ending at `end`: at least `width` of
// them (leading zeros added); the start.
char* putDigits(char* end, uint64_t v, int width = 1) {
  char* at = end;
  while (v >= 100) {
    at -= 2;
    std::memcpy(at, kPairs + (v % 100) * 2, 2);
    v /= 100;
  }
  if (v >= 10) {
    at -= 2;
    std::memcpy(at, kPairs + v * 2, 2);
  } else {
    *--at = static_cast<char>('0' + v);
  }
  while (end - at < width) *--at = '0';
  return at;
}
}  // namespace

void BigInteger::appendDecimal(std::string& out) const {
  char buf[48];
  char* const end = buf + sizeof buf;
  if (!big_) {
    char* at = putDigits(end, magnitude(small_));
    if (small_ < 0) *--at = '-';
    out.append(at, static_cast<size_t>(end - at));
    return;
  }
  const __mpz_struct z = BigIntegerAccess::number(*this);
  const int limbs = z._mp_size < 0 ? -z._mp_size : z._mp_size;
  if (limbs <= 2) {
    // Up to 128 bits: cut into pieces of 19 digits by the machine's own division, the most
    // common heap values (counts past 2^63) without GMP's general conversion.
    constexpr uint64_t kPiece = 10000000000000000000ull;  // 10^19
    unsigned __int128 v = z._mp_d[0];
    if (limbs == 2) v |= static_cast<unsigned __int128>(z._mp_d[1]) << 64;
    char* at = end;
    while (v >= kPiece) {
      const unsigned __int128 q = v / kPiece;  // one division for quotient and remainder
      at = putDigits(at, static_cast<uint64_t>(v - q * kPiece), 19);
      v = q;
    }
    at = putDigits(at, static_cast<uint64_t>(v));
    if (z._mp_size < 0) *--at = '-';
    out.append(at, static_cast<size_t>(end - at));
    return;
  }
  const size_t old = out.size();
  out.resize(old + mpz_sizeinbase(&z, 10) + 2);
  mpz_get_str(out.data() + old, 10, &z);
  out.resize(old + std::strlen(out.data() + old));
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
