#!/usr/bin/env bash
# How much processor the game takes while it runs at 30 frames per second in
# its window: it runs for 10 s (303 frames) under Xvfb, on the title screen,
# in play standing still and in play rolling right (the camera scrolling, so
# the whole picture changes every frame), timed with /usr/bin/time. The goal is below 5% of one
# core. The figure counts the game's own process, not the X server's.
# SCALE is the window's multiple of 800 x 600 (--scale); the screen is made
# large enough for it. The player's own settings are not read.
#
#   bash scripts/measure-idle.sh [SECONDS] [SCALE]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
scale=${2:-1}
frames=$((seconds * 1000 / 33))
screen="1024x768x24"
if [ "$scale" -gt 1 ]; then
  screen="$((800 * scale))x$((600 * scale))x24"
fi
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
export XDG_CONFIG_HOME="$work/config"
printf '1 down enter\n2 up enter\n' >"$work/play.txt"
printf '1 down enter\n2 up enter\n3 down right\n' >"$work/roll.txt"
: >"$work/title.txt"

for scene in title play roll; do
  xvfb-run -a -s "-screen 0 $screen" \
    /usr/bin/time -f "%U %S %e" -o "$work/time.txt" \
    "./$build/shell/zandolin" --data data --scale "$scale" --frames "$frames" --replay "$work/$scene.txt"
  read -r user sys elapsed <"$work/time.txt"
  awk -v s="$scene" -v u="$user" -v k="$sys" -v e="$elapsed" -v f="$frames" -v n="$scale" 'BEGIN {
    printf "%-5s x%d %d frames in %.2f s: user %.2f s, system %.2f s, %.1f%% of one core\n",
           s, n, f, e, u, k, 100 * (u + k) / e }'
done
