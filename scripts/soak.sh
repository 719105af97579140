#!/usr/bin/env bash
# Soak: the shipped stages played by the seeded random player for a long
# time under AddressSanitizer, UndefinedBehaviorSanitizer (float-to-integer
# overflow included) and LeakSanitizer, then the extreme levels, longer than
# the test suite plays them. Fails on any sanitizer report, any exit status
# but 0, a stage never played, or memory that grows with the length of a run.
#
#   bash scripts/soak.sh [TOTAL_FRAMES]     (default 1000000)
#
# TOTAL_FRAMES is shared among the seeds. Environment: SOAK_SEEDS (default
# "1 2 3 4"), SOAK_EXTREME_SCALE (how many times the suite's frames the
# extreme levels run, default 5; 0 skips them). A failing seed is reproduced
# with the replay it recorded:
#   zandolin --headless --data data --replay build-soak/soak/keys-SEED.txt
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

total=${1:-1000000}
read -r -a seeds <<<"${SOAK_SEEDS:-1 2 3 4}"
extreme_scale=${SOAK_EXTREME_SCALE:-5}
per_seed=$((total / ${#seeds[@]}))
# The memory check compares a run this much shorter with the full one.
short=$((per_seed / 20 > 1000 ? per_seed / 20 : 1000))

bash scripts/setup-deps.sh >/dev/null

jobs=$(nproc 2>/dev/null || echo 2)
asan=build-soak
release=build-soak-release
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDOLIN_SANITIZE=ON \
  -DZANDOLIN_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=float-cast-overflow >/dev/null
cmake --build "$asan" -j "$jobs" --target zandolin shell_tests
# Peak memory is measured without the sanitizers: their quarantine of freed
# blocks grows with the run by design and would hide the game's own use.
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDOLIN_BUILD_TESTS=OFF \
  -DZANDOLIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$release" -j "$jobs" --target zandolin

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan-suppressions.txt:print_suppressions=0
export SDL_AUDIODRIVER=dummy

out=$root/$asan/soak
rm -rf "$out"
mkdir -p "$out"
failed=0
fail() {
  echo "soak: FAIL: $*" >&2
  failed=1
}

# Frames per state, clears and game overs, and play frames per stage, from a
# dump on standard input.
summarise() {
  awk -f "$root/scripts/soak-summary.awk"
}

echo "== soak: ${#seeds[@]} seeds x $per_seed frames of the shipped stages (sanitizers on) =="
start=$(date +%s)
for seed in "${seeds[@]}"; do
  set +e +o pipefail
  /usr/bin/time -f %M -o "$out/rss-$seed.txt" \
    "$asan/shell/zandolin" --headless --data data --random-keys "$seed" --frames "$per_seed" \
    --record "$out/keys-$seed.txt" --dump /dev/stdout 2>"$out/stderr-$seed.txt" |
    summarise >"$out/summary-$seed.txt"
  status=${PIPESTATUS[0]}
  set -e -o pipefail
  if [ "$status" -ne 0 ]; then
    fail "seed $seed exited with status $status; see $out/stderr-$seed.txt"
  fi
  if [ -s "$out/stderr-$seed.txt" ]; then
    fail "seed $seed wrote to standard error:"
    head -40 "$out/stderr-$seed.txt" >&2
  fi
  echo "seed $seed: $(tr '\n' ';' <"$out/summary-$seed.txt") peak RSS (sanitizers) $(tail -1 "$out/rss-$seed.txt") KB"
done
elapsed=$(($(date +%s) - start))
echo "frames: $((per_seed * ${#seeds[@]})) in ${elapsed} s"

# Every shipped stage must have been played by some seed.
played=$(cat "$out"/summary-*.txt | awk '/^play/ { for (i = 2; i <= NF; i++) { split($i, a, ":"); if (a[2] > 0) seen[a[1]] = 1 } }
  /^stageCount/ { n = $2 } END { missing = ""; for (k = 1; k <= n; k++) if (!(k in seen)) missing = missing " " k; print n ":" missing }')
echo "stages shipped: ${played%%:*}; never played:${played#*:}"
if [ -n "${played#*:}" ]; then
  fail "stages never played:${played#*:}"
fi

echo "== memory: seed ${seeds[0]}, $short frames against $per_seed frames (no sanitizers) =="
for n in "$short" "$per_seed"; do
  /usr/bin/time -f %M -o "$out/rss-release-$n.txt" \
    "$release/shell/zandolin" --headless --data data --random-keys "${seeds[0]}" --frames "$n" >/dev/null
done
rss_short=$(tail -1 "$out/rss-release-$short.txt")
rss_long=$(tail -1 "$out/rss-release-$per_seed.txt")
echo "peak RSS: $short frames ${rss_short} KB, $per_seed frames ${rss_long} KB"
# Flat: the long run may not need more than 10 % (at least 4 MB) beyond the short one.
allowed=$((rss_short + (rss_short / 10 > 4096 ? rss_short / 10 : 4096)))
if [ "$rss_long" -gt "$allowed" ]; then
  fail "memory grows with the run: ${rss_long} KB > ${allowed} KB"
fi

if [ "$extreme_scale" -gt 0 ]; then
  echo "== extreme levels, $extreme_scale x the suite's frames (sanitizers on) =="
  if ! ZANDOLIN_SOAK_SCALE=$extreme_scale "$asan/tests/shell_tests" --gtest_filter='Levels/ExtremeLevel*' \
    --gtest_brief=1 >"$out/extreme.txt" 2>&1; then
    tail -60 "$out/extreme.txt" >&2
    fail "extreme levels; see $out/extreme.txt"
  fi
  tail -3 "$out/extreme.txt"
fi

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "soak: OK"
