// The idle-economy loop of bench/bigint.cpp (BM_IdleEconomy) on break_infinity.js, step for
// step: the same incomes, rates, level-ups and upgrades, with each rate applied as the game's
// EnhanceMult does (times the rate in 1/100000, then divided by 100000). With "float-rate" a
// rate is instead one multiplication by the float, as a game built on break_infinity.js would
// write it (a different rule: it rounds where EnhanceMult truncates). Prints one JSON line:
// nanoseconds a tick and the levels and upgrades a tick, to check that the loops did the same
// work.
//
// Usage: node bigint_economy.js [seconds] [float-rate]   (break_infinity.js on NODE_PATH)
'use strict';
const Decimal = require('break_infinity.js');

// rate * 100000 in single precision, truncated: the factor EnhanceMult multiplies by.
const floatRate = process.argv[3] === 'float-rate';
const factor = (rate) => Math.trunc(Math.fround(Math.fround(rate) * 100000));
const k135 = factor(1.35), k12 = factor(1.2), k115 = factor(1.15), k11 = factor(1.1);
const enhanceMult = floatRate ? (v, k) => v.mul(k / 100000) : (v, k) => v.mul(k).div(100000);

class Economy {
  constructor() {
    this.levels = 0;
    this.upgrades = 0;
    this.reset();
  }
  reset() {
    this.coin = new Decimal(0);
    this.exp = new Decimal(0);
    this.coinBase = Decimal.pow10(30).mul(3);
    this.expBase = Decimal.pow10(30).mul(7);
    this.price = Decimal.pow10(32);
    this.need = Decimal.pow10(33);
    this.level = 0;
  }
  tick() {
    this.coin = this.coin.add(enhanceMult(this.coinBase, k135));
    this.exp = this.exp.add(enhanceMult(this.expBase, k12));
    if (this.exp.gte(this.need)) {
      this.exp = this.exp.sub(this.need);
      this.need = enhanceMult(this.need, k115);
      this.expBase = enhanceMult(this.expBase, k11);
      ++this.levels;
      if (++this.level >= 60) this.reset();
    }
    if (this.coin.gte(this.price)) {
      this.coin = this.coin.sub(this.price);
      this.price = this.price.mul(3).div(2);
      this.coinBase = this.coinBase.mul(6).div(5);
      ++this.upgrades;
    }
  }
}

const seconds = Number(process.argv[2] || 2);
const e = new Economy();
// Warm up so the JIT has compiled the loop before the clock runs.
for (let i = 0; i < 1e6; ++i) e.tick();
e.levels = 0;
e.upgrades = 0;
let ticks = 0;
const start = process.hrtime.bigint();
const budget = BigInt(Math.round(seconds * 1e9));
let elapsed = 0n;
while (elapsed < budget) {
  for (let i = 0; i < 100000; ++i) e.tick();
  ticks += 100000;
  elapsed = process.hrtime.bigint() - start;
}
console.log(JSON.stringify({
  ns_per_tick: Number(elapsed) / ticks,
  levels_per_tick: e.levels / ticks,
  upgrades_per_tick: e.upgrades / ticks,
}));
