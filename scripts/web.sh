#!/usr/bin/env bash
# The WebAssembly build, into build-web/, with Debian's emscripten.
#
#   bash scripts/web.sh                builds build-web/zandolin-headless.js (+ .wasm):
#                                      the headless runner for Node.js, with the
#                                      options of `zandolin --headless`
#   bash scripts/web.sh test [NATIVE]  builds, then checks that its dumps equal
#                                      the native runner NATIVE's (both the classic
#                                      and the full game) or, without NATIVE, the
#                                      classic dumps pinned in tests/golden
#
# Installs what it needs with apt-get as root, skipping what is there (as
# scripts/setup-deps.sh does); otherwise it prints the line to run and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

command=${1:-build}
case "$command" in
  build | test) ;;
  *)
    echo "usage: bash scripts/web.sh [build | test [NATIVE-ZANDOLIN]]" >&2
    exit 2
    ;;
esac

packages=(emscripten binaryen cmake ninja-build python3)
# Any Node.js will do (this machine's is not Debian's); Debian's when there is none.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -ne 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The WebAssembly build needs these Debian packages. Run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten runs its JavaScript tools on whatever node is first on
# the path; Debian keeps their modules (acorn) where only its own Node.js
# looks, so every other Node.js is told.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
start=$(date +%s)
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-web -j "$(nproc 2>/dev/null || echo 2)" --target zandolin-headless
echo "web build: $(($(date +%s) - start)) s"

if [ "$command" = test ]; then
  start=$(date +%s)
  python3 tests/web/same_dumps.py --data data ${2:+--native "$2"} -- node build-web/zandolin-headless.js
  echo "web test: $(($(date +%s) - start)) s"
fi
