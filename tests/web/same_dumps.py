#!/usr/bin/env python3
"""The WebAssembly runner plays like the native one, byte for byte.

    same_dumps.py --data DATA [--native ZANDOLIN] -- RUNNER...

RUNNER (e.g. `node build-web/zandolin-headless.js`) plays every case the
golden test pins (each shipped stage's replay, three seeded random players
over 20,000 frames) and its dump is compared:
  - with --native, with the native program's dump of the same case, in the
    classic game and in the full game;
  - without, with the classic dump's hash pinned in tests/golden/expected.txt.
It also times the random players on both and prints frames per second.

Cases in KNOWN_APART are told but do not fail: see there why. Exits 1 when
any other case differs, or a known one has come together (then take it off
the list).
"""
import argparse
import hashlib
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "golden"))
import golden  # noqa: E402

# Cases that may differ, told but not failed. None today: the trigonometry
# enemies steer by was the last cause (world/include/zandolin/world/Angles.h).
# A case that parts again, and why, goes here, e.g. ("stage8", "classic").
KNOWN_APART = set()


def run(cmd, dump, args, classic):
    mode = ["--classic"] if classic else ["--full"]
    start = time.monotonic()
    proc = subprocess.run(cmd + ["--headless"] + mode + ["--dump", dump] + args, capture_output=True)
    took = time.monotonic() - start
    if proc.returncode != 0:
        raise RuntimeError("%s: exit %d: %s" % (" ".join(cmd), proc.returncode,
                                                proc.stderr.decode(errors="replace")))
    with open(dump, "rb") as f:
        return f.read(), took


def first_difference(a, b):
    for n, (x, y) in enumerate(zip(a.split(b"\n"), b.split(b"\n")), start=1):
        if x != y:
            return n
    return min(a.count(b"\n"), b.count(b"\n")) + 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", required=True)
    parser.add_argument("--native")
    parser.add_argument("runner", nargs="+")
    opts = parser.parse_args()
    data = os.path.abspath(opts.data)
    runner = opts.runner + ["--data", data]
    native = [os.path.abspath(opts.native), "--data", data] if opts.native else None
    pinned = {}
    with open(golden.EXPECTED) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                key, digest = line.split()
                pinned[key] = digest

    failures, told = [], []
    times = {"runner": [0.0, 0], "native": [0.0, 0]}
    with tempfile.TemporaryDirectory() as scratch:
        for name, args, _shots in golden.cases(data):
            for classic in ((True, False) if native else (True,)):
                mode = "classic" if classic else "full"
                label = "%s (%s)" % (name, mode)
                got, took = run(runner, os.path.join(scratch, "web.jsonl"), args, classic)
                frames = got.count(b"\n")
                if name.startswith("random"):
                    times["runner"][0] += took
                    times["runner"][1] += frames
                if native:
                    want, ntook = run(native, os.path.join(scratch, "native.jsonl"), args, classic)
                    if name.startswith("random"):
                        times["native"][0] += ntook
                        times["native"][1] += want.count(b"\n")
                    same = got == want
                    where = "" if same else " from frame %d" % first_difference(got, want)
                else:
                    same = hashlib.sha256(got).hexdigest() == pinned.get(name + ".dump")
                    where = ""
                if (name, mode) in KNOWN_APART:
                    if same:
                        failures.append("%s: now the same; take it off KNOWN_APART" % label)
                    else:
                        told.append("%s: differs%s (known)" % (label, where))
                elif not same:
                    failures.append("%s: differs%s" % (label, where))
                else:
                    print("same: %s, %d frames" % (label, frames))

    for line in told:
        print("told: " + line)
    for who, (seconds, frames) in times.items():
        if frames:
            print("%s: %d random-player frames in %.1f s, %.0f frames/s" % (who, frames, seconds,
                                                                           frames / seconds))
    if times["native"][1] and times["runner"][1]:
        ratio = (times["runner"][1] / times["runner"][0]) / (times["native"][1] / times["native"][0])
        print("runner / native speed: %.2f" % ratio)
    for line in failures:
        print("FAIL: " + line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
