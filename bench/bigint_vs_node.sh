#!/usr/bin/env bash
# The idle-economy loop of bench_bigint (BM_IdleEconomy, exact big integers over GMP) against
# the same loop on break_infinity.js in node (bench/bigint_economy.js). Installs what it needs:
# node and npm from Debian's packages when they are missing, break_infinity.js under
# build/bench/node. Builds the Release benchmark, runs each side for the given seconds and
# prints nanoseconds a tick and how many times faster the C++ loop is.
#
# Usage: bench/bigint_vs_node.sh [seconds a side, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3}

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -q
  "${SUDO[@]}" apt-get install -y -q nodejs npm
fi
modules=build/bench/node
if [ ! -f "$modules/node_modules/break_infinity.js/package.json" ]; then
  mkdir -p "$modules"
  npm install --prefix "$modules" --no-save --no-audit --no-fund --loglevel=error break_infinity.js@2.2.0
fi

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQY_TESTS=OFF >/dev/null
cmake --build build/bench --target bench_bigint -j "${JOBS:-2}" >/dev/null

cpp=$(build/bench/bench_bigint --benchmark_filter='^BM_IdleEconomy$' --benchmark_min_time="$seconds" \
  --benchmark_format=json 2>/dev/null)
exact=$(NODE_PATH="$modules/node_modules" node bench/bigint_economy.js "$seconds")
float=$(NODE_PATH="$modules/node_modules" node bench/bigint_economy.js "$seconds" float-rate)

CPP="$cpp" EXACT="$exact" FLOAT="$float" node -e '
const b = JSON.parse(process.env.CPP).benchmarks[0];
const cpp = {ns_per_tick: b.real_time, levels_per_tick: b.levels, upgrades_per_tick: b.upgrades};
const rows = [["C++ BigInteger (GMP)", cpp],
              ["node break_infinity.js, same steps", JSON.parse(process.env.EXACT)],
              ["node break_infinity.js, float rates", JSON.parse(process.env.FLOAT)]];
console.log("idle-economy loop: ns a tick, levels and upgrades a tick (the same work on each side)");
for (const [name, r] of rows) {
  console.log(`  ${name.padEnd(38)} ${r.ns_per_tick.toFixed(1).padStart(8)} ns` +
              `  ${r.levels_per_tick.toExponential(4)}  ${r.upgrades_per_tick.toExponential(4)}`);
}
for (const [name, r] of rows.slice(1))
  console.log(`C++ against ${name}: ${(r.ns_per_tick / cpp.ns_per_tick).toFixed(2)}x faster`);
'
