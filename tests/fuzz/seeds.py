#!/usr/bin/env python3
"""Gathers the fuzz targets' seed inputs from the game's own files into OUT/<target>/: the content
files (as committed and compacted), and what a short headless run of the game leaves in its data
folder (the save, the progress record inside it, the analytics events). Seeds are named by their
SHA-1, as libFuzzer names what it finds, so gathering again adds nothing twice.

    seeds.py ROOT OUT [--game build/bin/recess]
"""
import argparse
import hashlib
import json
import pathlib
import subprocess
import sys
import tempfile


def add(out: pathlib.Path, target: str, data: bytes) -> None:
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


def compact(data: bytes) -> bytes:
    return json.dumps(json.loads(data), separators=(",", ":"), ensure_ascii=False).encode()


def from_content(root: pathlib.Path, out: pathlib.Path) -> None:
    for f in sorted((root / "content").rglob("*.png")):
        add(out, "picture", f.read_bytes())
    for f in sorted((root / "content").rglob("*.json")):
        data = f.read_bytes()
        add(out, "content", data)
        add(out, "content", compact(data))  # a smaller input mutates faster
    for f in sorted((root / "tests" / "replays").glob("*.jsonl")):
        add(out, "recording", f.read_bytes())


def from_run(game: str, out: pathlib.Path) -> None:
    with tempfile.TemporaryDirectory(prefix="recess-seeds-") as d:
        data = pathlib.Path(d)
        cmd = [game, "--headless", "--bot", "--levels", "2", "--seed", "1", "--data-dir", d]
        try:
            ran = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
            if ran.returncode != 0:
                print(f"seeds: the headless run exited with {ran.returncode}; taking what it wrote", file=sys.stderr)
        except subprocess.TimeoutExpired:
            print("seeds: the headless run took over 5 minutes; taking what it wrote", file=sys.stderr)
        store = data / "store.json"
        if store.exists():
            add(out, "store", store.read_bytes())
            try:
                values = json.loads(store.read_bytes())
            except ValueError:
                values = {}
            # The saved records are JSON texts under their keys.
            for value in values.values() if isinstance(values, dict) else []:
                if isinstance(value, str) and value[:1] in ("{", "["):
                    add(out, "game_data", value.encode())
        events = data / "analytics.jsonl"
        if events.exists():
            add(out, "analytics_log", events.read_bytes())
        for name, target in (("settings.json", "operator_settings"), ("remote_settings.json", "remote_settings")):
            if (data / name).exists():
                add(out, target, (data / name).read_bytes())


def main() -> int:
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("root", type=pathlib.Path, help="the source tree")
    p.add_argument("out", type=pathlib.Path, help="the corpus folder, one folder per target")
    p.add_argument("--game", help="the game's binary, for a short headless run")
    args = p.parse_args()
    from_content(args.root, args.out)
    if args.game:
        from_run(args.game, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
