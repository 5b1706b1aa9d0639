#!/usr/bin/env python3
"""The balance run: builds the greedy bot (Release), lets it play the real game for a number
of game days, plots level and battle point over time and writes the result into the
"Balance run" section of tools/README.md.

    python3 tools/content/balance_run.py [days] [--seed N]

Writes tools/content/out/balance_run.tsv (one line a sample) and balance_run.png; needs
gnuplot (scripts/setup installs it).
"""
import argparse
import os
import pathlib
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = ROOT / "build" / "bench"
OUT = ROOT / "tools" / "content" / "out"
README = ROOT / "tools" / "README.md"
BEGIN, END = "<!-- balance run: begin -->", "<!-- balance run: end -->"

PLOT = """
set terminal pngcairo size 1000,560 font "sans,11"
set output '{png}'
set title 'Greedy bot, {days} game days, seed {seed}'
set xlabel 'days since the first start'
set xrange [0:{days}]
set ylabel 'level'
set y2label 'battle point'
set logscale y2
set ytics nomirror
set y2tics
set key left top
set grid
plot '{tsv}' using 1:2 with lines lw 2 title 'level', \\
     '{tsv}' using 1:4 axes x1y2 with lines lw 2 title 'battle point'
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("days", nargs="?", type=int, default=30)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()

    jobs = str(min(8, os.cpu_count() or 2))
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DQY_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(BUILD), "-j", jobs, "--target", "qy_bot"], check=True,
                   stdout=subprocess.DEVNULL)

    OUT.mkdir(parents=True, exist_ok=True)
    tsv, png = OUT / "balance_run.tsv", OUT / "balance_run.png"
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    started = time.monotonic()
    run = subprocess.run([str(BUILD / "qy_bot"), "--days", str(args.days), "--seed", str(args.seed),
                          "--samples", str(tsv)], env=env, check=True, capture_output=True, text=True)
    wall = time.monotonic() - started

    subprocess.run(["gnuplot"], input=PLOT.format(png=png, tsv=tsv, days=args.days, seed=args.seed), text=True,
                   check=True)

    section = (f"{BEGIN}\n`python3 tools/content/balance_run.py {args.days} --seed {args.seed}` "
               f"({args.days} game days in {wall:.0f} s of wall time, Release):\n\n"
               f"{run.stdout.strip()}\n\n![level and battle point over time](content/out/balance_run.png)\n{END}")
    text = README.read_text(encoding="utf-8")
    if BEGIN in text and END in text:
        head, rest = text.split(BEGIN, 1)
        text = head + section + rest.split(END, 1)[1]
    else:
        text = text.rstrip("\n") + "\n\n" + section + "\n"
    README.write_text(text, encoding="utf-8")
    print(run.stdout)
    print(f"{args.days} days in {wall:.1f} s; wrote {tsv.relative_to(ROOT)}, {png.relative_to(ROOT)} and the "
          f"Balance run section of {README.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
