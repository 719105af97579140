#!/usr/bin/env python3
"""Builds data/MapN.txt and data/EnemyN.txt from the drawn stages in
tools/stages/stageN.txt. Standard library only; the output is the same on
every run.

    python3 tools/stages/make_stages.py [--check] [DATA_DIR]

--check writes nothing and fails when a data file differs from what the
drawing gives (so a hand edit of a data file is caught).

A stage file has a header of "key: value" lines, then a line "layout:" and
the drawing, one character per 32 x 32 tile (column c, row r is the tile at
x = 32c, y = 32r). Lines starting with ";" are notes for the designer and
are skipped everywhere.

Header keys (the numbers exactly as the map file stores them):
    name      stage name, written on the map file's first line
    gravity   gravity x 100        jump     full jump speed x 10
    damage    life lost per hit    accel    acceleration x 100
    maxspeed  speed limit          fall     fall speed limit x 100
    drain     life lost per frame x 10

Tiles (walls):
    #  solid block        ~  water            ^  hazard (spikes)
    +  heal item          *  bouncer          %  breakable block
    G  goal (its lower tile; the flag stands on the tile below)
    <  conveyor left      >  conveyor right   T  spring
Marks (not walls):
    @  the ball's start, standing on the tile below
    h  hopper   w  walker   c  chaser   d  dash chaser   f  bouncing flier
       (these stand on the tile below: their 39 px pictures reach 7 px
       into the row above)
    p  moving platform, its top on the top of this tile (96 px wide)
    k  crusher, standing on the tile below, 50 px wide, centred on this
       tile and the next one
    .  or space: empty
"""

import pathlib
import re
import sys

TILE = 32
WALL_KINDS = {"#": 1, "~": 2, "^": 3, "+": 4, "*": 5, "%": 6, "G": 7,
              "<": 8, ">": 9, "T": 10}
ENEMY_KINDS = {"h": 1, "w": 2, "c": 3, "d": 4, "f": 5, "p": 6, "k": 7}
BLOCKING = {1, 3, 5, 6, 8, 9, 10}  # wall kinds a ball or an enemy stands on
PARAMS = [  # (header key, comment line written above the value)
    ("gravity", "gravity x100 (pixels per frame per frame)"),
    ("jump", "jump power x10 (upward speed of a full jump)"),
    ("damage", "damage (life points lost per hit, of 700)"),
    ("accel", "acceleration x100 (speed gained per frame while steering)"),
    ("maxspeed", "speed limit (fifths of a pixel per frame; doubled while Space is held)"),
]
AFTER_START = [
    ("fall", "fall speed limit x100 (pixels per frame)"),
    ("drain", "life drain x10 (life points lost per frame)"),
]


class StageError(Exception):
    pass


def parse(path):
    header = {}
    rows = None
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if line.startswith(";"):
            continue
        if rows is not None:
            rows.append(line.rstrip("\n"))
            continue
        if not line.strip():
            continue
        if line.strip() == "layout:":
            rows = []
            continue
        key, sep, value = line.partition(":")
        if not sep:
            raise StageError(f"{path}:{number}: expected 'key: value' or 'layout:'")
        header[key.strip()] = value.strip()
    if rows is None:
        raise StageError(f"{path}: no 'layout:' line")
    missing = [k for k in ["name"] + [p for p, _ in PARAMS + AFTER_START] if k not in header]
    if missing:
        raise StageError(f"{path}: missing header keys: {', '.join(missing)}")
    for key, _ in PARAMS + AFTER_START:
        if not re.fullmatch(r"-?\d+", header[key]):
            raise StageError(f"{path}: '{key}' must be an integer, got '{header[key]}'")
    return header, rows


def tile_object(c, r, ch):
    """What the tile ch at column c, row r lays: (layer, x, y, kind) with
    layer "wall", "enemy", "start" or "" for an empty tile; None for a
    character that is no tile."""
    x, y = c * TILE, r * TILE
    if ch in " .":
        return ("", x, y, 0)
    if ch in WALL_KINDS:
        kind = WALL_KINDS[ch]
        return ("wall", x, y - TILE if kind == 7 else y, kind)  # the goal is two tiles high
    if ch == "@":
        return ("start", x + 2, y + TILE - 28, 0)
    if ch in "hwcdf":
        return ("enemy", x, y + TILE - 39, ENEMY_KINDS[ch])
    if ch == "p":
        return ("enemy", x, y, 6)
    if ch == "k":
        return ("enemy", x + 7, y + TILE - 120, 7)
    return None


def build(path):
    """Returns (map text, enemy text) for one stage file."""
    header, rows = parse(path)
    walls = []    # (column, row, x, y, kind)
    enemies = []  # (x, y, kind)
    start = None
    for r, line in enumerate(rows):
        for c, ch in enumerate(line):
            what = tile_object(c, r, ch)
            if what is None:
                raise StageError(f"{path}: layout row {r + 1}, column {c + 1}: unknown tile '{ch}'")
            layer, x, y, kind = what
            if layer == "wall":
                walls.append((c, r, x, y, kind))
            elif layer == "start":
                if start is not None:
                    raise StageError(f"{path}: more than one '@'")
                start = (x, y)
            elif layer == "enemy":
                enemies.append((x, y, kind))
    if start is None:
        raise StageError(f"{path}: no ball start '@'")
    if not any(w[4] == 7 for w in walls):
        raise StageError(f"{path}: no goal 'G'")
    # No bottomless pits: every column from the left wall to the right one
    # has something to land on below the ball's start height or anywhere.
    width = max(len(line) for line in rows)
    floors = {c for (c, r, _, _, k) in walls if k in BLOCKING}
    holes = [c + 1 for c in range(width) if c not in floors]
    if holes:
        raise StageError(f"{path}: columns without any floor: {holes}")

    # Left to right, and top to bottom within a column, so the file reads in
    # stage order. Water before the block under it in the same column, so a
    # ball resting on an underwater floor still counts as standing.
    walls.sort(key=lambda w: (w[0], w[1]))
    enemies.sort()

    out = [f"{header['name']} -- next line: {PARAMS[0][1]}"]
    for i, (key, comment) in enumerate(PARAMS):
        if i:
            out.append(comment)
        out.append(header[key])
    out.append("ball start x, then y (top-left of the 28 x 28 ball)")
    out += [str(start[0]), str(start[1])]
    for key, comment in AFTER_START:
        out.append(comment)
        out.append(header[key])
    out.append("walls from here on, one per line: x, y, kind (1 block, 2 water, 3 hazard, "
               "4 heal, 5 bouncer, 6 breakable, 7 goal, 8 conveyor left, 9 conveyor right, 10 spring)")
    assert len(out) == 18
    out += [f"{x},{y},{k}" for (_, _, x, y, k) in walls]
    enemy_out = [f"{header['name']} -- enemies, one per line: x, y, kind (1 hopper, 2 walker, "
                 "3 chaser, 4 dash chaser, 5 bouncing flier, 6 moving platform, 7 crusher)"]
    enemy_out += [f"{x},{y},{k}" for (x, y, k) in enemies]
    return "\n".join(out) + "\n", "\n".join(enemy_out) + "\n"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    here = pathlib.Path(__file__).resolve().parent
    data = pathlib.Path(args[0]) if args else here.parent.parent / "data"
    sources = sorted(here.glob("stage*.txt"), key=lambda p: int(re.sub(r"\D", "", p.stem)))
    numbers = [int(re.sub(r"\D", "", p.stem)) for p in sources]
    if numbers != list(range(1, len(numbers) + 1)):
        print(f"stage files must be numbered 1.. without a gap, found {numbers}", file=sys.stderr)
        return 1
    stale = []
    for n, src in zip(numbers, sources):
        try:
            map_text, enemy_text = build(src)
        except StageError as e:
            print(e, file=sys.stderr)
            return 1
        for name, text in ((f"Map{n}.txt", map_text), (f"Enemy{n}.txt", enemy_text)):
            target = data / name
            if check:
                if not target.exists() or target.read_text() != text:
                    stale.append(str(target))
            else:
                target.write_text(text)
    if check and stale:
        print("out of date, run tools/stages/make_stages.py: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
