#!/usr/bin/env bash
# The game server under load on loopback; the figures of deploy/CAPACITY.md come from here.
#
#  1. wrk: rank reports and rank lists a second with their p50/p99, 1,000 logged-in accounts,
#     on SQLite and on PostgreSQL (a throwaway cluster in a temporary folder).
#  2. players: PLAYERS simulated players (bench/players, default 10,000) at the game's cadence,
#     each on a kept-alive connection of its own: a login, then the server time every 30 s and
#     a rank report every 30 s. Against 1, 2 and 4 server processes on one PostgreSQL, each
#     client address keeping to one process as deploy/haproxy.cfg's `balance source` does (the
#     proxy itself is left out: 10,000 players through it need 20,000 descriptors, this
#     machine's hard limit; tests/server/ProcessesTest.cpp runs the processes behind it), with
#     PostgreSQL durable (fsync and synchronous_commit on, its defaults) and fast (both off: an
#     acknowledged write can be lost in a crash, so those figures are not durable ones).
#
#   bench/server_load.sh [DURATION]     wrk seconds a run (default 10)
#   PLAYERS=10000 SECONDS_RUN=300 RAMP=200 PROCESSES="1 2 4" MODES="durable fast" SKIP_WRK=1
#
# Builds qingyun-server and the simulator in Release in build/bench. Nothing is left running.
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${1:-10}
connections=${CONNECTIONS:-64}
threads=${THREADS:-4}
players=${PLAYERS:-10000}
seconds=${SECONDS_RUN:-300}
ramp=${RAMP:-200}
command -v wrk >/dev/null || scripts/setup
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQY_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc 2>/dev/null || echo 2)" --target qingyun-server qy_players >/dev/null
server=build/bench/qingyun-server
simulator=build/bench/qy_players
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
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

# Starts a server on a free port and sets STARTED_PORT. Called in this shell, never in a
# command substitution, so that its pid is kept for stop_servers.
start_server() {
  local url=$1
  shift
  local log="$work/server-$RANDOM.log"
  "$server" serve --port 0 --database "$url" "$@" >"$log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 200); do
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
  grep -h 'storage error\|\[E\]\| 503 ' "$work"/server-*.log 2>/dev/null | sed 's/^/  server: /' | sort | uniq -c | sort -rn | head -n 3 || true
  rm -f "$work"/server-*.log
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  pids=()
}

# 1,000 logged-in accounts "load-0001" …: their session tokens as a Lua table in $work/tokens.lua.
make_accounts() {
  python3 - "$1" "$work/tokens.lua" <<'PY'
import base64, concurrent.futures, json, struct, sys, urllib.parse, urllib.request
port, out = sys.argv[1], sys.argv[2]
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
        return json.loads(r.read())["data"]["token"]
with concurrent.futures.ThreadPoolExecutor(8) as pool:
    tokens = list(pool.map(login, range(1, 1001)))
with open(out, "w") as f:
    f.write("tokens = {" + ",".join('"%s"' % t for t in tokens) + "}\n")
PY
}

cat >"$work/report.lua" <<'LUA'
-- Rank reports of random accounts with random values, all 28 fields as the game sends them.
dofile(os.getenv("TOKENS"))
local zeros = "&kill_boss=0&devil_tower_level=0&advertise_count=0&is_init_job=0&vip_level=0&advertise_coin=0" ..
  "&magic_coin=0&lottery_item=0&artifact_upgrade_item=0&forver_item_1=0&forver_item_2=0&forver_item_3=0" ..
  "&forver_item_4=0&device_id=0"
request = function()
  local path = string.format("/gameapi/app/morvenda/api/statistic/rankreport/?token=%s&level=%d" ..
    "&average_damage=%d%09d&max_damage=%d&kill_monster=%d&online_time=%d&offline_time=0&total_equip=%d" ..
    "&artifact_count=%d&coin=%d&diamond=%d&job=0&max_auto_map_level=1", tokens[math.random(1, 1000)], math.random(1, 300),
    math.random(1, 999999), math.random(0, 999999999), math.random(0, 999999999), math.random(0, 99999),
    math.random(0, 99999), math.random(1, 500), math.random(1, 20), math.random(0, 999999999), math.random(0, 99999))
  return wrk.format("GET", path .. zeros)
end
LUA
cat >"$work/list.lua" <<'LUA'
dofile(os.getenv("TOKENS"))
request = function()
  return wrk.format("GET", string.format("/gameapi/app/morvenda/api/statistic/rankget/?token=%s&type=1",
    tokens[math.random(1, 1000)]))
end
LUA

# wrk against one port: "REQUESTS_PER_SECOND P50 P99 NON2XX".
measure() {
  local out
  out=$(TOKENS="$work/tokens.lua" wrk -t "$3" -c "$4" -d "${duration}s" --latency -s "$work/$2.lua" "http://127.0.0.1:$1/" 2>&1)
  local rps p50 p99 bad
  rps=$(awk '/^Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  bad=$(awk '/Non-2xx/ {print $NF}' <<<"$out")
  echo "$rps $p50 $p99 ${bad:-0}"
}

new_database() {
  local name="load_$RANDOM$RANDOM"
  psql -q -h "$PG_CLUSTER_DIR" -p 5432 -U qingyun -d postgres -c "CREATE DATABASE $name" >/dev/null
  echo "postgresql://qingyun@/$name?host=$PG_CLUSTER_DIR&port=5432"
}

run_wrk() {
  local name=$1 url=$2 port
  start_server "$url" --rate-address 0 --rate-account 0 --per-address 0
  port=$STARTED_PORT
  make_accounts "$port"
  measure "$port" report "$threads" "$connections" >"$work/r"
  measure "$port" list "$threads" "$connections" >"$work/l"
  read -r rps p50 p99 bad <"$work/r"
  printf '%-18s %-12s %12s %10s %10s %8s\n' "$name" "rank report" "$rps" "$p50" "$p99" "$bad"
  read -r rps p50 p99 bad <"$work/l"
  printf '%-18s %-12s %12s %10s %10s %8s\n' "$name" "rank list" "$rps" "$p50" "$p99" "$bad"
  stop_servers
}

# The players against N processes on a fresh database of the running cluster.
run_players() {
  local mode=$1 n=$2 url port ports=()
  url=$(new_database)
  for _ in $(seq 1 "$n"); do
    start_server "$url" --trusted-proxy 127.0.0.1
    ports+=("$STARTED_PORT")
  done
  port=$(IFS=,; echo "${ports[*]}")
  local out
  out=$("$simulator" --port "$port" --players "$players" --seconds "$seconds" --ramp "$ramp" 2>"$work/sim.err" || true)
  local failures p50 p99 max rate logins later
  failures=$(awk '/^players/ {print $12}' <<<"$out")
  read -r rate p50 p99 max < <(awk '/^steady_calls/ {print $4, $6, $10, $12}' <<<"$out")
  logins=$(awk '/^logins/ {print $4 "/" $6}' <<<"$out")
  later=$(awk '/^logins/ {print $10}' <<<"$out")
  printf '%-8s %9s %9s %11s %9s %9s %9s %9s %14s %8s\n' "$mode" "$n" "$players" "$rate" "$failures" "$p50" "$p99" "$max" "$logins" "$later"
  head -n 3 "$work/sim.err" | sed 's/^/  simulator: /'
  stop_servers
}

if [ "${SKIP_WRK:-0}" != 1 ]; then
  printf '%-18s %-12s %12s %10s %10s %8s\n' engine call "requests/s" p50 p99 errors
  run_wrk sqlite "sqlite:$work/load.db"
  for mode in fast durable; do
    if [ "$mode" = durable ]; then export PG_CLUSTER_DURABLE=1; else export PG_CLUSTER_DURABLE=0; fi
    pg_cluster_start || { echo "PostgreSQL could not start:" >&2; cat "$PG_CLUSTER_DIR/log" >&2; exit 1; }
    trap cleanup EXIT
    run_wrk "postgresql-$mode" "$PG_CLUSTER_URL"
    pg_cluster_stop
  done
  echo
fi

printf '%-8s %9s %9s %11s %9s %9s %9s %9s %14s %8s\n' postgres processes players "calls/s" failures "p50 ms" "p99 ms" "max ms" "login p50/p99" "503s"
for mode in ${MODES:-durable fast}; do
  if [ "$mode" = durable ]; then export PG_CLUSTER_DURABLE=1; else export PG_CLUSTER_DURABLE=0; fi
  pg_cluster_start || { echo "PostgreSQL could not start:" >&2; cat "$PG_CLUSTER_DIR/log" >&2; exit 1; }
  trap cleanup EXIT
  for n in ${PROCESSES:-1 2 4}; do run_players "$mode" "$n"; done
  pg_cluster_stop
done
