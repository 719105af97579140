#!/usr/bin/env python3
"""Writes the drawings of the late stages, tools/stages/stage11.txt to
stage20.txt, from named pieces of ground (a flat run, a spike pit, a
platform crossing, a climbing tower, a water well ...). Standard library
only; the same drawings on every run.

    python3 tools/stages/compose_late.py [11 12 ...]

The drawings it writes are the reviewed source: make_stages.py turns them
into data files and its --check is the drift test. Run this only when a
stage's pieces change, then make_stages.py, then the solver for the replay.

A piece is drawn at the cursor: column `c` (the next free column) and row
`g`, the row of the ground's surface tile (the ball rolls on row g - 1).
Rows may go negative while drawing; the whole is moved down at the end.
"""

import pathlib
import sys

import stagetext

HERE = pathlib.Path(__file__).resolve().parent
DEPTH = 3  # tiles of ground under the surface tile: enough to look solid


class Stage:
    def __init__(self, number, name, about, notes, params):
        self.number = number
        self.name = name
        self.about = about
        self.notes = notes
        self.params = params
        self.cells = {}
        self.tops = {}  # column -> the lowest ground surface in it
        self.cave = 0  # rows from the ground up to a cave's roof; 0: open sky
        self.cliffs = []  # (column, row): a wall from the top down to there
        self.lid = False  # a roof over the whole stage, so no way leads over a cliff
        self.holes = set()  # cells dug out of the ground after it is drawn
        self.c = 1
        self.g = 0

    # -- drawing ----------------------------------------------------------
    def put(self, r, c, ch):
        self.cells[(r, c)] = ch

    def box(self, r0, c0, r1, c1, ch="#"):
        """Fills rows r0..r1 and columns c0..c1 (inclusive)."""
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.put(r, c, ch)

    def ground(self, c, top, ch="#"):
        """A column of ground whose surface tile is at row top; how deep it
        goes is settled when the stage is drawn out (see render)."""
        self.put(top, c, ch)
        self.tops[c] = max(self.tops.get(c, top), top)

    def on(self, dc, ch, dr=-1):
        """Puts a mark or tile dc columns right of the cursor, dr rows from
        the surface (the default is the row the ball rolls on)."""
        self.put(self.g + dr, self.c + dc, ch)

    # -- pieces -----------------------------------------------------------
    def roof_over(self, c):
        if self.cave:
            self.put(self.g - self.cave, c, "#")
            self.put(self.g - self.cave - 1, c, "#")

    def flat(self, n, items=None, surface="#"):
        for i in range(n):
            self.ground(self.c + i, self.g, surface)
            self.roof_over(self.c + i)
        for dc, what in (items or {}).items():
            if isinstance(what, tuple):
                ch, dr = what
            else:
                ch, dr = what, -1
            self.put(self.g + dr, self.c + dc, ch)
        self.c += n

    def rise(self, h):
        """The next piece stands h rows higher (negative: lower)."""
        self.g -= h

    def stairs(self, steps, up=1, width=3):
        for _ in range(steps):
            self.rise(up)
            self.flat(width)

    def pit(self, n, depth=2, floor="^"):
        """A gap whose bottom, depth rows down, is lined with floor tiles."""
        for i in range(n):
            self.ground(self.c + i, self.g + depth, "#")
            self.roof_over(self.c + i)
            if floor != "#":
                self.put(self.g + depth - 1, self.c + i, floor)
        self.c += n

    def platform_gap(self, n, depth=2, floor="^", starts=(0,)):
        """A gap crossed on moving platforms that shuttle in it at ground
        level: the pit's walls turn them back."""
        c0 = self.c
        self.pit(n, depth, floor)
        for s in starts:
            self.put(self.g, c0 + s, "p")

    def pool(self, n, depth=2):
        for i in range(n):
            self.ground(self.c + i, self.g + depth, "#")
            self.roof_over(self.c + i)
            for r in range(depth):
                self.put(self.g + r, self.c + i, "~")
        self.c += n

    def pen(self, n, enemy, at=1, dr=-1, height=1):
        """Blocks at both ends of n columns of ground, an enemy between: a
        walker, hopper or flier shuttles between them."""
        self.flat(n)
        c0 = self.c - n
        for k in range(height):
            self.put(self.g - 1 - k + (dr + 1), c0, "#")
            self.put(self.g - 1 - k + (dr + 1), c0 + n - 1, "#")
        self.put(self.g + dr, c0 + at, enemy)

    def tower(self, storeys, width=6, ledge=2, step=2, items=None):
        """A shaft climbed on ledges jutting from alternate walls, step rows
        apart. Entered at the bottom on the left, left at the top on the
        right; the cursor ends on the top, outside."""
        c0 = self.c
        top = self.g - storeys * step
        # floor of the shaft
        for i in range(width + 2):
            self.ground(c0 + i, self.g)
        # walls: left wall only above the entrance's headroom
        for r in range(top - 3, self.g - 3):
            self.put(r, c0, "#")
        for r in range(top, self.g):
            self.put(r, c0 + width + 1, "#")
        for k in range(1, storeys + 1):
            r = self.g - k * step
            if k % 2:
                cols = range(c0 + width + 1 - ledge, c0 + width + 1)
            else:
                cols = range(c0 + 1, c0 + 1 + ledge)
            for cc in cols:
                self.put(r, cc, "#")
        for (k, dc), ch in (items or {}).items():
            self.put(self.g - k * step - 1, c0 + dc, ch)
        self.c = c0 + width + 2
        self.g = top
        # the landing outside, level with the top ledge
        return c0

    def shaft(self, depth, width=4, ledges=(), fill="."):
        """A drop down a shaft `depth` rows deep, `width` wide, walled on
        both sides; `ledges` are (row below the surface, column offset,
        tiles) spikes or blocks jutting into it. The cursor ends at the
        bottom, outside to the right."""
        c0 = self.c
        bottom = self.g + depth
        for r in range(self.g, bottom):
            self.put(r, c0 - 1, "#") if (r, c0 - 1) not in self.cells else None
            for i in range(width):
                if fill != ".":
                    self.put(r, c0 + i, fill)
        # The far wall is a cliff up to the top of the stage: the shaft
        # cannot be skipped onto whatever lies beyond and below it.
        for r in range(self.g - 4, bottom - 2):
            self.put(r, c0 + width, "#")
        self.cliffs.append((c0 + width, bottom - 3))
        for i in range(width):
            self.ground(c0 + i, bottom)
        for (dr, dc, ch) in ledges:
            self.put(self.g + dr, c0 + dc, ch)
        self.c = c0 + width
        self.g = bottom
        return c0

    def water_tower(self, height, width=3, items=None):
        """A column of water `height` rows tall to swim up, entered from the
        left at its foot; its right wall is the ledge the ball climbs out
        onto. The cursor ends on that ledge."""
        c0 = self.c
        for i in range(width):
            self.ground(c0 + i, self.g)
            for r in range(self.g - height, self.g):
                self.put(r, c0 + i, "~")
        for (dr, dc), ch in (items or {}).items():
            self.put(self.g - dr, c0 + dc, ch)
        self.c = c0 + width
        self.g -= height

    def ceiling(self, c0, c1, row, ch="#"):
        for c in range(c0, c1 + 1):
            self.put(row, c, ch)

    def dig(self, r0, c0, r1, c1):
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.holes.add((r, c))

    def detour(self, back=8, depth=4, wall=5, items=None, ledge=0):
        """A wall too tall to jump or spring over, `back` columns past a
        hole in the ground: the way on is down the hole, through a tunnel
        under the wall and up a stairway cut in the rock beyond it. With
        `ledge`, the ground before drops `ledge` rows onto this floor and
        overhangs the hole, so the way on lies back under the overhang,
        away from the wall (still in plain sight from the floor)."""
        if ledge:
            c = self.c
            for i in range(5):
                self.put(self.g, c + i, "#")
                self.put(self.g + 1, c + i, "#")
            self.rise(-ledge)
        c0, g = self.c, self.g
        n = back + 2 + depth + 6
        self.flat(n)
        self.box(g, c0, g + depth + DEPTH, c0 + n - 1)
        wc = c0 + back
        self.box(g - wall, wc, g - 1, wc + 1)
        self.dig(g, c0 + 2, g + depth - 1, c0 + 3)                # the hole
        self.dig(g + depth - 2, c0 + 2, g + depth - 1, wc + 4)    # the tunnel
        for k in range(depth + 1):                                # the stairs
            self.dig(g + depth - 3 - k, wc + 4 + k, g + depth - 1 - k, wc + 4 + k)
        for dc, ch in (items or {}).items():
            self.put(g + depth - 1, c0 + 2 + dc, ch)

    def roof(self, c0, c1, row):
        for c in range(c0, c1 + 1):
            self.put(row, c, "#")

    def goal(self, run=4):
        self.flat(run + 2, {run - 2: "G"})

    # -- output -----------------------------------------------------------
    def render(self):
        # Ground reaches DEPTH tiles under the lowest surface of its own
        # column and of its neighbours, so a step shows a solid face and
        # not a floating slab.
        for c, top in self.tops.items():
            near = [self.tops[k] for k in (c - 1, c, c + 1) if k in self.tops]
            for r in range(top + 1, max(near) + DEPTH + 1):
                self.put(r, c, "#")
        rows = [r for r, _ in self.cells]
        cols = [c for _, c in self.cells]
        r0 = min(rows) - 4
        r1 = max(rows)
        c1 = max(cols) + 1
        for c, bottom in self.cliffs:
            for r in range(r0, bottom + 1):
                self.put(r, c, "#")
        if self.lid:
            for c in range(c1 + 1):
                self.put(r0, c, "#")
        for cell in self.holes:
            self.cells[cell] = "."
        for r in range(r0, r1 + 1):
            self.cells.setdefault((r, 0), "#")
            if self.cells[(r, 0)] == ".":
                self.cells[(r, 0)] = "#"
            self.put(r, c1, "#")
        lines = []
        for r in range(r0, r1 + 1):
            lines.append("".join(self.cells.get((r, c), ".") for c in range(c1 + 1)))
        return lines

    def text(self):
        return stagetext.drawing_text(self.number, self.name, self.notes, self.about,
                                      self.params, "compose_late.py", self.render())


NORMAL = dict(gravity=40, jump=95, damage=60, accel=40, maxspeed=20, fall=800, drain=1)


def params(**changes):
    return stagetext.with_changes(NORMAL, changes)


STAGES = {}


def stage(fn):
    STAGES[int(fn.__name__[1:])] = fn
    return fn


def main(argv):
    wanted = [int(a) for a in argv] or sorted(STAGES)
    for n in wanted:
        s = STAGES[n]()
        (HERE / f"stage{n}.txt").write_text(s.text())
    return 0


# -- the stages ---------------------------------------------------------------

@stage
def s11():
    s = Stage(11, "Moon Garden",
              "low gravity all the way: long floating jumps, springs that throw high, bouncers and fliers",
              ["low gravity from start to goal. A jump floats far but",
               "not high; springs throw higher than any jump, so every tall step has",
               "one at its foot. Bouncers stand as walls to be sprung over, fliers",
               "shuttle in pens low enough to float over. Forgiving: wide ledges,",
               "a heal item halfway."],
              params(gravity=10, jump=45, damage=60, fall=500, drain=2))
    s.flat(10, {2: "@"})
    s.pit(4)                      # a first float
    s.flat(8)
    s.pit(6)                      # a longer one
    s.flat(6, {4: "T"}, )
    s.rise(2)                     # too tall to jump: the spring
    s.flat(10)
    s.pen(12, "f", at=2)
    s.flat(6, {5: "T"})
    s.rise(2)
    s.flat(4)
    s.pit(7)
    s.flat(8, {3: "*", 4: "*"})   # bouncers as a low fence
    s.flat(6, {2: ("*", -1), 3: ("*", -1), 2.5: None} if False else {2: "*", 3: "*"})
    s.flat(4, {2: "T"})
    s.rise(2)
    s.flat(4)
    s.rise(-4)                    # a long fall
    s.flat(10, {5: "+"})
    s.pen(14, "f", at=3)
    s.flat(4)
    s.pit(8)
    s.flat(6)
    s.flat(6, {1: "T", 3: "*", 4: ("*", -2)})
    s.flat(8)
    # spring stairs up
    for _ in range(3):
        s.flat(4, {2: "T"})
        s.rise(2)
    s.flat(8)
    s.pen(10, "f", at=2)
    s.pit(5)
    s.flat(5)
    s.pit(7)
    s.flat(6)
    s.rise(-3)
    s.flat(6)
    s.pit(4)
    s.flat(4)
    s.pit(4)
    s.flat(6, {2: "h"})
    s.flat(6)
    s.rise(-3)
    s.flat(8, {4: "+"})
    s.pen(12, "f", at=4)
    s.flat(3, {1: "T"})
    s.rise(2)
    s.flat(3)
    s.pit(8)
    s.flat(3)
    s.rise(-2)
    s.flat(6)
    s.pen(10, "w", at=3)
    s.flat(4, {2: "T"})
    s.rise(2)
    s.flat(6, {2: "*", 3: "*"})
    s.pit(6)
    s.flat(6)
    spring_tower(s, 4)
    s.flat(6, {3: "f"})
    s.pit(6)
    s.flat(4)
    s.rise(-4)
    s.flat(6, {3: "+"})
    s.pen(12, "f", at=5)
    s.pit(7)
    s.flat(4)
    s.flat(3, {1: "T"})
    s.rise(2)
    s.flat(4)
    s.pit(6)
    s.flat(4)
    s.goal()
    return s


def spring_tower(s, storeys):
    """A tower whose ledges are a jump too high: each has a spring at its
    inner end (and one on the floor) to bounce up to the next."""
    width, ledge = 6, 2
    g = s.g
    c0 = s.tower(storeys, width=width, ledge=ledge)
    s.put(g, c0 + 3, "T")
    for k in range(1, storeys):
        inner = c0 + width + 1 - ledge if k % 2 else c0 + ledge
        s.put(g - 2 * k, inner, "T")

@stage
def s12():
    s = Stage(12, "The Well",
              "down a dry shaft and two flooded wells, then up a water tower that only the knocked-out can swim",
              ["mostly down. A dry shaft with spikes jutting from its",
               "walls, then two flooded wells to sink through while steering round",
               "the spikes inside. At the bottom the water tower up to the goal stays",
               "heavy (too heavy to swim up) while the walker or the hopper of the",
               "stage still stands: both wait in the hall at its foot, where a dash",
               "knocks them out. Whoever sinks back can try the hall again."],
              params(damage=60, drain=2))
    s.lid = True
    s.flat(8, {2: "@"})
    s.shaft(12, width=5, ledges=[(3, 0, "^"), (3, 1, "^"), (7, 3, "^"), (7, 4, "^"), (10, 0, "^")])
    s.flat(6)
    s.pit(3)
    s.flat(5, {2: "+"})
    s.shaft(18, width=4, fill="~",
            ledges=[(4, 3, "^"), (9, 0, "^"), (14, 3, "^")])
    s.flat(8)
    s.pit(4)
    s.flat(4)
    s.shaft(8, width=4, ledges=[(4, 0, "^"), (4, 1, "^")])
    s.flat(5)
    s.pit(3)
    s.flat(4)
    s.shaft(14, width=5, fill="~",
            ledges=[(5, 0, "^"), (5, 1, "^"), (10, 3, "^"), (10, 4, "^")])
    s.flat(6)
    s.pit(3)
    s.flat(6, {3: "+"})
    s.pit(4)
    s.flat(8)
    s.pit(3)
    s.flat(4)
    s.pit(4)
    s.flat(6)
    # the hall at the foot of the tower: everyone who keeps the water heavy
    # Low blocks at both ends keep them out of the water, where no dash
    # could reach them.
    c0 = s.c
    s.flat(34, {3: "#", 20: "w", 27: "h", 31: "#"})
    s.ceiling(c0 - 1, s.c - 3, s.g - 4)
    floor = s.g
    s.water_tower(7)
    s.flat(3)
    c1 = s.c
    s.water_tower(6)
    s.flat(6)
    s.pit(4)
    s.flat(3)
    s.goal()
    s.box(floor - 6, c1, floor + DEPTH, s.c - 1)  # the rock the towers are cut into
    return s

def crusher_gate(s, before=4, after=4, height=6, items=None):
    """A crusher under a roof `height` rows over the ground: passed while it
    is low, by a jump over its top."""
    c0 = s.c
    s.flat(before + 2 + after, items)
    s.put(s.g - 1, c0 + before, "k")
    s.roof(c0 + before - 2, c0 + before + 3, s.g - height)


def crusher_lift(s, up=4, roof=9, run=4):
    """A crusher at the foot of a cliff `up` rows tall under a roof `roof`
    rows up: ride it and roll off onto the cliff top before the roof. The
    roof stands over the crusher only, so it is plain to see."""
    c0 = s.c
    s.flat(run + 2)
    s.put(s.g - 1, c0 + run, "k")
    s.roof(c0 + run - 1, c0 + run + 2, s.g - roof)
    s.rise(up)


@stage
def s13():
    s = Stage(13, "Conveyor Mill",
              "belts that throw the ball forward and back, crushers to time and to ride up a cliff",
              ["belts and crushers. A belt sets the ball's speed the moment",
               "it lands: forward belts carry it at full speed, backward ones must be",
               "jumped whole. Crushers grow up to their roof and sink back to a low",
               "stump: jump them while low. Two of them lift the ball up a cliff;",
               "their roofs hang in plain sight and riding into one is the end, so",
               "roll off onto the cliff on the way up."],
              params(damage=70, drain=1))
    s.flat(8, {2: "@"})
    s.flat(12, surface=">")
    s.flat(6)
    s.flat(3, surface="<")
    s.flat(6)
    crusher_gate(s)
    s.flat(3)
    s.flat(8, surface=">")
    crusher_gate(s, before=3)
    s.pit(3)
    s.flat(3, surface=">")
    s.pit(3)
    s.flat(3, surface=">")
    s.pit(3)
    s.flat(6, {4: "+"})
    crusher_lift(s)
    s.flat(8)
    s.flat(4, surface="<")
    s.flat(4)
    s.pen(10, "w", at=4)
    s.flat(10, surface=">")
    crusher_gate(s, before=3, after=3)
    crusher_gate(s, before=3, after=5)
    s.rise(-3)
    s.flat(6)
    s.flat(3, surface="<")
    s.pit(2)
    s.flat(3, surface="<")
    s.flat(6)
    crusher_lift(s, up=4, roof=10)
    s.flat(6)
    s.pit(4)
    s.flat(4, surface=">")
    s.pit(4)
    s.flat(6, {3: "h"})
    s.flat(8, surface=">")
    crusher_gate(s, before=2, after=6)
    s.flat(4, surface="<")
    s.flat(4)
    s.rise(-3)
    s.flat(6, {3: "+"})
    s.flat(12, surface=">")
    crusher_gate(s, before=4, after=2)
    crusher_gate(s, before=2, after=4)
    s.pit(3)
    s.flat(3, surface=">")
    s.pit(3)
    s.flat(3, surface="<")
    s.flat(3)
    crusher_lift(s, up=4, roof=9)
    s.flat(6)
    s.pen(12, "h", at=5)
    s.flat(10, surface=">")
    s.pit(5)
    s.flat(4)
    crusher_gate(s, before=3, after=3)
    s.flat(3, surface="<")
    s.flat(4)
    s.pit(3)
    s.flat(3, surface=">")
    s.pit(4)
    s.flat(6, {3: "w"})
    crusher_gate(s, before=2, after=3)
    crusher_gate(s, before=3, after=4)
    s.flat(6, surface=">")
    s.pit(4)
    s.flat(3, surface="<")
    s.flat(4)
    crusher_lift(s, up=4, roof=10)
    s.flat(8)
    s.pen(10, "f", at=4)
    s.flat(4)
    s.goal()
    return s

def valley(s, drop=4, floor=3, items=None):
    """A dip `drop` rows deep climbed out of on one-row steps. Its whole
    width can be cleared by a dash jump from the rim: the shortcut."""
    s.rise(-drop)
    s.flat(floor, items)
    s.stairs(drop, up=1, width=1)


def upper_path(s, n, height=3, items=None):
    """A ledge `height` rows up over n columns, reached by a spring at its
    start: an optional way with something on it."""
    c0 = s.c
    s.flat(n)
    s.put(s.g - 1, c0, "T")
    for c in range(c0 + 2, c0 + n - 1):
        s.put(s.g - 1 - height, c, "#")
    for dc, ch in (items or {}).items():
        s.put(s.g - 2 - height, c0 + 2 + dc, ch)


@stage
def s14():
    s = Stage(14, "Sunny Shore",
              "a breather: a long easy beach with heal items up on optional ledges and dips a dash jump clears",
              ["a breather after the mill. Long flat sand, puddles, a few",
               "walkers and hoppers, gentle gaps. Springs lead up onto optional",
               "ledges with heal items; the dips can be walked through, or cleared",
               "in one dash jump from the rim for the quick way."],
              params(damage=50, drain=1))
    s.flat(10, {2: "@"})
    s.flat(10)
    s.pool(4, depth=1)
    s.flat(8)
    s.pit(3)
    s.flat(10, {6: "w"})
    upper_path(s, 12, items={3: "+"})
    s.flat(6)
    valley(s, floor=3)
    s.flat(10)
    s.pool(5, depth=1)
    s.flat(10, {5: "h"})
    s.pit(4)
    s.flat(12)
    s.stairs(2, up=1, width=4)
    s.flat(8)
    valley(s, floor=4, items={2: "+"})
    s.flat(10)
    s.pen(10, "f", at=2)
    s.flat(6)
    s.pool(6, depth=1)
    s.flat(10, {4: "w"})
    s.stairs(2, up=-1, width=4)
    s.flat(8)
    upper_path(s, 14, items={5: "+"})
    s.pit(4)
    s.flat(12, {7: "h"})
    valley(s, floor=3)
    s.flat(10)
    s.pit(3)
    s.flat(6)
    s.pit(3)
    s.flat(10, {5: "w"})
    s.pool(4, depth=1)
    s.flat(12)
    s.stairs(2, up=1, width=5)
    valley(s, drop=5, floor=2)
    s.flat(10)
    s.pen(12, "h", at=4)
    s.flat(8)
    s.pit(4)
    s.flat(10, {4: "w"})
    upper_path(s, 16, items={6: "+"})
    s.pool(5, depth=1)
    s.flat(12, {8: "h"})
    valley(s, floor=4, items={1: "+"})
    s.flat(8)
    s.pit(3)
    s.flat(8)
    s.pen(10, "f", at=5)
    s.stairs(3, up=-1, width=4)
    s.flat(10, {5: "w"})
    s.pool(4, depth=1)
    s.flat(8)
    valley(s, floor=3)
    s.flat(10, {5: "+"})
    s.pit(4)
    s.flat(6)
    s.goal()
    return s

def platform_tower(s, storeys, width=9, flier_rows=()):
    """A wide shaft climbed by way of moving platforms: a ledge on one
    wall, a platform shuttling wall to wall two rows up, a ledge on the
    other wall two rows above that. Entered at the foot on the left, left
    at the top on the right."""
    c0 = s.c
    g = s.g
    top = g - storeys * 4
    for i in range(width + 2):
        s.ground(c0 + i, g)
    for r in range(top - 3, g - 3):
        s.put(r, c0, "#")
    for r in range(top, g):
        s.put(r, c0 + width + 1, "#")
    for k in range(storeys):
        base = g - 4 * k
        left_first = k % 2 == 0
        low = range(c0 + 1, c0 + 3) if left_first else range(c0 + width - 1, c0 + width + 1)
        high = range(c0 + width - 1, c0 + width + 1) if left_first else range(c0 + 1, c0 + 3)
        if k:  # the first storey starts on the floor
            for cc in low:
                s.put(base, cc, "#")
        for cc in high:
            s.put(base - 4, cc, "#")
        s.put(base - 2, c0 + 1 + (k * 3) % (width - 3), "p")
    for k in flier_rows:
        s.put(g - 4 * k - 1, c0 + 4, "f")
    s.c = c0 + width + 2
    s.g = top


@stage
def s15():
    s = Stage(15, "Sky Tower",
              "mostly up: towers climbed ledge by ledge, shafts crossed on moving platforms, fliers in the way",
              ["mostly vertical. Four towers: two climbed on ledges that",
               "jut from alternate walls (bouncing fliers shuttle across the",
               "second), two whose storeys are crossed on moving platforms (they",
               "do not carry the ball: roll along with them). Bridges of",
               "platforms over spike pits join them."],
              params(damage=70, drain=2))
    s.flat(8, {2: "@"})
    s.tower(8)
    s.flat(6)
    s.platform_gap(7, starts=(0,))
    s.flat(4, {2: "+"})
    platform_tower(s, 3)
    s.flat(5)
    s.pen(10, "f", at=3)
    s.flat(3)
    s.platform_gap(8, starts=(0,))
    s.flat(4)
    s.tower(9, items={(3, 3): "f", (7, 3): "f"})
    s.flat(4, {2: "+"})
    s.platform_gap(8, starts=(0,))
    s.flat(3)
    s.platform_gap(8, starts=(4,))
    s.flat(4)
    platform_tower(s, 2, flier_rows=(1,))
    s.flat(6)
    s.pit(4)
    s.flat(4)
    s.platform_gap(9, starts=(3,))
    s.flat(4)
    s.pen(8, "f", at=3)
    s.platform_gap(10)
    s.flat(4)
    s.goal()
    return s

def islands(s, count, gap=3, width=1, depth=2):
    """Spike pits `gap` wide between islands `width` wide."""
    for _ in range(count):
        s.pit(gap, depth)
        s.flat(width)


def spike_roof(s, n, height=4, items=None, pits=()):
    """A run under a roof of spikes `height` rows over the ground: a full
    jump hits them. `pits` are (offset, width) spike pits in the run."""
    c0 = s.c
    i = 0
    marks = dict(items or {})
    pits = dict(pits)
    while i < n:
        if i in pits:
            s.pit(pits[i])
            i += pits[i]
        else:
            s.flat(1, {0: marks[i]} if i in marks else None)
            i += 1
    for c in range(c0, c0 + n):
        s.put(s.g - height, c, "^")
        s.put(s.g - height - 1, c, "#")


def spike_tower(s, storeys, width=5):
    """A narrow climb whose floor is spikes: ledges jut from alternate walls
    two rows apart, the way up goes left as often as right."""
    c0 = s.tower(storeys, width=width, ledge=2)
    for i in range(2, width + 1):
        s.put(s.g + storeys * 2, c0 + i, "^")


@stage
def s16():
    s = Stage(16, "Spike Gauntlet",
              "precise jumps: one-tile islands over spike pits, spiked roofs that punish a full jump, hoppers",
              ["precision. Islands one tile wide between spike pits,",
               "runs under spiked roofs where a full jump is too high and a short",
               "one too short, hoppers on the islands, narrow towers over spike",
               "floors climbed left as much as right (a leftward roll reaches a",
               "pixel further than a rightward one, so the left ledges are the",
               "kinder landings). Hits cost more here."],
              params(damage=80, drain=4))
    s.flat(8, {2: "@"})
    islands(s, 3, gap=3, width=2)
    s.flat(4)
    islands(s, 4, gap=3, width=1)
    s.flat(6)
    spike_roof(s, 16, pits=((3, 2), (8, 2), (12, 2)))
    s.flat(4, {2: "+"})
    spike_tower(s, 6)
    s.flat(5)
    islands(s, 3, gap=4, width=2)
    s.flat(3)
    s.pen(8, "h", at=3)
    islands(s, 3, gap=3, width=1)
    s.flat(3)
    spike_roof(s, 20, pits=((2, 3), (7, 2), (11, 3), (16, 2)), items={5: "h"})
    s.flat(3)
    s.rise(-3)
    s.flat(4, {2: "+"})
    islands(s, 5, gap=3, width=1)
    s.flat(3)
    spike_tower(s, 8)
    s.flat(4)
    islands(s, 4, gap=4, width=1)
    s.flat(4)
    s.pen(10, "h", at=5)
    spike_roof(s, 18, height=4, pits=((2, 2), (6, 2), (10, 2), (14, 2)))
    s.flat(4, {2: "+"})
    islands(s, 6, gap=3, width=1)
    s.flat(3)
    s.rise(-4)
    s.flat(4)
    islands(s, 3, gap=2, width=1, depth=1)
    s.flat(2)
    spike_tower(s, 6)
    s.flat(3)
    islands(s, 4, gap=4, width=1)
    s.flat(4)
    s.goal()
    return s


@stage
def s17():
    s = Stage(17, "Dash Canyon",
              "a breather: dash runs through walls of bricks while dash chasers wake whenever the ball is fast",
              ["a breather and a surprise: a canyon of brick walls too tall",
               "to jump, smashed with a dash (each brick gives life back). Dash",
               "chasers wait in the cliffs and fly at the ball only while it is",
               "fast: most are caged, a few are loose, so dash in short bursts and",
               "roll past them slowly."],
              params(damage=50, drain=1))

    def bricks(height=3, thick=1):
        c0 = s.c
        s.flat(thick)
        for c in range(c0, c0 + thick):
            for k in range(1, height + 1):
                s.put(s.g - k, c, "%")

    def cage(dc, dr=4):
        c = s.c + dc
        r = s.g - dr
        s.box(r - 2, c - 1, r + 1, c + 1)
        s.put(r - 1, c, ".")  # its picture reaches a little into this row
        s.put(r, c, "d")
    s.flat(8, {2: "@"})
    s.flat(6)
    bricks()
    s.flat(10)
    bricks(thick=2)
    s.flat(8)
    cage(4)
    s.flat(8)
    bricks()
    s.flat(6)
    s.pit(3)
    s.flat(6)
    bricks(height=4)
    s.flat(10, {6: "w"})
    cage(3)
    s.flat(8)
    bricks(thick=2)
    s.flat(4)
    bricks()
    s.flat(10, {5: ("d", -4)})
    s.pit(4)
    s.flat(6)
    bricks(height=4, thick=2)
    s.flat(6, {3: "+"})
    s.stairs(2, up=1, width=4)
    bricks()
    s.flat(8)
    cage(4)
    s.flat(8)
    bricks(height=3, thick=3)
    s.flat(8)
    s.pen(10, "h", at=4)
    s.flat(4)
    bricks()
    s.flat(8, {6: ("d", -5)})
    s.rise(-3)
    s.flat(6)
    bricks(height=4)
    s.flat(6)
    s.pit(4)
    s.flat(6)
    bricks(thick=2)
    s.flat(8)
    cage(2)
    s.flat(4)
    cage(2)
    s.flat(6)
    bricks()
    s.flat(4)
    bricks()
    s.flat(10, {5: "w"})
    s.pit(5)
    s.flat(8)
    bricks(height=4, thick=2)
    s.flat(8, {5: ("d", -4)})
    s.stairs(3, up=1, width=3)
    bricks()
    s.flat(12)
    bricks(thick=3)
    s.flat(8)
    cage(4)
    s.flat(8)
    bricks(height=4)
    s.flat(6, {4: "h"})
    s.pit(4)
    s.flat(6)
    bricks(thick=2)
    s.flat(10, {5: ("d", -4)})
    bricks()
    s.rise(-2)
    s.flat(8, {4: "+"})
    bricks(height=4, thick=2)
    s.flat(6)
    cage(3)
    s.flat(6)
    bricks()
    s.pit(3)
    s.flat(8, {5: "w"})
    bricks(height=3, thick=2)
    s.flat(10)
    s.stairs(2, up=1, width=4)
    bricks(height=4)
    s.flat(8, {5: ("d", -4)})
    s.pit(4)
    s.flat(6)
    bricks(thick=3)
    s.flat(6)
    s.goal()
    return s

@stage
def s18():
    s = Stage(18, "Deep Caves",
              "down and up through caves: puddles, crushers under low roofs, chasers in the last caverns",
              ["a cave system, down shafts and up again. Low roofs: the",
               "crushers reach them fast, so each is passed while it is low and",
               "never ridden. Water stands in the caves only as puddles one tile",
               "deep: it stays heavy (crushers and chasers are never knocked out),",
               "so nothing deeper could be climbed out of. The chasers wake only",
               "in the last caves, past the last puddle, where the ball can",
               "outroll them."],
              params(damage=70, drain=4))
    s.lid = True
    s.flat(8, {2: "@"})
    s.flat(6)
    s.cave = 5
    s.flat(8)
    crusher_gate(s, before=3, after=3, height=5)
    s.flat(6)
    s.pit(3)
    s.flat(4)
    s.pool(4, depth=1)
    s.flat(6)
    s.cave = 0
    s.shaft(10, width=4, ledges=[(4, 2, "^"), (4, 3, "^")])
    s.cave = 5
    s.flat(6)
    crusher_gate(s, before=3, after=3, height=5)
    s.flat(4)
    s.stairs(3, up=1, width=3)
    s.flat(4, {2: "+"})
    s.pool(4, depth=1)
    s.flat(5, {3: "w"})
    s.pit(3)
    s.flat(4)
    crusher_gate(s, before=2, after=4, height=5)
    s.flat(3)
    s.rise(-2)
    s.flat(8)
    s.cave = 0
    s.shaft(12, width=5, ledges=[(3, 0, "^"), (3, 1, "^"), (7, 3, "^"), (7, 4, "^")])
    s.cave = 5
    s.flat(6)
    s.pool(3, depth=1)
    s.flat(4)
    s.pit(4)
    s.flat(4)
    crusher_gate(s, before=3, after=3, height=5)
    crusher_gate(s, before=3, after=3, height=5)
    s.stairs(4, up=1, width=3)
    s.flat(6, {3: "h"})
    s.cave = 0
    s.tower(6)
    s.cave = 5
    s.flat(6, {3: "+"})
    crusher_gate(s, before=3, after=3, height=5)
    s.flat(4)
    s.pool(4, depth=1)
    s.flat(4)
    s.pit(3)
    s.flat(3)
    s.pit(3)
    s.flat(6, {3: "w"})
    s.stairs(3, up=-1, width=3)
    crusher_gate(s, before=2, after=4, height=5)
    s.flat(6)
    s.pool(3, depth=1)
    s.flat(6, {4: "c"})
    s.cave = 0
    s.shaft(8, width=4)
    s.cave = 5
    s.flat(4, {2: "c"})
    crusher_gate(s, before=3, after=3, height=5)
    s.stairs(3, up=1, width=3)
    s.flat(6)
    s.cave = 0
    s.flat(4)
    s.goal()
    return s


@stage
def s19():
    s = Stage(19, "Storm Bridges",
              "long spike pits crossed on moving platforms with chasers on the ball's heels; little life to spare",
              ["bridges in a storm: the pits are long and spiked, the",
               "platforms few, and chasers follow the ball onto them. Fliers",
               "guard the islands. Halfway a wall too tall to jump: the way on is",
               "back under the ledge and down through the rock. Hits hurt more and",
               "life drains faster; there are only two heal items."],
              params(damage=90, drain=5))
    s.flat(8, {2: "@"})
    s.flat(4)
    s.platform_gap(10)
    s.flat(3)
    s.platform_gap(12)
    s.flat(4, {2: ("c", -6)})
    s.pen(8, "f", at=2)
    s.platform_gap(12, starts=(0, 8))
    s.flat(2)
    s.pit(3)
    s.flat(2)
    s.platform_gap(14)
    s.flat(5, {3: ("c", -7)})
    s.rise(2)
    s.flat(3)
    s.platform_gap(12, starts=(4,))
    s.flat(3)
    s.pen(8, "f", at=4)
    s.platform_gap(10)
    s.flat(4, {2: "+"})
    s.platform_gap(16, starts=(0, 10))
    s.flat(2)
    islands(s, 3, gap=3, width=1)
    s.flat(3, {1: ("c", -6)})
    s.platform_gap(12)
    s.flat(3)
    s.rise(-2)
    s.flat(3)
    s.platform_gap(14, starts=(6,))
    s.flat(3)
    s.pen(8, "f", at=3)
    s.platform_gap(12)
    s.flat(4)
    s.detour(back=14, depth=5, ledge=3, wall=8)
    s.flat(2)
    islands(s, 2, gap=4, width=1)
    s.flat(3, {1: ("c", -6)})
    s.platform_gap(16, starts=(0, 9))
    s.flat(4, {2: "+"})
    s.platform_gap(12)
    s.flat(3)
    s.rise(2)
    s.flat(3)
    s.platform_gap(14)
    s.flat(2)
    s.pen(8, "f", at=2)
    s.platform_gap(12, starts=(5,))
    s.flat(2)
    s.goal()
    return s

@stage
def s20():
    s = Stage(20, "Zandolin Castle",
              "the finale: every wall and enemy together across the castle's courts, towers and dungeon; hits hurt most",
              ["the castle, the finale: everything the other stages",
               "taught, in the longest run of all. Courts of walkers and bricks,",
               "belts and crushers in the works, a spiked keep climbed ledge by",
               "ledge, a dungeon of puddles and crushers, moving bridges over",
               "the moat with chasers in pursuit and the throne hall. Hits hurt",
               "most here; three heal items, each after a hard part."],
              params(damage=90, drain=4))
    # the outer court: walkers, hoppers, bricks, a dash chaser
    s.flat(8, {2: "@"})
    s.flat(8, {5: "w"})
    s.pen(8, "h", at=3)
    s.flat(4)
    for k in range(1, 4):
        s.put(s.g - k, s.c, "%")
    s.flat(8, {5: ("d", -4)})
    islands(s, 3, gap=3, width=1)
    s.flat(4)
    s.pool(4, depth=1)
    s.flat(4)
    # the works: belts, bouncers, springs, crushers
    s.flat(8, surface=">")
    crusher_gate(s, before=3, after=3)
    s.flat(3, surface="<")
    s.flat(4, {2: "*", 3: "*"})
    s.pit(3)
    s.flat(3, surface=">")
    s.pit(3)
    s.flat(4, {2: "+"})
    crusher_lift(s, up=4, roof=10)
    s.flat(6)
    s.pen(10, "f", at=3)
    crusher_gate(s, before=2, after=4)
    s.flat(4, {2: "T", 3: "T"})
    s.pit(4)
    s.flat(4)
    # the keep: a spiked tower and a spiked roof
    spike_tower(s, 7)
    s.flat(4)
    spike_roof(s, 14, pits=((2, 2), (6, 2), (10, 2)))
    s.flat(3, {1: "+"})
    # the dungeon: low roof, puddles, crushers (before any chaser)
    s.cave = 5
    s.flat(6)
    s.pool(3, depth=1)
    s.flat(4)
    crusher_gate(s, before=3, after=3, height=5)
    s.flat(4, {2: "w"})
    s.pit(3)
    s.flat(3)
    s.pool(4, depth=1)
    s.flat(4)
    crusher_gate(s, before=2, after=4, height=5)
    s.stairs(3, up=1, width=3)
    s.flat(4, {2: "h"})
    s.cave = 0
    # the moat: bridges, chasers
    s.platform_gap(12)
    s.flat(3, {1: ("c", -6)})
    s.platform_gap(14, starts=(0, 9))
    s.flat(2)
    islands(s, 3, gap=3, width=1)
    s.flat(3)
    s.platform_gap(12, starts=(5,))
    s.flat(4, {2: ("c", -7)})
    s.pen(8, "f", at=4)
    s.flat(4, {2: "+"})
    s.tower(5)
    # the throne hall: no heal item here, the last one stands before the
    # tower, so the hall is crossed on what life is left
    s.flat(4)
    islands(s, 4, gap=3, width=1)
    s.flat(3)
    s.flat(8, {2: ("d", -4), 5: "w"})
    for k in range(1, 4):
        s.put(s.g - k, s.c, "%")
    s.flat(3)
    s.platform_gap(12, starts=(0,))
    s.flat(3, {1: ("c", -6)})
    crusher_gate(s, before=3, after=3)
    spike_roof(s, 12, pits=((2, 2), (6, 2)), items={9: "h"})
    s.pen(8, "f", at=3)
    s.goal()
    return s

# STAGES-HERE

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
