#!/usr/bin/env python3
"""Measures every stage of a data folder and writes what it found: README's
stage table and the pinned figures file.

    python3 scripts/stage-table.py [--build DIR] [--data DIR] [--beams]
                                   [--overviews] [--seeds K]

Runs the built zandolin_stagestats (it builds nothing: build the
zandolin_stagestats target, and zandolin for --overviews, first) and writes

- README.md, between the "stage-table" marker comments under "## Stages":
  one row per stage with its number, its name (the map file's first line),
  what it brings (the drawing tools/stages/stageN.txt's "; about: <text>"
  line, or else the first sentence of its opening comment), the figures and
  the overview docs/overviews/stageN.png;
- tests/stages/figures.tsv, the figures the ShippedStages test pins.

--beams also measures the narrowest beam of every stage (slow: the solver
runs for each rung of the ladder). Without it, a stage keeps the beam pinned
before as long as its other figures are unchanged, and shows "-" otherwise.
--overviews draws docs/overviews/stageN.png again with the built game.
"""
import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN = "<!-- stage-table: begin (python3 scripts/stage-table.py writes this part) -->"
END = "<!-- stage-table: end -->"
COLUMNS = ["stage", "name", "play_frames", "life_left", "hits", "travel_screens",
           "random_reach_pct", "longest_stretch", "narrowest_beam"]
NUMBERS = ["", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
           "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen",
           "Eighteen", "Nineteen", "Twenty"]


def fail(message):
    print("stage-table: " + message, file=sys.stderr)
    sys.exit(1)


def read_tsv(text):
    rows = {}
    lines = text.splitlines()
    for line in lines[1:]:
        fields = line.split("\t")
        if len(fields) == len(COLUMNS):
            rows[int(fields[0])] = fields
    return rows


def measure(build, data, beams, seeds):
    tool = os.path.join(build, "tools", "stagestats", "zandolin_stagestats")
    if not os.access(tool, os.X_OK):
        fail("%s is not built (cmake --build %s --target zandolin_stagestats)" % (tool, build))
    cmd = [tool, "--data", data, "--tsv", "--seeds", str(seeds)]
    if beams:
        cmd.append("--beams")
    proc = subprocess.run(cmd, capture_output=True, text=True)
    if proc.returncode != 0:
        fail("zandolin_stagestats failed (exit %d):\n%s" % (proc.returncode, proc.stderr))
    return read_tsv(proc.stdout)


def about(stage):
    """What the stage brings, from its drawing."""
    path = os.path.join(ROOT, "tools", "stages", "stage%d.txt" % stage)
    if not os.path.exists(path):
        return "—"
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        m = re.match(r";\s*about:\s*(.*)", line)
        if m:
            return m.group(1).strip() or "—"
    comment = []
    for line in lines:
        if line.startswith(";"):
            comment.append(line[1:].strip())
        elif comment:
            break
    # The opening comment's first sentence, without its "Stage N:".
    first = re.sub(r"^Stage\s+\d+\s*[:.-]\s*", "", " ".join(comment))
    sentence = re.split(r"(?<=[a-z)])\.\s", first + " ", maxsplit=1)[0].strip().rstrip(".")
    return sentence or "—"


def cell(text):
    return text.replace("|", "\\|")


def table(rows):
    count = len(rows)
    word = NUMBERS[count] if count < len(NUMBERS) else str(count)
    out = [BEGIN, "",
           "%s stage%s; clearing the last one leads back to stage 1. The figures come"
           % (word, "" if count == 1 else "s"),
           "from playing each stage's replay and seeded random players through the game",
           "(see \"Measuring the stages\").",
           "",
           "| Stage | Name | What it brings | Replay | Life left | Hits | Travel | Random players reach | Longest stretch without a checkpoint or heal | Narrowest beam | The whole stage, with its replay's path |",
           "|---|---|---|---|---|---|---|---|---|---|---|"]
    for stage in sorted(rows):
        f = rows[stage]
        seconds = int(f[2]) * 33 / 1000.0
        stretch = int(f[7]) * 33 / 1000.0
        out.append("| %d | %s | %s | %s frames (%.0f s) | %s | %s | %s screens | %s %% | %s frames (%.0f s) | %s | ![Stage %d](docs/overviews/stage%d.png) |"
                   % (stage, cell(f[1]), cell(about(stage)), f[2], seconds, f[3], f[4], f[5], f[6],
                      f[7], stretch, f[8], stage, stage))
    out += ["", END]
    return "\n".join(out)


def write_atomically(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--data", default=os.path.join(ROOT, "data"))
    parser.add_argument("--beams", action="store_true", help="measure the narrowest beams too (slow)")
    parser.add_argument("--overviews", action="store_true", help="draw docs/overviews/stageN.png again")
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--readme", default=os.path.join(ROOT, "README.md"))
    parser.add_argument("--figures", default=os.path.join(ROOT, "tests", "stages", "figures.tsv"))
    opts = parser.parse_args()
    build, data = os.path.abspath(opts.build), os.path.abspath(opts.data)

    rows = measure(build, data, opts.beams, opts.seeds)
    if not rows:
        fail("no stage measured in " + data)
    if not opts.beams and os.path.exists(opts.figures):
        with open(opts.figures, encoding="utf-8") as f:
            pinned = read_tsv(f.read())
        for stage, fields in rows.items():
            old = pinned.get(stage)
            if old and old[:8] == fields[:8]:
                fields[8] = old[8]

    os.makedirs(os.path.dirname(opts.figures), exist_ok=True)
    write_atomically(opts.figures, "\t".join(COLUMNS) + "\n" +
                     "".join("\t".join(rows[s]) + "\n" for s in sorted(rows)))

    with open(opts.readme, encoding="utf-8") as f:
        readme = f.read()
    begin, end = readme.find(BEGIN), readme.find(END)
    if begin < 0 or end < begin:
        fail("%s has no stage-table markers under \"## Stages\"" % opts.readme)
    readme = readme[:begin] + table(rows) + readme[end + len(END):]
    write_atomically(opts.readme, readme)

    if opts.overviews:
        game = os.path.join(build, "shell", "zandolin")
        out = os.path.join(ROOT, "docs", "overviews")
        os.makedirs(out, exist_ok=True)
        for stage in sorted(rows):
            replay = os.path.join(data, "replays", "Stage%d.replay" % stage)
            subprocess.run([game, "--data", data, "--replay", replay, "--overview",
                            "%d:%s" % (stage, os.path.join(out, "stage%d.png" % stage)),
                            "--overview-width", "480"], check=True)
    print("%d stages: wrote %s and %s" % (len(rows), opts.figures, opts.readme))
    return 0


if __name__ == "__main__":
    sys.exit(main())
