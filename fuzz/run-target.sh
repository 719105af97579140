#!/usr/bin/env bash
# Runs one fuzz target: first every corpus and regression input once, then,
# when SECONDS is above 0, a bounded fuzzing run. New inputs go to a temp
# directory only, so the corpus in the repository never grows by itself.
# Usage: run-target.sh BINARY NAME SECONDS [ARTIFACT_DIR]
# Exits non-zero on any crash, leak, timeout or oversized allocation; the
# input that did it is left in ARTIFACT_DIR (default: a temp directory, and
# its path is printed).
set -euo pipefail
bin=$1
name=$2
seconds=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=${4:-}
if [ -z "$artifacts" ]; then
  artifacts=$(mktemp -d "${TMPDIR:-/tmp}/zandolin-fuzz-$name.XXXXXX")
fi
mkdir -p "$artifacts"

seeds=("$here/corpus/$name" "$here/regressions/$name")
opts=(-rss_limit_mb=2048 -malloc_limit_mb=256 -timeout=10 -print_final_stats=1
      -artifact_prefix="$artifacts/")
if [ -f "$here/$name.dict" ]; then
  opts+=(-dict="$here/$name.dict")
fi

status=0
if [ "$seconds" -eq 0 ]; then
  "$bin" -runs=0 "${opts[@]}" "${seeds[@]}" || status=$?
else
  mkdir "$work/new"
  "$bin" -max_total_time="$seconds" "${opts[@]}" "$work/new" "${seeds[@]}" || status=$?
fi
if [ "$status" -ne 0 ]; then
  echo "fuzz_$name failed (exit $status); the input is in $artifacts" >&2
elif [ -z "${4:-}" ]; then
  rm -rf "$artifacts"
fi
exit "$status"
