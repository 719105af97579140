#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-fuzz) and runs each for SECONDS (default
# 300) from the corpus in fuzz/corpus and fuzz/regressions. New inputs stay in
# a temp directory; a crash, leak, timeout or oversized allocation stops the
# script with a non-zero exit and leaves the input in build-fuzz/artifacts.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (targets: level bmp wav replay settings look progress catalogue piece)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(level bmp wav replay settings look progress catalogue piece)
fi

bash scripts/setup-deps.sh

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZANDOLIN_BUILD_FUZZ=ON -DZANDOLIN_BUILD_TESTS=OFF -DZANDOLIN_BUILD_BENCH=OFF
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]/#/fuzz_}"

failed=()
for t in "${targets[@]}"; do
  echo "== fuzz_$t: ${seconds} s =="
  log=$dir/fuzz_$t.log
  status=0
  bash fuzz/run-target.sh "$dir/fuzz/fuzz_$t" "$t" "$seconds" "$PWD/$dir/artifacts/$t" >"$log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)|ERROR|SUMMARY|runtime error' "$log" || true
  if [ "$status" -ne 0 ]; then
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $dir/artifacts, logs in $dir/fuzz_*.log)" >&2
  exit 1
fi
echo "no faults found"
