#!/usr/bin/env bash
# Builds the game and starts it on its bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDOLIN_BUILD_TESTS=OFF -DZANDOLIN_BUILD_BENCH=OFF
cmake --build build-play -j "$(nproc 2>/dev/null || echo 2)" --target zandolin
exec ./build-play/shell/zandolin --data data "$@"
