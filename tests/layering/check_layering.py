#!/usr/bin/env python3
"""Fails when the game core or the formats library reaches SDL.

    check_layering.py SOURCE_DIR

world/ (the rules) and formats/ (files and formats) must build and run with
no window, no SDL and no device code, so the tools and the fuzz targets can
use them anywhere. Every file under them is read for its #include lines; an
include of SDL, of X11, or of a platform/, presentation/ or shell/ header is
an error, and so is one of our own headers that includes such a thing,
however deep. formats/ sits below world/ and includes nothing of it. Their
CMakeLists.txt must not link SDL or those libraries either.

Prints each fault as FILE:LINE: what is included (and through which headers),
and exits 1 when there is any.
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CHECKED = ("world", "formats")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
# Our libraries whose public headers live in LIB/include/zandolin/LIB/.
LIBRARIES = ("world", "formats", "platform", "presentation", "shell")
FORBIDDEN_LIBRARIES = ("platform", "presentation", "shell")
FORBIDDEN_LINKS = re.compile(r"SDL2|zandolin_(platform|presentation|shell)|X11")


def forbidden(owner, name):
    """Why including name is not allowed in owner's files, or None."""
    parts = name.split("/")
    if parts[0].startswith("SDL") or parts[0] == "X11":
        return "SDL or X11"
    if len(parts) >= 2 and parts[0] == "zandolin":
        if parts[1] in FORBIDDEN_LIBRARIES:
            return f"a {parts[1]}/ header"
        if owner == "formats" and parts[1] == "world":
            return "a world/ header (formats/ sits below the world)"
    return None


def resolve(root, including, quote, name):
    """The file of ours an include names, or None for a system header."""
    parts = name.split("/")
    if len(parts) >= 3 and parts[0] == "zandolin" and parts[1] in LIBRARIES:
        path = root / parts[1] / "include" / name
        return path if path.is_file() else None
    if quote == '"':
        local = including.parent / name
        if local.is_file():
            return local
    return None


def owner_of(root, path):
    rel = path.relative_to(root).parts
    return rel[0] if rel else ""


def faults_in(root, start):
    """Every forbidden include reachable from start, with the chain to it."""
    owner = owner_of(root, start)
    found = []
    seen = set()
    stack = [(start, [])]
    while stack:
        path, chain = stack.pop()
        if path in seen:
            continue
        seen.add(path)
        try:
            lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        except OSError as e:
            found.append(f"{start.relative_to(root)}: cannot read {path}: {e}")
            continue
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, name = m.groups()
            via = chain + [f"{path.relative_to(root)}:{number}"]
            why = forbidden(owner, name)
            if why:
                where = via[0] if len(via) == 1 else via[0] + " (through " + ", ".join(via[1:]) + ")"
                found.append(f"{where}: includes <{name}>, {why}")
                continue
            target = resolve(root, path, quote, name)
            if target is not None:
                stack.append((target, via))
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    faults = []
    for folder in CHECKED:
        base = root / folder
        if not base.is_dir():
            faults.append(f"{folder}/: missing")
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                faults.extend(faults_in(root, path))
        cmake = base / "CMakeLists.txt"
        if cmake.is_file():
            for number, line in enumerate(cmake.read_text().splitlines(), 1):
                code = line.split("#", 1)[0]
                link = FORBIDDEN_LINKS.search(code)
                if link:
                    faults.append(f"{folder}/CMakeLists.txt:{number}: names {link.group(0)}")
    for fault in sorted(set(faults)):
        print(fault)
    if faults:
        print(f"{len(set(faults))} layering fault(s): world/ and formats/ must not reach SDL or the layers above them",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
