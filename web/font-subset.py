#!/usr/bin/env python3
"""Cuts the game's CJK font down to the characters the game can show, for the browser build.

    font-subset.py --out FILE PATH...

The font is the one fontconfig gives for Chinese (as the native game finds it, face index
included); the characters are every character of the files under each PATH (the tables, the
templates and the code's own texts) and printable ASCII. Needs fontTools (python3-fonttools).
"""
import argparse
import os
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

TEXT_SUFFIXES = (".json", ".cpp", ".h", ".txt")


def characters(paths):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for root in paths:
        files = [root] if os.path.isfile(root) else (
            os.path.join(d, f) for d, _, names in os.walk(root) for f in names)
        for path in files:
            if not path.endswith(TEXT_SUFFIXES):
                continue
            with open(path, encoding="utf-8", errors="ignore") as f:
                chars.update(c for c in f.read() if ord(c) >= 0x80)
    return chars


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--pattern", default=":lang=zh-cn", help="fontconfig pattern of the font")
    ap.add_argument("paths", nargs="+")
    args = ap.parse_args()
    found = subprocess.run(["fc-match", "-f", "%{file}\n%{index}", args.pattern],
                           check=True, capture_output=True, text=True).stdout.split("\n")
    font_file, index = found[0], int(found[1] or 0)
    font = (TTCollection(font_file).fonts[index] if font_file.endswith((".ttc", ".otc"))
            else TTFont(font_file))
    chars = characters(args.paths)
    cmap = font.getBestCmap()
    missing = sorted(c for c in chars if ord(c) not in cmap and not c.isspace())
    options = subset.Options()
    # SDL_ttf lays text out without the font's layout tables (no HarfBuzz): they go.
    options.layout_features = []
    options.notdef_outline = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes={ord(c) for c in chars})
    sub.subset(font)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    tmp = args.out + ".new"
    font.save(tmp)
    os.replace(tmp, args.out)
    print(f"font-subset: {len(chars)} characters from {font_file} (face {index}): "
          f"{os.path.getsize(args.out)} bytes; not in the font: {''.join(missing) or 'none'}")


if __name__ == "__main__":
    sys.exit(main())
