// Cost of BigInteger arithmetic on the values the battle and the idle rules use every frame:
// small numbers (hit points, damage, rewards well inside 64 bits) against plain int64, and the
// heap path once values pass 64 bits.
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

}  // namespace
