#!/usr/bin/env python3
"""What a player sees, pinned: dumps and screenshots of whole runs.

Every shipped stage's replay and a few seeded random players run through the
headless program; the hash of each dump and of each screenshot's pixels must
match tests/golden/expected.txt. A change that means to alter what a player
sees updates that file with --update and says so in its commit.

Pixels are hashed after decoding, so a different PNG encoder (or compression
level) does not count as a change of picture.

With --looks the stages run with their looks (tile sets, skies, backdrops,
darkness): their screenshots are pinned in tests/golden/looks-expected.txt,
and each dump must equal the plain run's pinned dump, since a look changes
nothing in play. Every shipped look must load without a warning.
"""
import argparse
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED = os.path.join(HERE, "expected.txt")
LOOKS_EXPECTED = os.path.join(HERE, "looks-expected.txt")


def stage_replays(data):
    """(stage, replay file) of every stage the game counts in data (Map1.txt
    upward to the first number without a map file, names in any letter case)
    that has a replay."""
    def lower_names(folder):
        try:
            return {name.lower(): name for name in os.listdir(folder)}
        except OSError:
            return {}
    maps = lower_names(data)
    replays_dir = os.path.join(data, lower_names(data).get("replays", "replays"))
    replays = lower_names(replays_dir)
    n = 1
    while "map%d.txt" % n in maps:
        name = replays.get("stage%d.replay" % n)
        if name:
            yield n, os.path.join(replays_dir, name)
        n += 1


def cases(data, looks=False):
    """(name, arguments, screenshot frames) of every pinned run."""
    out = []
    if looks:
        for n, replay in stage_replays(data):
            last = 0
            with open(replay) as f:
                for line in f:
                    line = line.split("#")[0].split()
                    if line:
                        last = max(last, int(line[0]))
            frames = last + 40
            out.append(("stage%d" % n, ["--looks", "--replay", replay, "--frames", str(frames)],
                        [last // 3, 2 * last // 3]))
        return out
    for n, replay in stage_replays(data):
        last = 0
        with open(replay) as f:
            for line in f:
                line = line.split("#")[0].split()
                if line:
                    last = max(last, int(line[0]))
        frames = last + 40
        shots = [1, last // 3, 2 * last // 3, last, frames]
        out.append(("stage%d" % n, ["--replay", replay, "--frames", str(frames)], shots))
    for seed in (1, 2, 3):
        out.append(("random%d" % seed, ["--random-keys", str(seed), "--frames", "20000"],
                    [500, 5000, 10000, 15000, 20000]))
    return out


def add_bytes(a, b):
    """Bytewise (a + b) mod 256 of two byte strings of one length, on whole
    integers: the low seven bits of each byte are added without a carry
    leaving the byte, and the top bit is put back by exclusive or."""
    n = len(a)
    low = int.from_bytes(b"\x7f" * n, "big")
    x, y = int.from_bytes(a, "big"), int.from_bytes(b, "big")
    return (((x & low) + (y & low)) ^ ((x ^ y) & ~low & ((1 << (8 * n)) - 1))).to_bytes(n, "big")


def png_pixels(path):
    """Raw 8-bit pixel rows of a non-interlaced PNG, unfiltered."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        body = blob[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace != 0 or colour not in (2, 6):
        raise ValueError(path + ": unexpected PNG layout %r" % (header,))
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind in (0, 2):
            # Unfiltered rows and rows stored as the difference from the row
            # above (most of them) are undone a whole row at a time: going
            # byte by byte in Python is most of this test's time.
            if kind == 2:
                line = bytearray(add_bytes(bytes(line), bytes(prev)))
            rows.append(bytes(line))
            prev = line
            continue
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    # Alpha is dropped: the window shows colour only.
    if bpp == 4:
        rows = [b"".join(r[i:i + 3] for i in range(0, len(r), 4)) for r in rows]
    return b"%dx%d:" % (width, height) + b"".join(rows)


def run_case(binary, data, name, args, shots, scratch, quiet=False):
    dump = os.path.join(scratch, name + ".jsonl")
    cmd = [binary, "--headless", "--data", data, "--dump", dump] + args
    pngs = []
    for frame in shots:
        png = os.path.join(scratch, "%s-%d.png" % (name, frame))
        cmd += ["--screenshot", "%d:%s" % (frame, png)]
        pngs.append((frame, png))
    proc = subprocess.run(cmd, capture_output=True, cwd=scratch)
    if proc.returncode != 0:
        raise RuntimeError("%s: exit %d: %s" % (name, proc.returncode, proc.stderr.decode(errors="replace")))
    if quiet and proc.stderr:
        raise RuntimeError("%s: warned: %s" % (name, proc.stderr.decode(errors="replace")))
    result = []
    with open(dump, "rb") as f:
        result.append(("%s.dump" % name, hashlib.sha256(f.read()).hexdigest()))
    for frame, png in pngs:
        result.append(("%s.frame%d" % (name, frame), hashlib.sha256(png_pixels(png)).hexdigest()))
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("data")
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--looks", action="store_true")
    opts = parser.parse_args()
    binary, data = os.path.abspath(opts.binary), os.path.abspath(opts.data)
    pinned = LOOKS_EXPECTED if opts.looks else EXPECTED
    got = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, args, shots in cases(data, opts.looks):
            got += run_case(binary, data, name, args, shots, scratch, quiet=opts.looks)

    def read(path):
        out = {}
        with open(path) as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    key, digest = line.split()
                    out[key] = digest
        return out

    plain_dumps = {}
    if opts.looks:
        # The dumps are the plain game's, pinned there and not here.
        plain_dumps = {k: d for k, d in read(EXPECTED).items() if k.endswith(".dump")}
        bad_dumps = [k for k, d in got if k.endswith(".dump") and plain_dumps.get(k) != d]
        for k in bad_dumps:
            print("plays differently with its look: %s" % k)
        if bad_dumps:
            return 1
        got = [(k, d) for k, d in got if not k.endswith(".dump")]
    if opts.update:
        with open(pinned, "w") as f:
            f.write("# name sha256 (tests/golden/golden.py %s--update writes this)\n" %
                    ("--looks " if opts.looks else ""))
            for key, digest in got:
                f.write("%s %s\n" % (key, digest))
        print("wrote %d hashes to %s" % (len(got), pinned))
        return 0
    expected = read(pinned)
    bad = [k for k, d in got if expected.get(k) != d]
    missing = sorted(set(expected) - {k for k, _ in got})
    for k in bad:
        print("differs: %s" % k)
    for k in missing:
        print("not produced: %s" % k)
    if bad or missing:
        print("%d of %d pinned results changed" % (len(bad) + len(missing), len(expected)))
        return 1
    print("all %d pinned results match" % len(got))
    return 0


if __name__ == "__main__":
    sys.exit(main())
