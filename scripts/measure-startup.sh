#!/usr/bin/env bash
# Time from starting the program to the end of its first frame, in the window
# under Xvfb and headless: the moment the first line of the frame dump
# arrives. The window's first frame is due 33 ms after start-up ends, so
# that wait is in its figure. Goal: below 300 ms. Prints the median of 7 runs.
#
#   bash scripts/measure-startup.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-idle

if ! command -v xvfb-run >/dev/null; then
  echo "measure-startup: xvfb-run is missing; run scripts/setup-deps.sh" >&2
  exit 1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDOLIN_BUILD_TESTS=OFF \
  -DZANDOLIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target zandolin -j2 >/dev/null

cat >"$build/first-frame.py" <<'PY'
import statistics, subprocess, sys, time
args = sys.argv[1:]
times = []
for _ in range(7):
    start = time.monotonic()
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = p.stdout.readline()
    times.append((time.monotonic() - start) * 1000)
    p.wait()
    if not line:
        sys.exit("no frame was run")
print("%.0f ms (runs: %s)" % (statistics.median(times), ", ".join("%.0f" % t for t in times)))
PY

game=("./$build/shell/zandolin" --data data --frames 1 --dump /dev/stdout)
printf 'window:   '
xvfb-run -a -s "-screen 0 1024x768x24" python3 "$build/first-frame.py" "${game[@]}"
printf 'headless: '
python3 "$build/first-frame.py" "${game[@]}" --headless
