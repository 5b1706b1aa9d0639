"""Where and how the generators under tools/ write their files.

Each generator writes into the repository by default, or with `--out DIR` into DIR with the
same layout (DIR/assets/..., DIR/tools/content/out/...), which is how scripts/check-generated
compares a fresh run with what is committed.

Every file goes through a temporary file beside it that is then renamed over the old one, so
a game or a test reading the assets while a generator runs sees the old file or the new one,
never half of one, and a generator that fails midway leaves the old file in place.
"""
import argparse
import json
import os
import pathlib

REPO = pathlib.Path(__file__).resolve().parent.parent


def out_root(description=None):
    """The folder to write under: --out DIR from the command line, else the repository."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--out", type=pathlib.Path, default=REPO, metavar="DIR",
                        help="write under DIR (same layout as the repository) instead of into it")
    return parser.parse_args().out.resolve()


def write(path, data):
    """Writes `data` (text as UTF-8, or bytes) to `path` whole, creating its folders."""
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    tmp = path.with_name(f".{path.name}.{os.getpid()}.tmp")
    try:
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    except BaseException:
        tmp.unlink(missing_ok=True)
        raise


def write_json(path, value):
    """Writes `value` as the generators' JSON: UTF-8 as it is, one space an indent, a newline
    at the end. Dicts keep their order, so the output is the same on every run."""
    write(path, json.dumps(value, ensure_ascii=False, indent=1) + "\n")
