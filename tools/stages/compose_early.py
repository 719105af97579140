#!/usr/bin/env python3
"""Writes the drawings of stages 1 to 10 (tools/stages/stageN.txt) from named
segments, so long stages stay regular where they should be and every piece
is placed once, by its purpose. Standard library only; the output is the
same on every run. The drawings it writes are the reviewed source that
make_stages.py turns into data files.

    python3 tools/stages/compose_early.py [N ...]    # default: every stage it knows

A stage is built by a turtle walking left to right along the ground: each
segment lays columns of ground at the turtle's height (`g`, the row of the
ground's top tile), raises or lowers it, digs pits, and places things above
the ground relative to the turtle. Ground is filled three tiles deep below
the lowest surface within a few columns, so a drop shows as a solid face
and a bump has no notch under it.
"""

import pathlib
import sys

import stagetext

HERE = pathlib.Path(__file__).resolve().parent
DEPTH = 3  # tiles of ground below the surface
SPREAD = 4  # columns either side whose depth a column shares: no notches under bumps


class Stage:
    def __init__(self, number, name, notes, about, params):
        self.number = number
        self.name = name
        self.notes = notes
        self.about = about
        self.params = params
        self.cells = {}
        self.surf = {}
        self.x = 1  # column 0 is the left wall
        self.g = 0

    # --- placing -------------------------------------------------------
    def set(self, c, r, ch):
        self.cells[(c, r)] = ch

    def at(self, dc, h, ch, n=1):
        """Puts ch on n columns from x + dc, h tiles above the ground (h = 0:
        standing on it)."""
        for i in range(n):
            self.set(self.x + dc + i, self.g - 1 - h, ch)
        return self

    def box(self, dc, h, w, tall, ch):
        """A filled box w wide, tall high, its bottom h tiles above the ground."""
        for i in range(w):
            for j in range(tall):
                self.set(self.x + dc + i, self.g - 1 - h - j, ch)
        return self

    # --- walking -------------------------------------------------------
    def flat(self, n):
        for _ in range(n):
            self.surf[self.x] = self.g
            self.x += 1
        return self

    def up(self, k=1, n=0):
        self.g -= k
        return self.flat(n)

    def down(self, k=1, n=0):
        self.g += k
        return self.flat(n)

    def stairs(self, steps, rise=1, width=2):
        """Steps up (rise > 0) or down (rise < 0), each `width` columns."""
        for _ in range(steps):
            self.g -= rise
            self.flat(width)
        return self

    def pit(self, n, depth=2, fill=None, floor="#"):
        """n columns whose floor lies depth tiles below the ground. fill puts
        water ('~') in it up to the ground; floor '^' lines it with spikes."""
        for i in range(n):
            c = self.x + i
            self.surf[c] = self.g + depth
            if floor != "#":
                self.set(c, self.g + depth - 1, floor)
            if fill:
                for r in range(self.g, self.g + depth - (0 if floor == "#" else 1)):
                    self.set(c, r, fill)
        self.x += n
        return self

    def bricked(self, n, depth=2, item=None):
        """A pit with a brick floor at ground level over it: a dash breaks
        the bricks and drops the ball in; item stands in the middle below."""
        x0 = self.x
        self.pit(n, depth)
        for c in range(x0, x0 + n):
            self.set(c, self.g, "%")
        if item:
            self.set(x0 + n // 2, self.g + depth - 1, item)
        return self

    def water_tower(self, w, rise, item_at=None, wall=True):
        """A tower of water w wide to swim up, the higher ground on its right.
        The water reaches a tile above that ground, so a swimmer at the top
        floats over it. With wall, a wall on its left with a door at the
        bottom makes the whole climb a swim; without, the ball may jump in
        part of the way up."""
        if wall:
            for h in range(2, rise + 3):
                self.at(0, h, "#")
            self.flat(1)
        for h in range(0, rise + 1):
            self.at(0, h, "~", w)
        if item_at is not None:
            self.at(w // 2, item_at, "+")
        self.flat(w)
        return self.up(rise)

    def water_drop(self, w, k, item=True):
        """A shaft of water w wide and k deep to sink down; the ground goes on
        at its bottom, to the right."""
        x0 = self.x
        for c in range(x0, x0 + w):
            self.surf[c] = self.g + k
            for r in range(self.g, self.g + k):
                self.set(c, r, "~")
        if item:
            self.set(x0 + w // 2, self.g + k - 1, "+")
        self.x += w
        self.g += k
        return self

    def floor(self, n, ch):
        """n columns of ground whose top tiles are ch (belts, springs, spikes)."""
        for _ in range(n):
            self.set(self.x, self.g, ch)
            self.flat(1)
        return self

    def face_up(self, k, n, ch="*"):
        """A step up of k tiles whose face is ch (bouncers: a ball that hits
        the face is thrown back), then n columns of ground."""
        for r in range(self.g - k, self.g):
            self.set(self.x, r, ch)
        return self.up(k, n)

    def ferry(self, n, at=0, depth=2):
        """A pit n wide, spikes on its floor, with a moving platform level
        with the ground, starting `at` columns in (its walls are the banks)."""
        self.pit(n, depth, floor="^")
        self.set(self.x - n + at, self.g, "p")
        return self

    def nest(self, dc, h, who="c"):
        """A cage hanging h tiles above the ground, open to the right, with
        an enemy in it: it stays while the ball is to its left or below it
        and comes out once the ball has passed."""
        self.at(dc, h - 1, "#", 3)
        self.at(dc, h, "#").at(dc, h + 1, "#")
        self.at(dc, h + 2, "#", 3)
        return self.at(dc + 1, h, who)

    def crusher(self, dc, roof, span=4):
        """A crusher standing on the ground at x + dc (two tiles), under a
        roof `roof` tiles above the ground, `span` tiles wide around it."""
        self.at(dc, 0, "k")
        return self.at(dc - (span - 2) // 2, roof, "#", span)

    def lift(self, rise, roof, before=4):
        """A crusher in front of a cliff `rise` tiles high: ride it up and
        roll off onto the top before it reaches its roof."""
        self.flat(before)
        self.crusher(0, roof, span=3)
        self.at(-1, roof, "#")
        self.flat(2)
        return self.up(rise, 0)

    def tower(self, rows, decorate=None, width=11, ledge=4, door=True):
        """A tower `rows` tiles high to climb: a wall on its left (a door at
        the bottom), ledges two tiles apart on alternate sides, and the higher
        ground on the right at its top. decorate(s, dc, h, side) may dress
        each ledge (dc its first column from x, h its top above the floor)."""
        top = rows + 8  # well above the top: the way in is the door
        for h in range(2 if door else 0, top):
            self.at(0, h, "#")
        self.flat(1)
        x0 = self.x
        for k, h in enumerate(range(rows - 2, 0, -2)):
            side = "left" if k % 2 == 0 else "right"
            dc = 0 if side == "left" else width - ledge
            self.at(dc, h - 1, "#", ledge)
            if decorate:
                self.x = x0
                decorate(self, dc, h, side)
        self.x = x0
        self.flat(width)
        return self.up(rows)

    def shaft(self, rows, width=4, wall=12):
        """A drop `rows` tiles down a shaft `width` wide between the cliff and
        a wall `wall` tiles above the ground, with a door at the bottom of
        the wall where the ground goes on. The wall stands higher than the
        climb that follows, so the way over it never looks the shorter. (No spikes on its faces: touching spikes while
        falling lets the ball jump again, so they would make a ladder.)"""
        x0 = self.x
        for c in range(x0, x0 + width):
            self.surf[c] = self.g + rows
        for r in range(self.g - wall, self.g + rows - 2):
            self.set(x0 + width, r, "#")
        self.x += width
        self.g += rows
        return self

    def crusher_pit(self, n, roof):
        """A spiked pit n wide, too deep to climb out of, with a crusher
        rising from its floor in the middle: a moving stepping stone. Hop on
        as it comes level with the bank, off before its roof."""
        self.pit(n, 4, floor="^")
        self.set(self.x - n // 2 - 1, self.g + 2, "k")
        return self.at(-n // 2 - 2, roof, "#", 4)

    def goal(self, before=3, after=4):
        self.flat(before)
        self.at(0, 0, "G")
        return self.flat(after)

    def start(self, before=2):
        self.at(before, 0, "@")
        return self.flat(before + 2)

    # --- output --------------------------------------------------------
    def drawing(self):
        width = self.x + 1  # the right wall
        self.surf[0] = self.surf[1]
        self.surf[width - 1] = self.surf[width - 2]
        cells = dict(self.cells)
        bottom_of = {}
        for c in range(width):
            s = self.surf[c]
            lower = max(self.surf.get(c + d, s) for d in range(-SPREAD, SPREAD + 1))
            bottom_of[c] = lower + DEPTH
            for r in range(s, lower + DEPTH):
                if (c, r) not in cells:
                    cells[(c, r)] = "#"
        top = min(r for (_, r) in cells) - 8
        bottom = max(bottom_of.values())
        for r in range(top, bottom):
            cells[(0, r)] = "#"
            cells[(width - 1, r)] = "#"
        rows = []
        for r in range(top, bottom):
            rows.append("".join(cells.get((c, r), ".") for c in range(width)))
        return rows

    def text(self):
        return stagetext.drawing_text(self.number, self.name, self.notes, self.about,
                                      self.params, "compose_early.py", self.drawing())


NORMAL = dict(gravity=40, jump=95, damage=50, accel=40, maxspeed=20, fall=800, drain=1)


def params(**changes):
    return stagetext.with_changes(NORMAL, changes)


STAGES = {}


def stage(fn):
    STAGES[int(fn.__name__[5:])] = fn
    return fn


# ---------------------------------------------------------------------------
@stage
def stage1():
    s = Stage(1, "Green Meadow", [
        "rolling and jumping, one thing at a time. Flat ground first, then",
        "bumps of one tile, steps of two (hold Up for a full jump), ditches and",
        "gaps with a floor to walk out of, stairs up a hill and down the other",
        "side, a climb up a cliff of ledges and a long run down to the goal.",
    ], "rolling, jumping (hold Up for a full jump), steps, ditches, gaps, a cliff to climb, the goal",
        params(drain=1))
    s.g = 30
    s.start()
    s.flat(14)
    # bumps of one tile: a tap of Up is enough
    for _ in range(3):
        s.up(1, 3).down(1, 6)
    # a step of two tiles needs a full jump
    s.flat(4).up(2, 10).down(2, 8)
    # ditches: fall in, jump out
    for w in (2, 3, 4):
        s.pit(w, 2).flat(7)
    # gaps over a shallow floor: a run-up carries the ball across
    s.up(1, 6)
    for w in (3, 4, 5):
        s.pit(w, 2).flat(6)
    # stairs up the hill and down the other side
    s.stairs(5, 1, 3).flat(8)
    s.flat(4)
    s.stairs(5, -1, 3).flat(10)
    # the cliff: ledges two tiles apart, left and right in turn
    s.flat(4)
    for i in range(5):
        s.up(2, 3)
    s.flat(6)
    # over the top: a meadow with gaps of ledges to hop
    for w in (3, 4, 3):
        s.pit(w, 2).flat(5)
    s.up(2, 8).flat(6)
    # the long run down, steps of one and two, a ditch on the way
    for k in (1, 2, 1, 2, 1, 2, 1, 2, 1):
        s.down(k, 4)
    s.flat(6).pit(3, 2).flat(8)
    # last tests of what was learnt: bump, step, gap
    s.up(1, 3).down(1, 5).up(2, 6).pit(4, 2).flat(3)
    s.down(2, 10)
    s.goal(4, 6)
    return s


@stage
def stage2():
    s = Stage(2, "Brick Road", [
        "the dash. Hold Space to roll twice as fast; a ball faster than",
        "the speed limit smashes bricks and gains a little life. A lone brick,",
        "a wall too tall to jump, bricks in tunnels, brick floors that drop a",
        "dashing ball into a dip with a heal item, an upper road of heal items",
        "over a brick-lined lower one, brick stairs, and a brick bridge high up",
        "that a dash breaks (roll across it). The ball is quicker here.",
    ], "the dash (Space) smashing bricks, brick floors over dips, heal items on an optional upper road",
        params(accel=55, maxspeed=24, drain=2))
    s.g = 30
    s.start()
    s.flat(12)
    # a brick to jump or to smash, then one too tall to jump
    s.at(0, 0, "%").flat(12)
    s.box(0, 0, 1, 2, "%")
    s.flat(12)
    s.box(0, 0, 2, 3, "%")
    s.flat(14)
    # a tunnel: the roof keeps the ball from jumping the bricks
    s.box(0, 2, 20, 2, "#")
    s.box(5, 0, 1, 2, "%")
    s.box(13, 0, 2, 2, "%")
    s.flat(20).flat(8)
    # brick floors over dips: a dash falls through, a heal item waits below
    s.bricked(4, 2, "+").flat(8)
    s.bricked(6, 2).flat(10)
    # the upper road: a step up to a shelf of heal items above a lower road
    # lined with bricks
    s.box(0, 0, 3, 2, "#")
    s.box(3, 3, 28, 1, "#")
    s.at(12, 4, "+")
    s.at(24, 4, "+")
    s.box(9, 0, 1, 3, "%")
    s.box(18, 0, 2, 3, "%")
    s.box(27, 0, 1, 3, "%")
    s.flat(34).flat(6)
    # brick stairs: climb them or smash a way through
    s.stairs(3, 1, 3)
    s.box(0, 0, 2, 2, "%")
    s.flat(6)
    s.down(3, 10)
    # up to the high road: steps of two
    for _ in range(5):
        s.up(2, 4)
    s.flat(8)
    # a brick bridge over a ditch: a dash breaks it and drops the ball in
    s.bricked(8, 2).flat(6)
    s.bricked(10, 2, "+").flat(8)
    # down to the brick works
    for _ in range(5):
        s.down(2, 4)
    s.flat(10)
    for h in (3, 2, 3, 3):
        s.box(0, 0, 2, h, "%")
        s.flat(9)
    s.box(0, 2, 24, 2, "#")
    s.box(6, 0, 2, 2, "%")
    s.box(15, 0, 3, 2, "%")
    s.flat(24)
    s.flat(4).bricked(5, 2).flat(10)
    s.box(0, 0, 2, 4, "%")
    s.goal(10, 6)
    return s


@stage
def stage3():
    s = Stage(3, "Blue Lagoon", [
        "water. In water the ball sinks slowly and moves slowly; each fresh",
        "press of Up is a swimming stroke. A puddle, a pool with a heal item at",
        "its bottom, a lake with an island, a water tower to swim up, a",
        "flooded trench, a shaft of water to sink down and a last tower to the",
        "goal. No enemies here, so the water's gravity is light all the way.",
    ], "water: slow rolling, swimming strokes with Up, water towers to swim up and a shaft to sink down",
        params(drain=1))
    s.g = 40
    s.start()
    s.flat(12)
    s.pit(3, 1, "~").flat(10)
    s.pit(6, 3, "~")
    s.set(s.x - 3, s.g + 2, "+")
    s.flat(10)
    # a lake with an island in the middle
    s.pit(8, 2, "~").up(1, 3).down(1).pit(8, 2, "~").flat(10)
    s.stairs(2, 2, 4).flat(6)
    # the first water tower: through the door and up
    s.water_tower(4, 8, wall=False).flat(12)
    s.pit(5, 2, "~").flat(8).pit(4, 1, "~").flat(10)
    # a flooded trench with stepping stones
    s.pit(6, 2, "~").at(0, -1, "#").flat(2).pit(6, 2, "~").flat(2).pit(6, 2, "~").flat(12)
    # sink down the shaft to the lower shore
    s.water_drop(4, 10).flat(14)
    s.pit(10, 3, "~").flat(8)
    s.stairs(3, 1, 4).flat(10)
    # the tall tower, a heal item halfway
    s.water_tower(5, 12, item_at=6, wall=False).flat(14)
    s.pit(4, 2, "~").flat(10)
    s.pit(7, 2, "~").flat(8)
    s.stairs(4, -1, 3).flat(8)
    s.pit(3, 1, "~").flat(10)
    s.goal(6, 6)
    return s


@stage
def stage4():
    s = Stage(4, "Spring Factory", [
        "springs and conveyors, under low gravity. A jump climbs one tile",
        "here; a spring throws the ball two (let go of Up on it: a jump on a",
        "spring is weaker than its throw). Right belts give a free run-up for",
        "long jumps, left belts push back (jump over them). Spring stairs climb",
        "the factory, a pit of springs throws the ball out again, and a last",
        "climb of springs leads to the goal.",
    ], "springs and conveyors both ways under low gravity: spring stairs, belts for run-ups and belts to jump",
        params(gravity=10, jump=40, fall=500, drain=1))
    s.g = 40
    s.start()
    s.flat(10)
    # steps of one tile: the weak jump is enough
    for _ in range(2):
        s.up(1, 5)
    s.flat(4).down(1, 4).down(1, 8)
    # a wall of two tiles with a spring before it
    for _ in range(2):
        s.floor(1, "T").up(2, 6).flat(2).down(2, 8)
    # a right belt gives the run-up to jump a wide ditch
    s.floor(6, ">").pit(9, 1).flat(8)
    # left belts push back: jump over them
    s.floor(3, "<").flat(6).floor(4, "<").flat(8)
    # spring stairs up the factory wall
    for _ in range(5):
        s.floor(1, "T").up(2, 4)
    s.flat(8)
    s.floor(8, ">").pit(10, 1).flat(6)
    s.floor(2, "<").flat(3).floor(2, "<").flat(8)
    # down the other side, then a pit with springs in it
    for _ in range(4):
        s.down(2, 4)
    s.flat(6)
    s.pit(2, 3).pit(3, 3, floor="T").pit(2, 3).flat(8)
    s.floor(5, ">").pit(6, 1).floor(4, "<").flat(8)
    s.floor(1, "T").up(2, 5).floor(3, "<").flat(4).down(2, 8)
    # a long belt run and a chain of spring hops over ditches
    s.floor(10, ">").flat(2)
    for _ in range(3):
        s.pit(4, 1).floor(1, "T").flat(3)
    s.flat(8)
    # the last climb: spring stairs with belts on the landings
    for i in range(6):
        s.floor(1, "T").up(2, 2)
        s.floor(2, "<" if i % 2 else ">")
    s.flat(6)
    s.goal(6, 6)
    return s


@stage
def stage5():
    s = Stage(5, "Bouncer Hills", [
        "bouncers. A bouncer is solid on top, but a ball that runs into its",
        "side is sent back the way it came: jump onto it, never into it. A lone",
        "bouncer, a wall of them, hills whose steps are faced with bouncers,",
        "bouncer stones over spiked ditches, a tunnel with a bouncer in it, and a high",
        "shelf with a heal item reached from a bouncer's top.",
    ], "bouncers: solid on top, sending the ball back from the side; hills faced with them, stepping stones",
        params(drain=1))
    s.g = 40
    s.start()
    s.flat(12)
    # one bouncer: roll into it and back you go; jump it
    s.at(0, 0, "*").flat(12)
    s.box(0, 0, 1, 2, "*").flat(12)
    s.box(0, 0, 2, 2, "*").flat(10)
    # the first hill: steps faced with bouncers
    for _ in range(3):
        s.face_up(1, 4)
    s.face_up(2, 6)
    s.flat(3).stairs(5, -1, 3).flat(8)
    # stones over ditches: stand on their tops
    for w in (3, 4):
        s.pit(w, 2, floor="^")
        s.at(-w // 2 - 1, -2, "*")
        s.at(-w // 2 - 1, -1, "*")
        s.flat(0)
    s.flat(2)
    s.pit(12, 2, floor="^")
    for c in (-10, -6, -2):
        s.at(c, -2, "*").at(c, -1, "*")
    s.flat(10)
    # a tunnel with a bouncer: jump it under the roof
    s.box(0, 3, 16, 1, "#")
    s.at(7, 0, "*")
    s.flat(16).flat(8)
    # the big hill: a climb of bouncer-faced steps of two
    for _ in range(6):
        s.face_up(2, 4)
    s.flat(6)
    # a shelf above with a heal item, reached from a bouncer's top
    s.box(3, 0, 1, 2, "*")
    s.box(6, 3, 8, 1, "#")
    s.at(11, 4, "+")
    s.flat(16)
    s.pit(6, 2, floor="^").flat(4).pit(8, 2, floor="^")
    s.at(-4, -1, "*").at(-4, -2, "*")
    s.flat(8)
    for _ in range(6):
        s.down(2, 4)
    s.flat(8)
    # the last hills, steps of one and two, and a bouncer gate
    for k in (1, 2, 1, 2):
        s.face_up(k, 5)
    s.box(2, 0, 1, 2, "*").flat(6)
    for _ in range(3):
        s.down(2, 5)
    s.box(0, 0, 2, 2, "*").flat(8)
    s.box(0, 0, 1, 1, "*").box(1, 0, 1, 2, "*").flat(10)
    s.goal(6, 6)
    return s


@stage
def stage6():
    s = Stage(6, "Spike Valley", [
        "spikes, walkers and hoppers. Spikes hurt and throw the ball back;",
        "enemies hurt on touch, but a dashing ball (Space) knocks walkers and",
        "hoppers out. Each new thing first stands alone with room around it:",
        "a lone spike, rows of spikes, spiked ditches, a walker in a pen, hoppers,",
        "a spiked roof over a row of walkers, then down into the valley and up",
        "its far side past spiked ledges. Heal items halfway.",
    ], "spikes, walkers and hoppers (a dash knocks them out), spiked ditches and roofs, the valley's ledges",
        params(damage=70, drain=2))
    s.g = 40
    s.start()
    s.flat(12)
    s.at(0, 0, "^").flat(12)
    s.at(0, 0, "^", 3).flat(14)
    s.pit(4, 2, floor="^").flat(10)
    # a walker in a pen: dash through it or jump it
    s.at(0, 0, "#").at(4, 0, "w").at(10, 0, "#").flat(11).flat(10)
    s.at(0, 0, "^", 2).flat(8)
    # hoppers
    s.at(0, 0, "#").at(5, 0, "h").at(12, 0, "#").flat(13).flat(8)
    s.pit(6, 2, floor="^").flat(8)
    s.at(0, 0, "#").at(3, 0, "w").at(7, 0, "h").at(11, 0, "w").at(14, 0, "#").flat(15).flat(6)
    s.at(0, 0, "+").flat(10)
    # a spiked roof over walkers: no jumping here, dash
    s.box(0, 3, 24, 2, "#").at(0, 2, "^", 24)
    s.at(6, 0, "w").at(15, 0, "w").at(20, 0, "h")
    s.flat(24).flat(10)
    # down into the valley: ledges of two with spikes at their feet
    for _ in range(5):
        s.down(2, 2).floor(1, "^").flat(3)
    s.flat(6)
    s.at(0, 0, "#").at(4, 0, "h").at(8, 0, "h").at(12, 0, "#").flat(13).flat(6)
    s.pit(4, 2, floor="^").flat(2).pit(5, 2, floor="^").flat(2).pit(6, 2, floor="^").flat(8)
    s.at(0, 0, "+").flat(8)
    # up the far side: spiked steps, a walker coming down
    for i in range(5):
        s.up(2, 5)
        s.at(-1, 0, "^")
        if i == 2:
            s.at(-4, 0, "w")
    s.flat(8)
    s.at(0, 0, "w").flat(6).at(0, 0, "^", 2).flat(6).at(0, 0, "h").flat(8)
    s.pit(7, 2, floor="^").flat(6)
    s.box(0, 3, 18, 2, "#").at(0, 2, "^", 18)
    s.at(5, 0, "h").at(11, 0, "w")
    s.flat(18).flat(6)
    s.at(0, 0, "^", 4).flat(10)
    s.goal(6, 6)
    return s


@stage
def stage7():
    s = Stage(7, "Sky Bridges", [
        "moving platforms and bouncing fliers. A platform shuttles between",
        "the banks of a spike pit; it does not carry the ball, so roll along",
        "with it and roll off at the far bank. A flier shuttles between walls",
        "at one height: pass when it turns away. Short pits first (they can be",
        "jumped), then pits only a platform crosses, deeper than a jump can climb",
        "out of, fliers over them, the climb to the high bridges and a",
        "staircase of platforms to the top.",
    ], "moving platforms over spike pits, bouncing fliers, a staircase of platforms up to the high bridges",
        params(damage=60, drain=1))
    s.g = 40
    s.start()
    s.flat(12)
    s.ferry(7).flat(10)
    s.ferry(13).flat(10)
    # a flier on the ground between two posts: jump it as it comes
    s.at(0, 0, "#").at(3, 0, "f").at(12, 0, "#").flat(13).flat(8)
    # a flier above the path: stay low
    s.at(0, 0, "#").at(0, 1, "#").at(0, 2, "#").at(2, 2, "f").at(14, 2, "#").at(14, 1, "#")
    s.flat(15).flat(8)
    s.ferry(16, at=4, depth=4).flat(4)
    s.at(0, 3, "#").at(2, 3, "f").at(12, 3, "#").ferry(15, depth=4).flat(10)
    s.at(0, 0, "+").flat(8)
    # the climb to the high bridges
    for _ in range(4):
        s.up(2, 4)
    s.flat(6)
    s.ferry(14, depth=4).flat(3).ferry(13, depth=4).flat(8)
    s.at(0, 0, "#").at(2, 0, "f").at(9, 0, "#").at(0, 3, "#").at(2, 3, "f").at(12, 3, "#")
    s.flat(13).flat(6)
    # a staircase of platforms: the far bank is four tiles higher
    x0 = s.x
    s.at(-1, 1, "#").at(-1, 3, "#")
    s.ferry(16, depth=4)
    s.set(x0 + 6, s.g - 2, "p")
    s.set(x0 + 10, s.g - 4, "p")
    s.up(4, 8)
    s.at(0, 0, "+").flat(6)
    s.ferry(16, at=8, depth=4).flat(4).ferry(13, depth=4).flat(8)
    # a second staircase, the platforms set the other way about
    x0 = s.x
    s.at(-1, 1, "#").at(-1, 3, "#")
    s.ferry(16, at=10, depth=4)
    s.set(x0 + 2, s.g - 2, "p")
    s.set(x0 + 8, s.g - 4, "p")
    s.up(4, 8)
    # down from the bridges past a flier pen
    for _ in range(6):
        s.down(2, 4)
    s.at(0, 0, "#").at(3, 0, "f").at(13, 0, "#").flat(14).flat(6)
    s.ferry(16, depth=4).flat(3).at(0, 2, "#").at(1, 2, "f").at(11, 2, "#").ferry(14, depth=4).flat(8)
    s.goal(6, 6)
    return s


@stage
def stage8():
    s = Stage(8, "Chaser Woods", [
        "chasers and dash chasers. A chaser flies straight at the ball, a",
        "little slower than it rolls: it waits in its nest until the ball has",
        "gone by, then follows, so keep rolling. A dash chaser waits in its nest",
        "the same way, but moves only while the ball is faster than the speed",
        "limit, and then very fast: once past one, roll on without Space. Bricks",
        "ask for a dash, so smash them only far from a dash chaser's nest.",
        "Walkers and hoppers come back in the thickets.",
    ], "chasers that follow from their nests, dash chasers that move only while you dash: learn when not to",
        params(damage=70, drain=2))
    s.g = 40
    s.start()
    s.flat(14)
    # the first nest: the chaser follows once the ball has gone by
    s.nest(4, 3).flat(24)
    s.up(1, 6).down(1, 8)
    # a dash chaser overhead: roll under it, do not dash
    s.nest(8, 4, "d").flat(24)
    s.nest(0, 3).flat(6).up(2, 8).pit(4, 2).flat(6).down(2, 10)
    # bricks under a dash chaser: smash them only once it is far behind
    s.nest(2, 4, "d").flat(30)
    s.box(0, 0, 2, 3, "%").flat(14)
    s.at(0, 0, "+").flat(6)
    # the thicket: a walker pen under a nest
    s.at(0, 0, "#").at(4, 0, "w").at(9, 0, "h").at(14, 0, "#")
    s.nest(6, 3)
    s.flat(15).flat(8)
    # up through the woods: steps with nests beside them
    for i in range(4):
        s.up(2, 6)
        if i % 2:
            s.nest(-4, 3)
    s.flat(6)
    s.nest(4, 4, "d").nest(16, 3, "d").flat(24)
    s.box(0, 0, 1, 3, "%").flat(8)
    s.pit(5, 4, floor="^").flat(8)
    s.nest(2, 3).nest(10, 3).flat(18)
    for _ in range(4):
        s.down(2, 5)
    s.flat(12)
    # the dark wood: dash chasers on both sides of a brick wall
    s.nest(2, 4, "d").flat(28)
    s.box(0, 0, 2, 3, "%").flat(10)
    s.nest(0, 4, "d").flat(8)
    s.at(0, 0, "#").at(4, 0, "h").at(8, 0, "w").at(12, 0, "#").flat(13).flat(6)
    s.nest(0, 3).flat(10).up(2, 10).nest(0, 3).flat(8).down(2, 10)
    # the last glade: deep spiked ditches with chasers behind and a dash
    # chaser ahead; a dash over the ditches wakes it
    s.nest(0, 3).flat(6).pit(5, 4, floor="^").flat(4).nest(0, 4, "d").flat(3)
    s.pit(6, 4, floor="^").flat(4).nest(0, 3).flat(4).pit(5, 4, floor="^").flat(8)
    s.goal(6, 6)
    return s


@stage
def stage9():
    s = Stage(9, "Crusher Works", [
        "crushers. A crusher is a column that grows up to the roof above it",
        "and sinks back. Wait for it to sink and hop over, or ride it, but",
        "never into its roof: that is the end. Every crusher's roof shows well",
        "ahead. Lone crushers, a pair, one under a low tunnel, crusher lifts",
        "up the works' cliffs (roll off at the top before the roof), deep",
        "spiked ditches between them, and a last corridor of three under one",
        "low roof. Crushers rising out of deep pits are stepping stones.",
    ], "crushers to hop over or ride, never into their roofs; crusher lifts up the cliffs of the works",
        params(damage=60, drain=1))
    s.g = 40
    s.start()
    s.flat(14)
    s.crusher(6, 7).flat(20)
    s.crusher(4, 7).crusher(12, 7).flat(22)
    # a low tunnel: no riding here, hop over when it is low
    s.box(0, 4, 16, 1, "#").at(7, 0, "k").flat(16).flat(8)
    s.at(0, 0, "+").flat(6)
    # the first lift, up five tiles
    s.lift(5, 11).flat(10)
    s.crusher(4, 7).flat(10).pit(4, 4, floor="^").flat(3)
    s.crusher(2, 7).flat(12)
    # a second lift, then down the far side
    s.lift(4, 10).flat(8)
    s.at(0, 0, "+").flat(4)
    s.pit(5, 4, floor="^").flat(4)
    s.crusher(3, 6).flat(12)
    s.crusher_pit(11, 6).flat(10)
    for _ in range(4):
        s.down(2, 5)
    s.flat(6)
    # crushers with walkers between them
    s.crusher(2, 7).flat(8).at(0, 0, "w").flat(6).crusher(2, 7).flat(10)
    s.crusher_pit(11, 6).flat(3).crusher_pit(13, 7).flat(8)
    s.lift(5, 11).flat(8)
    s.pit(4, 4, floor="^").flat(3).crusher(2, 7).flat(10)
    for _ in range(3):
        s.down(2, 5)
    s.flat(6)
    s.crusher_pit(11, 6).flat(4).crusher_pit(11, 6).flat(8)
    s.flat(6)
    # the last corridor: three crushers under one roof
    s.box(0, 4, 30, 1, "#").at(5, 0, "k").at(14, 0, "k").at(23, 0, "k").flat(30).flat(6)
    s.goal(6, 6)
    return s


def dress_low(s, dc, h, side):
    # a spring on a ledge's edge, belts that throw toward the gap, a heal item
    edge = dc + (2 if side == "left" else 0)
    if h == 4:
        s.at(edge, h - 1, "T")
    elif h == 8:
        s.at(dc, h - 1, ">" if side == "left" else "<", 3)
    elif h == 10:
        s.at(dc + 1, h, "+")


def dress_mid(s, dc, h, side):
    # bouncers on the ledges' edges, a flier across the shaft
    edge = dc + (2 if side == "left" else 0)
    if h in (2, 8):
        s.at(edge, h - 1, "*")
    elif h == 6:
        s.at(3, h + 1, "f")


def dress_high(s, dc, h, side):
    # spikes in the ledges' corners, a brick on a ledge's edge to jump (a
    # brick ledge could be smashed away, leaving no way up)
    wall = dc + (0 if side == "left" else 2)
    if h in (4, 8):
        s.at(wall, h, "^")
    elif h == 6:
        s.at(dc + (2 if side == "left" else 0), h, "%")


@stage
def stage10():
    s = Stage(10, "The Tower", [
        "up and down the tower, the first ten stages' last: mostly climbs",
        "and drops. Inside each floor of the tower, ledges two tiles apart on",
        "alternate sides: jump through the gap and land on the far side. Between",
        "the floors, shafts to drop down. Things met before",
        "dress the ledges: a spring, belts that throw the ball toward the gap,",
        "bouncers, a flier, spikes in the corners and a brick. Forgiving: heal",
        "items on the way.",
    ], "up and down the tower: floors of ledges to climb, shafts to drop down, what came before on the ledges",
        params(drain=1))
    s.g = 100
    s.start()
    s.flat(10)
    s.at(0, 0, "#").at(3, 0, "w").at(8, 0, "#").flat(9).flat(4)
    s.tower(12, dress_low, width=7, ledge=3)
    s.flat(6).pit(3, 2, floor="^").flat(6)
    s.shaft(16).flat(6)
    s.at(0, 0, "#").at(2, 0, "h").at(7, 0, "#").flat(8).flat(4)
    s.tower(10, dress_mid, width=7, ledge=3)
    s.flat(4).ferry(7).flat(4)
    s.at(0, 0, "+").flat(4)
    s.shaft(20).flat(6)
    s.crusher(3, 7).flat(10)
    s.at(0, 0, "#").at(2, 0, "f").at(8, 0, "#").flat(9).flat(4)
    s.pit(4, 2, floor="^").flat(6)
    s.tower(10, dress_high, width=7, ledge=3)
    s.flat(6)
    s.goal(6, 6)
    return s


def main(argv):
    numbers = [int(a) for a in argv] or sorted(STAGES)
    for n in numbers:
        st = STAGES[n]()
        (HERE / f"stage{n}.txt").write_text(st.text())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
