#!/usr/bin/env bash
# Builds and runs the whole test suite: a normal build and a build under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0
# Tests must never need a display or a sound card unless they start their own.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

for variant in release asan; do
  dir=build-test-$variant
  opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  if [ "$variant" = asan ]; then
    opts=(-DCMAKE_BUILD_TYPE=Debug -DZANDOLIN_SANITIZE=ON -DZANDOLIN_BUILD_BENCH=OFF)
  fi
  cmake -S . -B "$dir" -G Ninja "${opts[@]}"
  cmake --build "$dir" -j "$jobs"
  echo "== tests ($variant) =="
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

# The WebAssembly headless runner (scripts/web.sh installs emscripten and
# builds it into build-web/) must play every pinned case as the native
# program does, dump for dump.
echo "== web (the WebAssembly runner against the native one) =="
bash scripts/web.sh test build-test-release/shell/zandolin

# The file readers under libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer): every corpus and regression input once, then
# each target for a short bounded time. scripts/fuzz.sh runs the long form.
echo "== fuzz (short runs) =="
cmake -S . -B build-test-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZANDOLIN_BUILD_FUZZ=ON -DZANDOLIN_BUILD_TESTS=OFF -DZANDOLIN_BUILD_BENCH=OFF -DZANDOLIN_FUZZ_SECONDS=25
cmake --build build-test-fuzz -j "$jobs" --target fuzz_level fuzz_bmp fuzz_wav fuzz_replay fuzz_settings fuzz_look fuzz_progress fuzz_catalogue fuzz_piece
ctest --test-dir build-test-fuzz --output-on-failure -j "$jobs" -R '^fuzz_'
