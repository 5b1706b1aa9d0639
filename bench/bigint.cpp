// Cost of BigInteger arithmetic on the values the battle and the idle rules use every frame:
// small numbers (hit points, damage, rewards well inside 64 bits) against plain int64, and the
// heap path once values pass 64 bits: single operations and the idle-economy loop, which
// bench/bigint_vs_node.sh compares with the same loop on break_infinity.js.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/CommonUtil.h"
#include "engine/BigInteger.h"

namespace {

using qy::BigInteger;

// One "hit": damage = attack * rate / 10000 - armour, clamped, subtracted from health.
template <class T>
T hit(const T& health, const T& attack, const T& armour) {
  T damage = attack * 12000 / 10000 - armour;
  if (damage < 1) damage = 1;
  T left = health - damage;
  return left < 0 ? T(0) : left;
}

void BM_Int64Hit(benchmark::State& state) {
  int64_t health = 1000000000, attack = 54321, armour = 1234;
  for (auto _ : state) {
    // Opaque inputs, so the compiler cannot fold the whole hit into a constant.
    benchmark::DoNotOptimize(attack);
    benchmark::DoNotOptimize(armour);
    health = hit<int64_t>(health, attack, armour);
    if (health == 0) health = 1000000000;
    benchmark::DoNotOptimize(health);
  }
}
BENCHMARK(BM_Int64Hit);

void BM_SmallBigIntegerHit(benchmark::State& state) {
  BigInteger health = 1000000000, attack = 54321, armour = 1234;
  for (auto _ : state) {
    benchmark::DoNotOptimize(attack);
    benchmark::DoNotOptimize(armour);
    health = hit<BigInteger>(health, attack, armour);
    if (health == 0) health = 1000000000;
    benchmark::DoNotOptimize(health);
  }
}
BENCHMARK(BM_SmallBigIntegerHit);

void BM_HugeBigIntegerHit(benchmark::State& state) {
  const BigInteger full = BigInteger::pow10(40);
  BigInteger health = full, attack = BigInteger::pow10(30) * 54321, armour = BigInteger::pow10(29);
  for (auto _ : state) {
    health = hit<BigInteger>(health, attack, armour);
    if (health == 0) health = full;
    benchmark::DoNotOptimize(health);
  }
}
BENCHMARK(BM_HugeBigIntegerHit);

void BM_SmallAddCompare(benchmark::State& state) {
  std::vector<BigInteger> values(1024);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int64_t>(i * 7919 % 100000);
  for (auto _ : state) {
    BigInteger sum;
    int above = 0;
    for (const BigInteger& v : values) {
      sum += v;
      above += v > 50000;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(above);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_SmallAddCompare);

void BM_Int64AddCompare(benchmark::State& state) {
  std::vector<int64_t> values(1024);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int64_t>(i * 7919 % 100000);
  for (auto _ : state) {
    int64_t sum = 0;
    int above = 0;
    for (int64_t v : values) {
      sum += v;
      above += v > 50000;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(above);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_Int64AddCompare);

void BM_EnhanceMultSmall(benchmark::State& state) {
  BigInteger v = 123456789;
  for (auto _ : state) benchmark::DoNotOptimize(qy::CommonUtil::EnhanceMult(v, 1.15f));
}
BENCHMARK(BM_EnhanceMultSmall);

void BM_CopySmall(benchmark::State& state) {
  BigInteger v = 987654321;
  for (auto _ : state) {
    BigInteger c = v;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_CopySmall);

void BM_FormatNumber(benchmark::State& state) {
  BigInteger v = BigInteger(123456789012345);
  for (auto _ : state) benchmark::DoNotOptimize(qy::CommonUtil::FormatNumber(v));
}
BENCHMARK(BM_FormatNumber);

// The same amount in the scientific notation a player can choose.
void BM_FormatNumberScientific(benchmark::State& state) {
  using N = qy::CommonUtil::NumberNotation;
  qy::CommonUtil::SetNumberNotation(N::Scientific, false);
  BigInteger v = BigInteger(123456789012345);
  for (auto _ : state) benchmark::DoNotOptimize(qy::CommonUtil::FormatNumber(v));
  qy::CommonUtil::SetNumberNotation(N::Units, false);
}
BENCHMARK(BM_FormatNumberScientific);

// ---- past 64 bits ----

void BM_HugeAddSmallInPlace(benchmark::State& state) {
  BigInteger v = BigInteger::pow10(30);
  int64_t step = 123456789;
  for (auto _ : state) {
    benchmark::DoNotOptimize(step);
    v += step;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_HugeAddSmallInPlace);

void BM_HugeAddHugeInPlace(benchmark::State& state) {
  BigInteger v = BigInteger::pow10(30);
  const BigInteger step = BigInteger::pow10(25) + 7;
  for (auto _ : state) {
    v += step;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_HugeAddHugeInPlace);

// Adding into a new value: the result needs storage of its own.
void BM_HugeAddNewValue(benchmark::State& state) {
  const BigInteger a = BigInteger::pow10(30), b = BigInteger::pow10(25) + 7;
  BigInteger r;
  for (auto _ : state) {
    r = a + b;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_HugeAddNewValue);

// A rate applied in place: times a small factor, then divided back (two operations a round).
void BM_HugeMulDivSmallInPlace(benchmark::State& state) {
  BigInteger v = BigInteger::pow10(30) + 12345;
  int64_t k = 10007;
  for (auto _ : state) {
    benchmark::DoNotOptimize(k);
    v *= k;
    v /= k;
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_HugeMulDivSmallInPlace);

// The same with sixteen divisors in turn, more than the kept reciprocals: most divisions work
// the reciprocal out anew.
void BM_HugeMulDivManyDivisors(benchmark::State& state) {
  const int64_t divisors[16] = {3,      7,      10,      100,      1000,     9973,     10000,    10007,
                                65537, 100000, 1000003, 10000019, 99999989, 12345678, 87654321, 999999937};
  BigInteger v = BigInteger::pow10(30) + 12345;
  unsigned i = 0;
  for (auto _ : state) {
    const int64_t k = divisors[i++ & 15];
    v *= k;
    v /= k;
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_HugeMulDivManyDivisors);

void BM_HugeMulNewValue(benchmark::State& state) {
  const BigInteger a = BigInteger::pow10(30) + 1, b = BigInteger::pow10(20) + 3;
  BigInteger r;
  for (auto _ : state) {
    r = a * b;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_HugeMulNewValue);

// Two values of the same length that differ only in the lowest limb: the longest comparison.
void BM_HugeCompare(benchmark::State& state) {
  const BigInteger a = BigInteger::pow10(30), b = BigInteger::pow10(30) + 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a < b);
    benchmark::DoNotOptimize(a == b);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_HugeCompare);

// One idle second of a late-game hero, in the shape of the per-second rules: two incomes
// scaled by attribute rates and paid in, a level-up when the experience reaches the need, an
// upgrade bought when the coin reaches its price. The numbers run from 10^30 to about 10^50
// (two and three limbs); the state starts over after 60 levels. bench/bigint_economy.js is the
// same loop on break_infinity.js, step for step.
struct Economy {
  BigInteger coin, exp, coinBase, expBase, price, need;
  int level = 0;
  int64_t levels = 0, upgrades = 0;

  Economy() { reset(); }
  void reset() {
    coin = 0;
    exp = 0;
    coinBase = BigInteger::pow10(30) * 3;
    expBase = BigInteger::pow10(30) * 7;
    price = BigInteger::pow10(32);
    need = BigInteger::pow10(33);
    level = 0;
  }
  void tick() {
    using qy::CommonUtil;
    coin += CommonUtil::EnhanceMult(coinBase, 1.35f);
    exp += CommonUtil::EnhanceMult(expBase, 1.2f);
    if (exp >= need) {
      exp -= need;
      need = CommonUtil::EnhanceMult(need, 1.15f);
      expBase = CommonUtil::EnhanceMult(expBase, 1.1f);
      ++levels;
      if (++level >= 60) reset();
    }
    if (coin >= price) {
      coin -= price;
      price = price * 3 / 2;
      coinBase = coinBase * 6 / 5;
      ++upgrades;
    }
  }
};

void BM_IdleEconomy(benchmark::State& state) {
  Economy e;
  for (auto _ : state) {
    e.tick();
    benchmark::DoNotOptimize(e);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["levels"] = benchmark::Counter(static_cast<double>(e.levels), benchmark::Counter::kAvgIterations);
  state.counters["upgrades"] = benchmark::Counter(static_cast<double>(e.upgrades), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleEconomy);

}  // namespace
