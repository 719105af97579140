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

# As many stages as the game counts: Map1.txt upward to the first number
# without a map file. A stage without a replay yet is drawn without a path.
stage=1
while [ -n "$(find "$root/data" -maxdepth 1 -iname "Map$stage.txt" -print -quit)" ]; do
  replay=()
  if [ -f "$root/data/replays/Stage$stage.replay" ]; then
    replay=(--replay "$root/data/replays/Stage$stage.replay")
  fi
  "$game" --data "$root/data" "${replay[@]}" --overview "$stage:$out/stage$stage.png" --overview-width 480
  echo "$out/stage$stage.png"
  stage=$((stage + 1))
done
