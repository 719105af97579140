#!/usr/bin/env bash
# Remakes the small whole-stage pictures of README's stage table in
# docs/overviews: every shipped stage drawn by zandolin --overview with the
# path of its replay. Usage: bash scripts/make-overviews.sh [BUILD_DIR]
# (default: build; the game is built there first).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="$root/docs/overviews"
mkdir -p "$out"
if [ ! -d "$build" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target zandolin
game="$build/shell/zandolin"

stage=1
while [ -f "$root/data/Map$stage.txt" ]; do
  "$game" --data "$root/data" --replay "$root/data/replays/Stage$stage.replay" \
    --overview "$stage:$out/stage$stage.png" --overview-width 480
  echo "$out/stage$stage.png"
  stage=$((stage + 1))
done
