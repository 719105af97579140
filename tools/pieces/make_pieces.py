#!/usr/bin/env python3
"""Writes the editor's piece library, data/pieces/*.piece, from the named
segments the stage composers (tools/stages/compose_early.py and
compose_late.py) build stages of: each segment is laid alone by its own
composer on a short run of ground, drawn out as that composer draws a
stage, and cut out column by column. Standard library only; the output is
the same on every run.

    python3 tools/pieces/make_pieces.py [--check] [PIECES_DIR]

--check writes nothing and fails when a piece file differs from what its
segment gives (a piece changed by hand, or a composer changed without
running this).

A piece is placed in zandolin-editor by its top-left tile. Each piece holds
the ground it stands on, as deep as the composer fills it, so its top row
of ground lines up with the stage's ground where it is placed.
"""

import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "stages"))

import compose_early as early  # noqa: E402
import compose_late as late  # noqa: E402
import make_stages  # noqa: E402

GROUND = 20  # the row of the ground's top tile while a segment is laid
LEAD = 3  # columns of plain ground either side of a segment, cut away after


def lay_early(build):
    s = early.Stage(0, "piece", ["piece"], "piece", early.NORMAL)
    s.g = GROUND
    s.flat(LEAD)
    before = dict(s.cells)
    x0 = s.x
    build(s)
    x1 = s.x
    touched = {c for (c, r), ch in s.cells.items() if before.get((c, r)) != ch}
    s.flat(LEAD)
    return s.drawing(), x0, x1, touched


def lay_late(build):
    s = late.Stage(0, "piece", "piece", ["piece"], late.NORMAL)
    s.g = GROUND
    s.flat(LEAD)
    before = dict(s.cells)
    c0 = s.c
    build(s)
    c1 = s.c
    touched = {c for (r, c), ch in s.cells.items() if before.get((r, c)) != ch} | {c for c, _ in s.cliffs}
    s.flat(LEAD)
    return s.render(), c0, c1, touched


def both(*steps):
    """Several steps of one segment, in order."""
    def run(s):
        for step in steps:
            step(s)
    return run


# (file, name, composer, what to lay). Each is one of the segments the
# shipped stages are made of, with the sizes they use most.
PIECES = [
    ("ditch", "ditch, 3 wide", lay_early, lambda s: s.pit(3, 2)),
    ("spike-ditch", "spiked ditch, 3 wide", lay_early, lambda s: s.pit(3, 2, floor="^")),
    ("water-ditch", "ditch of water, 4 wide", lay_early, lambda s: s.pit(4, 2, fill="~")),
    ("bricked-pit", "bricked pit with a heal item", lay_early, lambda s: s.bricked(4, 2, item="+")),
    ("step-up-2", "step up, 2 tiles", lay_early, lambda s: s.up(2, 4)),
    ("stairs-up", "stairs up, 4 steps", lay_early, lambda s: s.stairs(4, 1, 2)),
    ("stairs-down", "stairs down, 4 steps", lay_early, lambda s: s.stairs(4, -1, 2)),
    ("belt-left", "conveyor floor running left", lay_early, lambda s: s.floor(5, "<")),
    ("springs", "spring floor", lay_early, lambda s: s.floor(2, "T")),
    ("bouncer-step", "step up faced with bouncers", lay_early, lambda s: s.face_up(2, 3)),
    ("water-tower", "water tower to swim up", lay_early, lambda s: s.water_tower(3, 4, item_at=2)),
    ("water-drop", "water shaft to sink down", lay_early, lambda s: s.water_drop(3, 4)),
    ("ferry", "ferry: a platform over a spiked pit", lay_early, lambda s: s.ferry(7)),
    ("chaser-nest", "cage with a chaser, opening right", lay_early,
     both(lambda s: s.flat(2), lambda s: s.nest(-2, 2), lambda s: s.flat(3))),
    ("crusher-lift", "crusher lift up a cliff", lay_early, lambda s: s.lift(4, 9)),
    ("crusher-pit", "crusher in a spiked pit", lay_early, lambda s: s.crusher_pit(6, 7)),
    ("ledge-tower", "tower of ledges, 10 high", lay_early, lambda s: s.tower(10)),
    ("drop-shaft", "shaft to drop down, 6 deep", lay_early, lambda s: s.shaft(6)),
    ("walker-pen", "pen with a walker", lay_late, lambda s: s.pen(7, "w")),
    ("hopper-pen", "pen with a hopper", lay_late, lambda s: s.pen(7, "h")),
    ("platform-gap", "platform gap over spikes", lay_late, lambda s: s.platform_gap(6)),
    ("pool", "pool, 5 wide", lay_late, lambda s: s.pool(5)),
    ("spring-tower", "spring tower, 3 storeys", lay_late, lambda s: late.spring_tower(s, 3)),
    ("crusher-gate", "crusher gate under a roof", lay_late, lambda s: late.crusher_gate(s)),
    ("valley", "valley with one-row steps out", lay_late, lambda s: late.valley(s)),
    ("upper-path", "upper path reached by a spring", lay_late, lambda s: late.upper_path(s, 8)),
    ("platform-tower", "platform tower, 2 storeys", lay_late, lambda s: late.platform_tower(s, 2)),
    ("islands", "spiked islands, 3 gaps", lay_late, lambda s: late.islands(s, 3)),
    ("spike-roof", "spiked roof over a run", lay_late, lambda s: late.spike_roof(s, 8)),
    ("spike-tower", "spike tower, 3 storeys", lay_late, lambda s: late.spike_tower(s, 3)),
    ("detour", "detour under a tall wall", lay_late, lambda s: s.detour()),
]


def piece_text(name, lay, build):
    rows, first, end, touched = lay(build)
    # The segment's columns, and any it reached beyond them (a cage built
    # back over the ground before it, a roof wider than its run).
    cols = set(range(first, end)) | {c for c in touched if 0 < c < len(rows[0]) - 1}
    c0, c1 = min(cols), max(cols)
    used = [r for r, line in enumerate(rows) if any(ch not in " ." for ch in line[c0:c1 + 1])]
    r0, r1 = min(used), max(used)
    # Headroom: a tile over the highest thing, so what stands on it shows.
    r0 = max(0, r0 - 1)
    walls, enemies = [], []
    for r in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            layer, x, y, kind = make_stages.tile_object(c - c0, r - r0, rows[r][c])
            if layer == "wall":
                walls.append((c - c0, r - r0, f"wall {x},{y},{kind}"))
            elif layer == "enemy":
                enemies.append((c - c0, r - r0, f"enemy {x},{y},{kind}"))
            elif layer == "start":
                raise SystemExit(f"{name}: a piece holds no ball start")
    walls.sort()
    enemies.sort()
    out = ["zandolin piece 1",
           "# Made by tools/pieces/make_pieces.py from the stage composers' segment.",
           f"name = {name}",
           f"size = {c1 - c0 + 1} {r1 - r0 + 1}"]
    out += [line for _, _, line in walls + enemies]
    return "\n".join(out) + "\n"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    folder = pathlib.Path(args[0]) if args else HERE.parent.parent / "data" / "pieces"
    wanted = {f"{file}.piece": piece_text(name, lay, build) for file, name, lay, build in PIECES}
    if check:
        # Pieces saved from the editor beside these are the stage makers' own.
        stale = sorted(n for n, text in wanted.items()
                       if not (folder / n).is_file() or (folder / n).read_text() != text)
        if stale:
            print("out of date, run tools/pieces/make_pieces.py: " + ", ".join(stale), file=sys.stderr)
            return 1
        return 0
    folder.mkdir(parents=True, exist_ok=True)
    for n, text in wanted.items():
        (folder / n).write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
