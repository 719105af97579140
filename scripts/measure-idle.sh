#!/usr/bin/env bash
# How much processor the game takes while it runs at 30 frames per second in
# its window: it runs for 10 s (303 frames) under Xvfb, on the title screen,
# in play standing still and in play rolling right (the camera scrolling, so
# the whole picture changes every frame), timed with /usr/bin/time. The goal is below 5% of one
# core. The figure counts the game's own process, not the X server's.
# SCALE is the window's multiple of 800 x 600 (--scale); the screen is made
# large enough for it. A screen size such as 1920x1080 instead opens the
# game's default window on a screen of that size, sized as the fit setting
# says: FIT=whole (whole multiples) or FIT=sharp-bilinear (nine tenths of
# the screen, x1.62 on 1080p, x3.24 on 4K); the default is the game's own.
# The player's own settings are not read.
#
# MODE=classic plays the classic game (default: the full game).
#
#   [FIT=whole|sharp-bilinear] [MODE=full|classic] bash scripts/measure-idle.sh [SECONDS] [SCALE|WxH]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
scale=${2:-1}
frames=$((seconds * 1000 / 33))
screen="1024x768x24"
size=(--scale "$scale")
if [[ "$scale" == *x* ]]; then
  screen="${scale}x24"
  size=()
elif [ "$scale" -gt 1 ]; then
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
mkdir -p "$work/config/zandolin"
if [ -n "${FIT:-}" ]; then
  printf 'fit = %s\n' "$FIT" >"$work/config/zandolin/settings.ini"
fi
mode="mode ${MODE:-full}"
printf '%s\n1 down enter\n2 up enter\n' "$mode" >"$work/play.txt"
printf '%s\n1 down enter\n2 up enter\n3 down right\n' "$mode" >"$work/roll.txt"
printf '%s\n' "$mode" >"$work/title.txt"

for scene in title play roll; do
  xvfb-run -a -s "-screen 0 $screen" \
    /usr/bin/time -f "%U %S %e" -o "$work/time.txt" \
    "./$build/shell/zandolin" --data data "${size[@]}" --frames "$frames" --replay "$work/$scene.txt"
  read -r user sys elapsed <"$work/time.txt"
  awk -v s="$scene" -v u="$user" -v k="$sys" -v e="$elapsed" -v f="$frames" -v n="$scale" 'BEGIN {
    printf "%-5s %s %d frames in %.2f s: user %.2f s, system %.2f s, %.1f%% of one core\n",
           s, n, f, e, u, k, 100 * (u + k) / e }'
done
