"""Shared helpers of the content generator: value kinds, reward entries, the sprite list.

Every table row is a plain dict whose keys are exactly the JSON keys the game reads.
The value-kind helpers below make sure each number is written in the form its reader
accepts (an int must fit 32 bits, a big-float must carry a decimal point, ...).
"""
import json
import math
import pathlib
import sys
import tomllib

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import outputs  # noqa: E402  (tools/outputs.py: the generators' way of writing)

# Where the tables and the sprite list are, relative to the repository (or to --out).
CONFIG_REL = pathlib.Path("assets") / "Config"
SPRITES_REL = pathlib.Path("tools") / "content" / "out" / "sprites.json"
CONFIG_DIR = ROOT / CONFIG_REL

INT32_MAX = 2**31 - 1
INT64_MAX = 2**63 - 1


def load_progression():
    """The named parameters of every growth line (progression.toml)."""
    with open(pathlib.Path(__file__).resolve().parent / "progression.toml", "rb") as f:
        return tomllib.load(f)


def nice(x, digits=3):
    """Round to a few significant digits so that shown numbers read cleanly (1230, not 1234)."""
    if x <= 0:
        return 0
    x = float(x)
    e = math.floor(math.log10(x))
    step = 10 ** max(e - digits + 1, 0)
    return int(round(x / step) * step)


def i32(x):
    """An int field: a whole number within signed 32 bits."""
    v = int(x)
    if not -2**31 <= v <= INT32_MAX:
        raise ValueError(f"{x} does not fit an int field")
    return v


def i64(x):
    """An int64 field."""
    v = int(x)
    if not -2**63 <= v <= INT64_MAX:
        raise ValueError(f"{x} does not fit an int64 field")
    return v


def big(x):
    """A big field: a whole number, or a string of decimal digits beyond 64 bits."""
    v = int(x)
    return v if -2**63 <= v <= INT64_MAX else str(v)


def bigf(x):
    """A big-float field: always written as a floating-point number (1000.0, 1.5e+20),
    because a whole number there reads as 0."""
    return float(int(x))


def reward(kind, model_id, count):
    """One entry of a reward list: kind 1 item, 2 equipment drop config."""
    return {"type": kind, "model_id": model_id, "count": big(count)}


def item(model_id, count):
    return reward(1, model_id, count)


def group(*members):
    """A random group: members are (kind, model_id, count, rate) with rates out of 10000,
    written one by one (the reader turns them into running totals)."""
    total = sum(m[3] for m in members)
    if total > 10000:
        raise ValueError(f"random group rates add up to {total} > 10000")
    return [{"type": k, "model_id": mid, "rate": rate, "count": big(cnt)}
            for k, mid, cnt, rate in members]


def prop(kind, prop_id, value):
    """A property triple: param1 flat(1)/rate(2), param2 attribute id, param3 big amount."""
    return {"param1": kind, "param2": prop_id, "param3": big(value)}


def pair(id_, value):
    """A weighted pair (id, weight)."""
    return {"param1": id_, "param2": value}


CN_DIGITS = "零一二三四五六七八九"


def cn_number(n):
    """Chinese numerals for 1..99 (一, 十, 十二, 二十四)."""
    if n < 10:
        return CN_DIGITS[n]
    tens, ones = divmod(n, 10)
    head = "" if tens == 1 else CN_DIGITS[tens]
    return head + "十" + (CN_DIGITS[ones] if ones else "")


class Sprites:
    """Every image path the tables name, with what the asset tool needs to draw it."""

    def __init__(self):
        self.entries = {}

    def add(self, path, kind, glyph, quality=1, name=""):
        if not path.startswith("Images/"):
            raise ValueError(f"sprite path {path} is outside Images/")
        self.entries.setdefault(path, {"path": path, "kind": kind, "glyph": glyph,
                                       "quality": quality, "name": name})
        return path

    def write(self, path):
        rows = sorted(self.entries.values(), key=lambda e: e["path"])
        outputs.write_json(path, rows)
        return len(rows)


def check_row_ints(table, rows):
    """Every whole number in a table must fit 64 bits; the int fields are checked where made."""
    def walk(v):
        if isinstance(v, bool):
            raise ValueError(f"{table}: booleans are not a value kind")
        if isinstance(v, int) and not -2**63 <= v <= INT64_MAX:
            raise ValueError(f"{table}: {v} beyond 64 bits")
        if isinstance(v, float) and (math.isnan(v) or math.isinf(v)):
            raise ValueError(f"{table}: {v} is not a number")
        if isinstance(v, dict):
            for x in v.values():
                walk(x)
        if isinstance(v, list):
            for x in v:
                walk(x)
    walk(rows)


def write_table(config_dir, name, rows):
    """Write <config_dir>/<name>.json: a JSON array of objects, one per record, in file order."""
    check_row_ints(name, rows)
    text = "[\n" + ",\n".join(json.dumps(r, ensure_ascii=False, separators=(",", ":"))
                              for r in rows) + "\n]\n"
    outputs.write(config_dir / f"{name}.json", text)
    return len(rows)
