"""Plans that clear the stages, for drive.py. A plan is a list of steps
(keys held, until): keys are replay key names separated by spaces; until is
a number of frames or a test of (state, frames in this step) where the state
is one dump line after the frame."""

import pathlib


def x_ge(n):
    return lambda s, t: s["ball"]["x"] >= n


def landed(s, t):
    return t > 2 and s["ball"]["onGround"]


def rising(s, t):
    return (s["ball"]["speedY"] < -2 and not s["ball"]["onGround"]) or t >= 40


def jump(keys="right"):
    """Up held until the ball is on its way up: a full jump starts once Up
    has been held 8 frames, on the first frame the ball stands."""
    return [(keys + " up", rising)]


def run_jump(at, keys="right"):
    """Roll with keys until x >= at, then a full jump, then keep rolling until landed."""
    return [(keys, x_ge(at))] + jump(keys) + [(keys, landed)]


def auto(keys="right", wait=6):
    """Hold keys; take a full jump whenever the ball makes no headway (less
    than 2 px in the last few frames); swim while in water."""
    def choose(s, memory):
        b = s["ball"]
        if s["gravity"] < 0.1 or memory.get("stroke", 0) > 0:
            # in water (a stage without enemies shows the water's gravity):
            # a stroke every 22 frames, Up down for 2 of them
            memory["stroke"] = (memory.get("stroke", 0) + 1) % 22
            memory["xs"] = []
            return keys + " up" if memory["stroke"] in (1, 2) else keys
        if memory.get("jumping"):
            memory["jumping"] += 1
            if not rising(s, memory["jumping"]):
                return keys + " up"
            memory["jumping"] = 0
        xs = memory.setdefault("xs", [])
        xs.append(b["x"])
        del xs[:-wait]
        if len(xs) == wait and abs(xs[-1] - xs[0]) < 2:
            xs.clear()
            memory["jumping"] = 1
            return keys + " up"
        return keys
    return choose


def jump_when(cond, keys="right"):
    """Roll with keys until cond, then a full jump, then roll until landed."""
    return [(keys, cond)] + jump(keys) + [(keys, landed)]


def enemy_index(stage, x, kind):
    """Index of the enemy of this kind that starts at x, in the stage's enemy file."""
    lines = (pathlib.Path(__file__).resolve().parent.parent.parent / "data" / f"Enemy{stage}.txt").read_text().splitlines()
    for i, line in enumerate(lines[1:]):
        ex, _, ek = (int(v) for v in line.split(",")[:3])
        if ex == x and ek == kind:
            return i
    raise KeyError((stage, x, kind))


def speed_keys(s, want):
    sx = s["ball"]["speedX"]
    if sx < want - 0.6:
        return "right"
    if sx > want + 0.6:
        return "left"
    return ""


def goto(target):
    """Steer the ball's left edge toward target and hold it there."""
    def choose(s, memory):
        return speed_keys(s, max(-20.0, min(20.0, 0.15 * (target - s["ball"]["x"]))))
    return choose


def ride(stage, pit_left, pit_right):
    """Cross a pit on the platform that starts at its left bank: wait on the
    bank until the platform is back there, roll onto it, stay above its
    middle, and roll off when it reaches the far bank. pit_left and
    pit_right are the x of the pit's first and last empty column."""
    i = enemy_index(stage, pit_left, 6)
    far = pit_right + 32

    def platform(s):
        return s["enemies"][i]

    def ready(s, t):
        p = platform(s)
        return p["x"] <= pit_left + 40 and p["dir"] < 0 and abs(s["ball"]["x"] - (pit_left - 26)) < 6

    def keep(s, memory):
        p = platform(s)
        gap = (p["x"] + 48) - (s["ball"]["x"] + 14)
        return speed_keys(s, max(-20.0, min(20.0, (10 if p["dir"] >= 0 else -10) + 0.3 * gap)))

    def there(s, t):
        return platform(s)["x"] + 96 >= far - 4

    return [(goto(pit_left - 26), ready), (keep, there), ("right", x_ge(far + 4))]


def cross_crusher(stage, x, low=140):
    """Wait before the crusher that starts at x until it sinks below low px,
    then jump onto or over it and roll on past it."""
    i = enemy_index(stage, x, 7)

    def sinking(s, t):
        e = s["enemies"][i]
        return e["mode"] == 1 and e["dir"] - e["y"] < low and abs(s["ball"]["x"] - (x - 45)) < 6

    return [(goto(x - 45), sinking)] + jump() + [("right", lambda s, t: s["ball"]["x"] >= x + 60 and landed(s, t))]


def wall_removed(s, t):
    return len(s["removedWalls"]) > 0


# The shipped stages' replays are found by zandolin_solve now; a plan here is
# for a stage whose way the search does not find, or to show one on purpose.
PLANS = {}
