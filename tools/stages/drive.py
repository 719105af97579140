#!/usr/bin/env python3
"""Plays a stage by a written plan through the headless game and saves the
key presses as data/replays/Stage<N>.replay.

    python3 tools/stages/drive.py [--data DIR] BINARY N [N ...]

BINARY is the built game (e.g. build/shell/zandolin). The plans live in
tools/stages/plans.py: for each stage a list of steps, each "hold these keys
until this is true of the game state" (the state is one line of the
headless runner's dump, after the frame). The game is deterministic, so the
plan is run step by step: whenever the held keys change, the run is started
again from the title with the presses decided so far, and the plan goes on
from the frame where the change was decided. The replay starts at the title
screen: Right pressed N - 1 times, then Enter.

--data DIR plays on another copy of the game's files (pictures and sounds);
the stage files of data/ are copied into it first.
"""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))
import plans  # noqa: E402


def title_events(stage):
    events = []
    frame = 1
    for _ in range(stage - 1):
        events += [(frame, "down", "right"), (frame + 1, "up", "right")]
        frame += 2
    events += [(frame, "down", "enter"), (frame + 1, "up", "enter")]
    return events, frame + 1


DATA = ROOT / "data"


def run(binary, events, frames, workdir):
    replay = workdir / "plan.replay"
    dump = workdir / "plan.jsonl"
    replay.write_text("".join(f"{f} {a} {k}\n" for f, a, k in events))
    subprocess.run([str(binary), "--headless", "--data", str(DATA), "--replay", str(replay),
                    "--frames", str(frames), "--dump", str(dump)],
                   check=True, stdout=subprocess.DEVNULL)
    return [json.loads(line) for line in dump.read_text().splitlines()]


def drive(binary, stage, workdir, limit=6000):
    events, first = title_events(stage)
    steps = plans.PLANS[stage]
    held = set()
    index, in_step = 0, 0
    memory = {}
    states = run(binary, events, limit, workdir)
    for frame in range(first, limit + 1):
        prev = states[frame - 2]  # the state the keys of this frame are chosen on
        if prev["stage"] != stage or prev["state"] == 2:
            return events, frame - 1, prev
        if prev["state"] == 4:
            raise RuntimeError(f"stage {stage}: game over at frame {frame - 1}, step {index}")
        while True:
            keys, until = steps[index]
            done = until(prev, in_step) if callable(until) else in_step >= until
            if not done:
                break
            index, in_step = index + 1, 0
            memory = {}
            if index == len(steps):
                raise RuntimeError(f"stage {stage}: plan ended at frame {frame} without the goal "
                                   f"(ball at {prev['ball']['x']}, {prev['ball']['y']})")
        want = set((keys(prev, memory) if callable(keys) else keys).split())
        in_step += 1
        if want != held:
            for k in sorted(held - want):
                events.append((frame, "up", k))
            for k in sorted(want - held):
                events.append((frame, "down", k))
            held = want
            states = run(binary, events, limit, workdir)
    b = states[-1]["ball"]
    raise RuntimeError(f"stage {stage}: ran out of frames in step {index} (ball at {b['x']}, {b['y']})")


def main(argv):
    global DATA
    if argv[:1] == ["--data"]:
        DATA = pathlib.Path(argv[1]).resolve()
        for f in (ROOT / "data").glob("*.txt"):
            shutil.copy(f, DATA / f.name)
        argv = argv[2:]
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = pathlib.Path(argv[0]).resolve()
    out_dir = ROOT / "data" / "replays"
    out_dir.mkdir(parents=True, exist_ok=True)
    status = 0
    # DRIVE_KEEP=DIR keeps the last run's replay and dump there, to look at
    # where a plan goes wrong.
    keep = os.environ.get("DRIVE_KEEP")
    with tempfile.TemporaryDirectory() as tmp:
        if keep:
            tmp = keep
            pathlib.Path(tmp).mkdir(parents=True, exist_ok=True)
        for n in map(int, argv[1:]):
            try:
                events, frame, s = drive(binary, n, pathlib.Path(tmp))
            except RuntimeError as e:
                print(e, file=sys.stderr)
                status = 1
                continue
            held_at_end = {}
            for f, a, k in events:
                held_at_end[k] = a
            tail = [(frame + 1, "up", k) for k, a in sorted(held_at_end.items()) if a == "down"]
            lines = [f"# Stage {n}: from the title, clears the stage (goal touched in frame {frame},"
                     f" life {s['ball']['life']:.0f})",
                     "# made by tools/stages/drive.py from tools/stages/plans.py"]
            lines += [f"{f} {a} {k}" for f, a, k in events + tail]
            (out_dir / f"Stage{n}.replay").write_text("\n".join(lines) + "\n")
            print(f"stage {n}: goal in frame {frame}, life {s['ball']['life']:.0f}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
