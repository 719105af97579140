#!/usr/bin/env python3
"""Plays a stage by a written plan through the headless game and saves the
key presses as data/replays/Stage<N>.replay.

    python3 tools/stages/drive.py [--data DIR] [--solver SOLVE] BINARY N [N ...]

BINARY is the built game (e.g. build/shell/zandolin); SOLVE is the built
zandolin_solve, by default the one in the same build folder
(build/tools/solver/zandolin_solve), which gives the title keys. The plans live in
tools/stages/plans.py: for each stage a list of steps, each "hold these keys
until this is true of the game state" (the state is one line of the
headless runner's dump, after the frame). The game is deterministic, so the
plan is run step by step: whenever the held keys change, the run is started
again from the title with the presses decided so far, and the plan goes on
from the frame where the change was decided. The replay starts at the title
screen with the keys every replay opens with (Right pressed N - 1 times,
then Enter), asked of `zandolin_solve --title-keys N` so that they are
written down in one place only.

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


SOLVER = None


def title_events(stage):
    """The title keys that choose and start the stage, and the program frame
    in which its play begins."""
    out = subprocess.run([str(SOLVER), "--title-keys", str(stage)], check=True,
                         capture_output=True, text=True).stdout.splitlines()
    header = "# play begins in program frame "
    if not out or not out[0].startswith(header):
        raise RuntimeError(f"{SOLVER} --title-keys {stage}: unexpected output {out[:1]}")
    first = int(out[0][len(header):])
    events = []
    for line in out[1:]:
        f, a, k = line.split()
        events.append((int(f), a, k))
    return events, first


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
    if stage not in plans.PLANS:
        raise RuntimeError(f"stage {stage}: no plan in tools/stages/plans.py (zandolin_solve finds its replay)")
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
    global DATA, SOLVER
    if argv[:1] == ["--data"]:
        DATA = pathlib.Path(argv[1]).resolve()
        for f in (ROOT / "data").glob("*.txt"):
            shutil.copy(f, DATA / f.name)
        argv = argv[2:]
    if argv[:1] == ["--solver"] and len(argv) >= 2:
        SOLVER = pathlib.Path(argv[1]).resolve()
        argv = argv[2:]
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = pathlib.Path(argv[0]).resolve()
    if SOLVER is None:
        SOLVER = binary.parent.parent / "tools" / "solver" / "zandolin_solve"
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
