#!/usr/bin/env bash
# Load test of the game server with wrk on loopback: rank reports and rank lists per second and
# their p50/p99 latency, on SQLite and on PostgreSQL (a throwaway cluster in a temporary folder),
# 1,000 accounts, then the rank-report throughput of 1, 2 and 4 server processes sharing one
# PostgreSQL. Bounded: each run lasts DURATION seconds (default 10).
#
#   bench/server_load.sh [DURATION]
#
# Builds qingyun-server in Release in build/bench. Nothing is left running afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${1:-10}
connections=${CONNECTIONS:-64}
threads=${THREADS:-4}
command -v wrk >/dev/null || scripts/setup
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQY_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc 2>/dev/null || echo 2)" --target qingyun-server >/dev/null
server=build/bench/qingyun-server
work=$(mktemp -d "${TMPDIR:-/tmp}/qingyun-load-XXXXXX")
pids=()
source scripts/pg-cluster
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  pids=()
  pg_cluster_stop
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a server on a free port and sets STARTED_PORT. Called in this shell, never in a
# command substitution, so that its pid is kept for stop_servers.
start_server() {
  local log="$work/server-$RANDOM.log"
  "$server" serve --port 0 --database "$1" --rate-address 0 --rate-account 0 --threads "${SERVER_THREADS:-$connections}" \
    >"$log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    if grep -q 'listening on' "$log"; then
      STARTED_PORT=$(grep -o '127.0.0.1:[0-9]*' "$log" | head -n 1 | cut -d: -f2)
      return 0
    fi
    sleep 0.05
  done
  echo "the server did not start:" >&2
  cat "$log" >&2
  return 1
}

stop_servers() {
  # What the servers logged about failed calls, when any failed.
  grep -h 'storage error\|\[E\]' "$work"/server-*.log 2>/dev/null | sed 's/^/  server: /' | sort | uniq -c | sort -rn | head -n 3 || true
  rm -f "$work"/server-*.log
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  pids=()
}

# The 1,000 accounts "load-0001" …: one device login each (the game's own request).
make_accounts() {
  python3 - "$1" <<'PY'
import base64, concurrent.futures, struct, sys, urllib.parse, urllib.request
port = sys.argv[1]
KEY_PREFIX = "41d9b7a0c3e85f2690d4a1c7b3e05f82"  # the game's default game_encrypto_key
def xxtea(data, key):
    words = list(struct.unpack("<%dI" % ((len(data) + 3) // 4), data + b"\0" * (-len(data) % 4))) + [len(data)]
    k = struct.unpack("<4I", (key + b"\0" * 16)[:16])
    n, z, s, d = len(words) - 1, words[-1], 0, 0x9E3779B9
    for _ in range(6 + 52 // (n + 1)):
        s = (s + d) & 0xFFFFFFFF
        e = (s >> 2) & 3
        for p in range(n + 1):
            y = words[(p + 1) % (n + 1)]
            mx = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((s ^ y) + (k[(p & 3) ^ e] ^ z))
            words[p] = (words[p] + mx) & 0xFFFFFFFF
            z = words[p]
    return base64.b64encode(struct.pack("<%dI" % len(words), *words)).decode()
def login(i):
    account = "load-%04d" % i
    q = urllib.parse.urlencode({"account": account, "passwd": xxtea(b"470258", (KEY_PREFIX + account).encode())})
    with urllib.request.urlopen("http://127.0.0.1:%s/gameapi/app/morvenda/account/user/login/?%s" % (port, q)) as r:
        return b'"status":0' in r.read()
with concurrent.futures.ThreadPoolExecutor(16) as pool:
    ok = sum(pool.map(login, range(1, 1001)))
if ok != 1000:
    sys.exit("only %d of 1000 logins succeeded" % ok)
PY
}

cat >"$work/report.lua" <<'LUA'
-- Rank reports of random accounts with random values, all 28 fields as the game sends them.
local zeros = "&kill_boss=0&devil_tower_level=0&advertise_count=0&is_init_job=0&vip_level=0&advertise_coin=0" ..
  "&magic_coin=0&lottery_item=0&artifact_upgrade_item=0&forver_item_1=0&forver_item_2=0&forver_item_3=0" ..
  "&forver_item_4=0&device_id=0"
request = function()
  local path = string.format("/gameapi/app/morvenda/api/statistic/rankreport/?account=load-%04d&level=%d" ..
    "&average_damage=%d%09d&max_damage=%d&kill_monster=%d&online_time=%d&offline_time=0&total_equip=%d" ..
    "&artifact_count=%d&coin=%d&diamond=%d&job=0&max_auto_map_level=1", math.random(1, 1000), math.random(1, 300),
    math.random(1, 999999), math.random(0, 999999999), math.random(0, 999999999), math.random(0, 99999),
    math.random(0, 99999), math.random(1, 500), math.random(1, 20), math.random(0, 999999999), math.random(0, 99999))
  return wrk.format("GET", path .. zeros)
end
LUA
cat >"$work/list.lua" <<'LUA'
request = function()
  return wrk.format("GET", string.format("/gameapi/app/morvenda/api/statistic/rankget/?account=load-%04d&type=1",
    math.random(1, 1000)))
end
LUA

# wrk against one port: "REQUESTS_PER_SECOND P50 P99 NON2XX".
measure() {
  local out
  out=$(wrk -t "$3" -c "$4" -d "${duration}s" --latency -s "$work/$2.lua" "http://127.0.0.1:$1/" 2>&1)
  local rps p50 p99 bad
  rps=$(awk '/^Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  bad=$(awk '/Non-2xx/ {print $NF}' <<<"$out")
  echo "$rps $p50 $p99 ${bad:-0}"
}

printf '%-10s %-12s %12s %10s %10s %8s\n' engine call "requests/s" p50 p99 errors
run_engine() {
  local name=$1 url=$2 port
  start_server "$url"
  port=$STARTED_PORT
  make_accounts "$port"
  measure "$port" report "$threads" "$connections" >"$work/r"
  measure "$port" list "$threads" "$connections" >"$work/l"
  read -r rps p50 p99 bad <"$work/r"
  printf '%-10s %-12s %12s %10s %10s %8s\n' "$name" "rank report" "$rps" "$p50" "$p99" "$bad"
  read -r rps p50 p99 bad <"$work/l"
  printf '%-10s %-12s %12s %10s %10s %8s\n' "$name" "rank list" "$rps" "$p50" "$p99" "$bad"
  stop_servers
}

run_engine sqlite "sqlite:$work/load.db"
pg_cluster_start || { echo "PostgreSQL could not start:" >&2; cat "$PG_CLUSTER_DIR/log" >&2; exit 1; }
pg_url=$PG_CLUSTER_URL
run_engine postgresql "$pg_url"

# The same PostgreSQL database (its accounts made above) behind 1, 2 and 4 server processes,
# each loaded by a wrk of its own; throughput summed, the worst p99 shown.
echo
printf '%-10s %12s %10s %8s\n' processes "reports/s" "worst p99" errors
for n in 1 2 4; do
  ports=()
  for _ in $(seq 1 "$n"); do
    start_server "$pg_url"
    ports+=("$STARTED_PORT")
  done
  loaders=()
  for i in "${!ports[@]}"; do
    measure "${ports[$i]}" report $(( (threads + n - 1) / n )) $(( connections / n )) >"$work/m$i" &
    loaders+=($!)
  done
  for p in "${loaders[@]}"; do wait "$p"; done
  total=0 worst=0 errors=0
  for i in "${!ports[@]}"; do
    read -r rps _p50 p99 bad <"$work/m$i"
    total=$(awk -v a="$total" -v b="$rps" 'BEGIN {printf "%.0f", a + b}')
    worst=$(awk -v a="$worst" -v b="$p99" 'function ms(x) { if (x ~ /us$/) return x / 1000; if (x ~ /ms$/) return x + 0; if (x ~ /s$/) return x * 1000; return x }
      BEGIN { print (ms(b) > ms(a) ? b : a) }')
    errors=$((errors + bad))
  done
  printf '%-10s %12s %10s %8s\n' "$n" "$total" "$worst" "$errors"
  stop_servers
done
