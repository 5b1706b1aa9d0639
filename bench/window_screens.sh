#!/usr/bin/env bash
# The window's cost on the game's own screens, as a player gets it: no settings and no
# renderer variables, under Xvfb (a machine without a GPU draws with Mesa's software OpenGL
# there). Runs `bench_render --window SECONDS --screen NAME` RUNS times for each screen and
# prints, per screen, the median share of a core, the median resident memory and the median
# first frame, with every run's figures beside them.
#
# Usage: bench/window_screens.sh [BUILD_DIR (build/bench)] [SECONDS (10)] [RUNS (5)] [SCREENS...]
# The screens default to: start lobby equip rank. RENDERER=software|gpu chooses the renderer
# instead of the game's own choice.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
seconds=${2:-10}
runs=${3:-5}
shift $(($# < 3 ? $# : 3))
screens=("$@")
[ ${#screens[@]} -gt 0 ] || screens=(start lobby equip rank)

if [ ! -x "$build/bench_render" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQY_TESTS=OFF >/dev/null
  cmake --build "$build" --target bench_render -j "${JOBS:-2}" >/dev/null
fi
command -v xvfb-run >/dev/null || { echo "window_screens: xvfb-run is missing (scripts/setup installs it)" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for screen in "${screens[@]}"; do
  cpus=() rss=() first=() renderer=""
  for ((i = 0; i < runs; i++)); do
    # No SDL_* variable reaches the game: it chooses its renderer as it would for a player.
    out=$(env -u SDL_RENDER_DRIVER -u SDL_VIDEODRIVER -u SDL_FRAMEBUFFER_ACCELERATION \
      xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench_render" --window "$seconds" --screen "$screen" \
      ${RENDERER:+--renderer "$RENDERER"} 2>/dev/null)
    line=$(grep "^game: " <<<"$out")
    cpus+=("$(sed -E 's/.*, ([0-9.]+) % of a core.*/\1/' <<<"$line")")
    rss+=("$(sed -E 's/.*resident ([0-9]+) MB.*/\1/' <<<"$line")")
    first+=("$(grep "^first frame" <<<"$out" | sed -E 's/first frame ([0-9]+) ms.*/\1/')")
    renderer=$(sed -E 's/^game: [a-z]+, (.*) renderer:.*/\1/' <<<"$line")
  done
  printf '%-6s %6s %% of a core, %4s MB resident, first frame %4s ms  (%s renderer; runs: %s %%; %s MB; %s ms)\n' \
    "$screen" "$(printf '%s\n' "${cpus[@]}" | median)" "$(printf '%s\n' "${rss[@]}" | median)" \
    "$(printf '%s\n' "${first[@]}" | median)" "$renderer" "${cpus[*]}" "${rss[*]}" "${first[*]}"
done
