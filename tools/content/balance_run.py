#!/usr/bin/env python3
"""The balance run: builds the greedy bot (Release), lets it play the real game for a number of
game days with each of a few seeds at once, draws level, battle point, map reached, tower
floor, coin and the nights over time for every seed in one figure with the pacing goals as
bands, and writes the result into the "Balance run" section of tools/README.md.

    python3 tools/content/balance_run.py [days] [--seeds N]

Writes tools/content/out/balance_run.tsv (one line a sample, the seed first),
balance_nights.tsv (one line a night of 12 hours away) and balance_run.png; needs gnuplot
(scripts/setup installs it).
"""
import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
import time

import common
import levels as L

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = ROOT / "build" / "bench"
OUT = ROOT / "tools" / "content" / "out"
README = ROOT / "tools" / "README.md"
BEGIN, END = "<!-- balance run: begin -->", "<!-- balance run: end -->"

# When each realm group should open: (first day, last day) of its window. The first days are
# the pacing goals; a window ends where the next realm may open.
REALM_WINDOWS = {2: (0.25, 1), 3: (1, 7), 4: (1, 7), 5: (10, 21), 6: (21, 45), 7: (45, 90), 8: (75, 105)}
REALM_AIMS = {2: "day 1, not before 6 h", 3: "week 1", 4: "week 1", 5: "not before day 10",
              6: "not before day 21", 7: "not before day 45", 8: "around day 90"}
LAST_MAP_DAY, TOWER_DAY = 60, 45
NIGHT_BAND, NIGHT_MAX = (2, 3), 5
# The columns of balance_run.tsv: the seed, then the bot's samples.
SAMPLE_COLUMNS = ["seed", "days", "level", "group", "battle_point", "coin", "map_index", "tower"]
SEED_COLOURS = ["#1b6e5a", "#c0392b", "#2f5597", "#b7791f", "#6c3483"]

PLOT = """
set terminal pngcairo size 1500,1000 font "sans,10"
set output '{png}'
set multiplot layout 2,3 title 'Greedy bot, {days} game days, seeds 1 to {seeds} (bands: the pacing goals)'
set xrange [0:{days}]
set xlabel 'days since the first start'
set grid
set key right bottom
set style fill transparent solid 0.25 noborder
{lines}
"""


def run_bot(days, seed, folder):
    """Starts one bot; returns (process, its output files)."""
    files = {k: folder / f"{k}_{seed}.tsv" for k in ("samples", "nights", "summary")}
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    cmd = [str(BUILD / "qy_bot"), "--days", str(days), "--seed", str(seed)]
    for k, f in files.items():
        cmd += [f"--{k}", str(f)]
    out = open(folder / f"report_{seed}.md", "w", encoding="utf-8")
    return subprocess.Popen(cmd, env=env, stdout=out, stderr=subprocess.DEVNULL), files, out


def wait_all(runs):
    """Waits for every bot; returns the CPU seconds each used (user + system)."""
    cpu = {}
    for seed, (proc, _files, out) in runs.items():
        _pid, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        out.close()
        cpu[seed] = usage.ru_utime + usage.ru_stime
        if proc.returncode != 0:
            raise SystemExit(f"balance run: the bot with seed {seed} failed ({proc.returncode})")
    return cpu


def read_summary(path):
    s = {"realm": {}, "map": {}, "tower": {}, "windfall": {}}
    for line in path.read_text(encoding="utf-8").splitlines():
        f = line.split("\t")
        if f[0] == "realm":
            s["realm"][int(f[1])] = (f[2], None if f[3] == "-" else float(f[3]))
        elif f[0] in ("map", "tower"):
            s[f[0]][int(f[1])] = float(f[2])
        elif f[0] == "windfall":
            s["windfall"][f[1]] = (float(f[2]), float(f[3]))
        elif f[0].startswith("night_"):
            s[f[0]] = tuple(float(x) for x in f[1:])
        else:
            s[f[0]] = f[1]
    return s


def when(days):
    if days is None:
        return "not reached"
    seconds = days * 86400
    if seconds < 3600:
        return f"{seconds / 60:.0f} min"
    if seconds < 86400:
        return f"{seconds / 3600:.1f} h"
    return f"day {days:.1f}"


def last_map_index():
    """The map index of the last map cleared: its offset plus its levels and the boss level above them."""
    import json
    maps = json.loads((common.CONFIG_DIR / "MstMapConfig.json").read_text(encoding="utf-8"))
    return maps[-1]["total_level"] + maps[-1]["level_range"] + 1


def realm_first_levels():
    """Realm group -> the first level in it, from the level tables' own generator."""
    first = {}
    for level, group, _name in L.realm_of_levels(common.load_progression()):
        first.setdefault(group, level)
    return first


def plot(days, seeds, tsv, nights, summaries, png):
    first = realm_first_levels()
    floors = int(summaries[1]["floors"])
    map_levels = last_map_index()
    rects, n = [], 1
    def rect(x0, y0, x1, y1, colour):
        nonlocal n
        rects.append(f"set object {n} rect from {x0},{y0} to {x1},{y1} fc rgb '{colour}' fs transparent solid 0.25 noborder behind")
        n += 1
    def clear():
        return "unset object" if rects else ""

    def series(name):
        col = SAMPLE_COLUMNS.index(name) + 1
        parts = [f"'{tsv}' using 2:{col} index {s - 1} with lines lw 1.6 lc rgb '{SEED_COLOURS[(s - 1) % 5]}' "
                 f"title 'seed {s}'" for s in range(1, seeds + 1)]
        return "plot " + ", \\\n     ".join(parts)

    panels = []
    # Level, with a band for each realm's window at its first level.
    rects.clear()
    names = common.load_progression()["realms"]["names"]
    labels = []
    for group, (lo, hi) in REALM_WINDOWS.items():
        if group in first and lo < days:
            rect(lo, first[group] - 2, min(hi, days), first[group] + 2, "#e0a030")
            labels.append(f"set label {group} '{names[group]}' at {min(hi, days)},{first[group]} left offset 0.5,0 font ',9'")
    top = max(first.get(9, 200), 50)
    panels.append("\n".join([clear(), *rects, *labels, "set title 'level (bands: when each realm should open)'",
                             "set ylabel 'level'", f"set yrange [0:{top}]", "unset logscale y",
                             series('level')]))
    rects.clear()
    panels.append("\n".join(["unset object", "unset label", "set title 'battle point'", "set ylabel 'battle point'",
                             "set yrange [*:*]", "set logscale y", series('battle_point')]))
    rects.clear()
    rect(LAST_MAP_DAY, map_levels - 10, days, map_levels + 12, "#e0a030")
    panels.append("\n".join(["unset object", *rects, f"set title 'map level passed (band: the last map, from day {LAST_MAP_DAY})'",
                             "set ylabel 'map index'", f"set yrange [0:{map_levels + 30}]", "unset logscale y",
                             series('map_index')]))
    rects.clear()
    rect(TOWER_DAY, floors - 5, days, floors + 5, "#e0a030")
    panels.append("\n".join(["unset object", *rects, f"set title 'tower floor (band: the top floor, from day {TOWER_DAY})'",
                             "set ylabel 'floor'", f"set yrange [0:{floors + 20}]", "unset logscale y", series('tower')]))
    rects.clear()
    panels.append("\n".join(["unset object", "set title 'coin held'", "set ylabel 'coin'", "set yrange [*:*]",
                             "set logscale y", series('coin')]))
    rects.clear()
    rect(0, NIGHT_BAND[0], days, NIGHT_BAND[1], "#30a060")
    night_parts = []
    for s in range(1, seeds + 1):
        c = SEED_COLOURS[(s - 1) % 5]
        night_parts.append(f"'{nights}' using 2:5 index {s - 1} with points pt 7 ps 0.5 lc rgb '{c}' title 'seed {s}'")
        night_parts.append(f"'{nights}' using 2:6 index {s - 1} with points pt 6 ps 0.6 lc rgb '{c}' notitle")
    panels.append("\n".join(["unset object", *rects,
                             f"set arrow 1 from 0,{NIGHT_MAX} to {days},{NIGHT_MAX} nohead lc rgb '#c0392b' dt 2",
                             "set title '12 hours away in hours of the play before (dots: experience, rings: coin)'",
                             "set ylabel 'hours of play'", "set yrange [0:15]", "unset logscale y", "set key right top",
                             "plot " + ", \\\n     ".join(night_parts)]))
    script = PLOT.format(png=png, days=days, seeds=seeds, lines="\n".join(panels)) + "\nunset multiplot\n"
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


def milestone_table(seeds, summaries, cpu, days):
    head = "| milestone | aimed at | " + " | ".join(f"seed {s}" for s in range(1, seeds + 1)) + " |"
    rows = [head, "|---|---|" + "---|" * seeds]
    def row(name, aim, cells):
        rows.append(f"| {name} | {aim} | " + " | ".join(cells) + " |")
    S = [summaries[s] for s in range(1, seeds + 1)]
    row("first level", "within a minute", [f"{s['first_level_s']} s" for s in S])
    row("after the first hour", "炼气 well under way", [s.get("hour_realm", "") for s in S])
    names = {}
    for s in S:
        for g, (name, _d) in s["realm"].items():
            names[g] = name
    last = max(names)
    for g in range(2, last + 1):
        if g > 8 and all(s["realm"].get(g, (None, None))[1] is None for s in S):
            continue
        row(names.get(g, f"realm group {g}"), REALM_AIMS.get(g, "months"),
            [when(s["realm"].get(g, (None, None))[1]) for s in S])
    maps, floors = int(S[0]["maps"]), int(S[0]["floors"])
    row(f"last map ({maps}) cleared", f"not before day {LAST_MAP_DAY}", [when(s["map"].get(maps)) for s in S])
    row(f"tower floor {floors}", f"not before day {TOWER_DAY}", [when(s["tower"].get(floors)) for s in S])
    def night(s, k):
        v = s.get(k)
        return f"{v[0]:.1f} h (max {v[2]:.1f})" if v else "none"
    row("12 hours away, experience (median)", "2 to 3 hours of play, none above 5", [night(s, "night_exp") for s in S])
    row("12 hours away, coin (median)", "2 to 3 hours of play, none above 5", [night(s, "night_coin") for s in S])
    def windfall(s):
        if not s["windfall"]:
            return "none"
        kind, (d, at) = max(s["windfall"].items(), key=lambda kv: kv[1][0])
        return f"{kind} {d:.2f} days ({when(at)})"
    row("biggest single action", "at most a day of income", [windfall(s) for s in S])
    row(f"{days} days on one core", "under 2 minutes", [f"{cpu[s]:.0f} s" for s in range(1, seeds + 1)])
    return "\n".join(rows)


def clears_table(seeds, summaries):
    S = [summaries[s] for s in range(1, seeds + 1)]
    maps, floors = int(S[0]["maps"]), int(S[0]["floors"])
    rows = ["| first cleared | " + " | ".join(f"seed {s}" for s in range(1, seeds + 1)) + " |",
            "|---|" + "---|" * seeds]
    for m in range(1, maps + 1):
        rows.append(f"| map {m} | " + " | ".join(when(s["map"].get(m)) for s in S) + " |")
    band = 50
    for f in range(band, floors + band, band):
        top = min(f, floors)
        rows.append(f"| tower floors {f - band + 1}-{top} | " + " | ".join(when(s["tower"].get(top)) for s in S) + " |")
    return "\n".join(rows)


def merge(seeds, runs, key, out_path):
    """One file of every seed's lines, the seed in front, seeds apart by two blank lines (a
    gnuplot data index each)."""
    header, blocks = None, []
    for s in range(1, seeds + 1):
        lines = runs[s][1][key].read_text(encoding="utf-8").splitlines()
        header = header or "# seed\t" + lines[0].lstrip("# ")
        blocks.append("\n".join(f"{s}\t{l}" for l in lines[1:]))
    out_path.write_text(header + "\n" + "\n\n\n".join(blocks) + "\n", encoding="utf-8")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("days", nargs="?", type=int, default=90)
    ap.add_argument("--seeds", type=int, default=5, help="seeds 1..N, run at once")
    args = ap.parse_args()

    jobs = str(min(8, os.cpu_count() or 2))
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DQY_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(BUILD), "-j", jobs, "--target", "qy_bot"], check=True,
                   stdout=subprocess.DEVNULL)

    OUT.mkdir(parents=True, exist_ok=True)
    tsv, nights, png = OUT / "balance_run.tsv", OUT / "balance_nights.tsv", OUT / "balance_run.png"
    with tempfile.TemporaryDirectory(prefix="qy-balance-") as tmp:
        folder = pathlib.Path(tmp)
        started = time.monotonic()
        runs = {s: run_bot(args.days, s, folder) for s in range(1, args.seeds + 1)}
        cpu = wait_all(runs)
        wall = time.monotonic() - started
        summaries = {s: read_summary(runs[s][1]["summary"]) for s in runs}
        # Seed 1's own report without the tables the seeds share above.
        blocks = (folder / "report_1.md").read_text(encoding="utf-8").strip().split("\n\n")
        first_report = "\n\n".join(b for b in blocks if not b.startswith(("| milestone", "| first cleared")))
        merge(args.seeds, runs, "samples", tsv)
        merge(args.seeds, runs, "nights", nights)
    plot(args.days, args.seeds, tsv, nights, summaries, png)

    section = "\n".join([
        BEGIN,
        f"`python3 tools/content/balance_run.py` ({args.days} game days with seeds 1 to {args.seeds} at once, "
        f"{wall:.0f} s of wall time, Release; the table behind the figure is `content/out/balance_run.tsv`, "
        f"the nights `content/out/balance_nights.tsv`):",
        "",
        milestone_table(args.seeds, summaries, cpu, args.days),
        "",
        "![level, battle point, map, tower, coin and nights over time](content/out/balance_run.png)",
        "",
        clears_table(args.seeds, summaries),
        "",
        "Seed 1 in full:",
        "",
        first_report,
        END,
    ])
    text = README.read_text(encoding="utf-8")
    if BEGIN in text and END in text:
        head, rest = text.split(BEGIN, 1)
        text = head + section + rest.split(END, 1)[1]
    else:
        text = text.rstrip("\n") + "\n\n" + section + "\n"
    README.write_text(text, encoding="utf-8")
    print(milestone_table(args.seeds, summaries, cpu, args.days))
    print(f"{args.days} days x {args.seeds} seeds in {wall:.1f} s; wrote {tsv.relative_to(ROOT)}, "
          f"{nights.relative_to(ROOT)}, {png.relative_to(ROOT)} and the Balance run section of "
          f"{README.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
