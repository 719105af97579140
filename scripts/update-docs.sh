#!/usr/bin/env bash
# Rewrites the parts of README.md and the man page that list keys, options
# and settings from the program's own tables (the key table, the comfort
# keys, the option table, the settings). Run it after adding a key, an
# option or a setting; the suite's DocumentsTest fails until you do.
#   bash scripts/update-docs.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target zandolin_update_docs
"$build/tools/docs/zandolin_update_docs" README.md desktop/zandolin.6
