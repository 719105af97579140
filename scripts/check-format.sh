#!/usr/bin/env bash
# Fails when a C++ source of ours is not laid out as .clang-format says.
# `bash scripts/check-format.sh --fix` lays them out.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(--dry-run --Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
find world formats platform presentation shell tools tests bench fuzz \
  -path fuzz/corpus -prune -o -path fuzz/regressions -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format "${mode[@]}"
