#!/usr/bin/env python3
"""README's commands that name a program of ours either run or say why not.

Every indented code block of README.md that names one of our programs
(zandolin, its tools, scripts/, tools/) must be introduced by a comment line
saying what it is:

    <!-- commands: run -->                 the suite runs it and it must succeed
    <!-- commands: example -->             an example to adapt (names your files)
    <!-- commands: not run here: REASON --> real, but not for the suite to run

The runnable blocks run in a scratch folder holding `data` (the shipped
stages), `build` (this build), `tools` and `scripts`, with this build's
programs first on PATH and a scratch HOME, so they touch nothing of the
player's.

    readme_commands.py SOURCE_DIR ZANDOLIN_BINARY
"""
import os
import re
import subprocess
import sys
import tempfile

OURS = re.compile(
    r"(^|[\s/])(zandolin(_solve|_stagestats|_update_docs|-editor)?|scripts/[\w.-]+\.(sh|py)|tools/[\w/.-]+\.py)(\s|$)")
MARKER = re.compile(r"^<!-- commands: (run|example|not run here: .+) -->$")


def blocks(lines):
    """(line number, marker or None, the block's lines) of each code block."""
    i = 0
    while i < len(lines):
        starts_block = lines[i].startswith("    ") and (i == 0 or lines[i - 1].strip() == "")
        if not starts_block:
            i += 1
            continue
        j = i
        while j < len(lines) and (lines[j].startswith("    ") or lines[j].strip() == ""):
            j += 1
        body = [l[4:] for l in lines[i:j] if l.strip()]
        k = i - 1
        while k >= 0 and lines[k].strip() == "":
            k -= 1
        marker = MARKER.match(lines[k]) if k >= 0 else None
        yield i + 1, (marker.group(1) if marker else None), body
        i = j


def main():
    source, binary = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    build = os.path.dirname(os.path.dirname(binary))
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    failures = []
    ran = 0
    for number, marker, body in blocks(lines):
        if not any(OURS.search(l) for l in body):
            continue
        if marker is None:
            failures.append(f"README.md:{number}: a block naming our programs has no "
                            "'<!-- commands: run|example|not run here: why -->' line before it")
            continue
        if marker != "run":
            continue
        ran += 1
        with tempfile.TemporaryDirectory(prefix="zandolin-readme-") as scratch:
            for name in ("data", "tools", "scripts"):
                os.symlink(os.path.join(source, name), os.path.join(scratch, name))
            os.symlink(build, os.path.join(scratch, "build"))
            env = dict(os.environ)
            env["PATH"] = os.pathsep.join([os.path.dirname(binary), env.get("PATH", "")])
            env["HOME"] = scratch
            for var in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"):
                env.pop(var, None)
            env["SDL_VIDEODRIVER"] = "dummy"
            env["SDL_AUDIODRIVER"] = "dummy"
            script = "set -euo pipefail\n" + "\n".join(body) + "\n"
            try:
                run = subprocess.run(["bash", "-c", script], cwd=scratch, env=env, capture_output=True,
                                     text=True, timeout=300)
            except subprocess.TimeoutExpired:
                failures.append(f"README.md:{number}: did not finish in 300 s:\n{script}")
                continue
            if run.returncode != 0:
                failures.append(f"README.md:{number}: exit status {run.returncode}:\n{script}{run.stderr[-2000:]}")
    if ran == 0:
        failures.append("README.md: no block is marked '<!-- commands: run -->'; the check would prove nothing")
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{ran} blocks of README ran")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
