#!/usr/bin/env bash
# How much processor the game takes while it runs at 30 frames per second in
# its window: it runs for 10 s (303 frames) under Xvfb, on the title screen
# and then in play, timed with /usr/bin/time. The goal is below 5% of one
# core. The figure counts the game's own process, not the X server's.
#
#   bash scripts/measure-idle.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
frames=$((seconds * 1000 / 33))
build=build-idle

for tool in xvfb-run /usr/bin/time; do
  if ! command -v "$tool" >/dev/null; then
    echo "measure-idle: $tool is missing; run scripts/setup-deps.sh" >&2
    exit 1
  fi
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDOLIN_BUILD_TESTS=OFF \
  -DZANDOLIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target zandolin -j2 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '1 down enter\n2 up enter\n' >"$work/play.txt"
: >"$work/title.txt"

for scene in title play; do
  xvfb-run -a -s "-screen 0 1024x768x24" \
    /usr/bin/time -f "%U %S %e" -o "$work/time.txt" \
    "./$build/shell/zandolin" --data data --frames "$frames" --replay "$work/$scene.txt"
  read -r user sys elapsed <"$work/time.txt"
  awk -v s="$scene" -v u="$user" -v k="$sys" -v e="$elapsed" -v f="$frames" 'BEGIN {
    printf "%-5s %d frames in %.2f s: user %.2f s, system %.2f s, %.1f%% of one core\n",
           s, f, e, u, k, 100 * (u + k) / e }'
done
