#!/usr/bin/env bash
# clang-tidy with the project's chosen checks (.clang-tidy) over our own
# sources, through the compile database of a configured build. It is not part
# of scripts/test.sh: over every source it takes far longer than the tests on
# two cores. Run it over what you touched.
#
#   bash scripts/tidy.sh                          every source of the game and tools
#   bash scripts/tidy.sh world tools/solver/src   these folders or files only
#   BUILD=build-other bash scripts/tidy.sh        another build's compile database
#
# Prints each finding once and exits 1 when there is any, 2 when it cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: $build/compile_commands.json is missing; configure first:" >&2
  echo "  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo" >&2
  exit 2
fi
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
if [ -z "$tidy" ]; then
  echo "tidy: clang-tidy is not installed (apt-get install clang-tidy)" >&2
  exit 2
fi

paths=("$@")
if [ ${#paths[@]} -eq 0 ]; then
  paths=(world formats platform presentation shell tools)
fi

# The translation units the build compiles under the paths asked for: only
# they have their flags in the database. Headers are checked through them.
mapfile -t files < <(python3 - "$build/compile_commands.json" "${paths[@]}" <<'PY'
import json, os, sys
root = os.getcwd()
wanted = [os.path.abspath(p) for p in sys.argv[2:]]
seen = set()
for entry in json.load(open(sys.argv[1])):
    f = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if f in seen or not f.startswith(root + os.sep):
        continue
    if any(f == w or f.startswith(w + os.sep) for w in wanted):
        seen.add(f)
        print(f)
PY
)
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no compiled source under: ${paths[*]}" >&2
  exit 2
fi

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "tidy: ${#files[@]} files, $jobs at a time"
# Our headers only; the compile flags are GCC's, so clang is told not to
# mind the warning options it does not know.
printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P "$jobs" "$tidy" -p "$build" --quiet \
    --header-filter='/(world|formats|platform|presentation|shell|tools|tests|bench|fuzz)/.*\.h$' \
    --extra-arg=-Wno-unknown-warning-option >"$log" 2>/dev/null || true

# A header's finding comes once per file that includes it: keep the first.
findings=$(grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): ' "$log" | sort -u || true)
if [ -z "$findings" ]; then
  echo "tidy: nothing found"
  exit 0
fi
echo "$findings"
echo "tidy: $(echo "$findings" | wc -l) findings"
exit 1
