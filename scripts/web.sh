#!/usr/bin/env bash
# The WebAssembly build, into build-web/, with Debian's emscripten.
#
#   bash scripts/web.sh                builds the page build-web/zandolin.html (+ .js,
#                                      .wasm, .data, music/) and
#                                      build-web/zandolin-headless.js (+ .wasm):
#                                      the headless runner for Node.js, with the
#                                      options of `zandolin --headless`
#   bash scripts/web.sh serve          builds, then serves the page on
#                                      http://127.0.0.1:8080/zandolin.html
#   bash scripts/web.sh test [NATIVE]  builds, then checks that the runner's dumps
#                                      equal the native runner NATIVE's (both the
#                                      classic and the full game) or, without
#                                      NATIVE, the classic dumps pinned in
#                                      tests/golden; with NATIVE it also tests the
#                                      page in headless Chromium against NATIVE's
#                                      screenshots (tests/web/browser_test.mjs)
#
# Installs what it needs with apt-get as root, skipping what is there (as
# scripts/setup-deps.sh does); otherwise it prints the line to run and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

command=${1:-build}
case "$command" in
  build | test | serve) ;;
  *)
    echo "usage: bash scripts/web.sh [build | serve | test [NATIVE-ZANDOLIN]]" >&2
    exit 2
    ;;
esac

packages=(emscripten binaryen cmake ninja-build python3)
# Any Node.js will do (this machine's is not Debian's); Debian's when there is none.
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)
# The page's test drives Debian's Chromium.
[ "$command" = test ] && [ -n "${2:-}" ] && packages+=(chromium)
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
jobs=$(nproc 2>/dev/null || echo 2)
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-web -j "$jobs" --target zandolin-headless
# The page is the same sources on the browser's platform, built beside it.
emcmake cmake -S . -B build-web/page-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDOLIN_PLATFORM=Browser \
  -DZANDOLIN_PAGE_DIR="$PWD/build-web" "${launcher[@]}" >/dev/null
cmake --build build-web/page-build -j "$jobs" --target zandolin
# The music is fetched by the page once it runs, file by file.
mkdir -p build-web/music
cp data/music/*.ogg build-web/music/
(cd build-web/music && ls -1 -- *.ogg >list.txt)
echo "web build: $(($(date +%s) - start)) s"

# What a player downloads before the title shows, compressed as a server
# would send it (gzip -9), and the music fetched after.
compressed() { cat "$@" | gzip -9 | wc -c; }
page_bytes=$(compressed build-web/zandolin.html)
for f in zandolin.js zandolin.wasm zandolin.data; do
  page_bytes=$((page_bytes + $(compressed "build-web/$f")))
done
music_bytes=$(compressed build-web/music/*.ogg)
echo "page download: $((page_bytes / 1024)) KB compressed before the title, music $((music_bytes / 1024)) KB after"

if [ "$command" = serve ]; then
  echo "serving http://127.0.0.1:8080/zandolin.html (Ctrl+C stops)"
  exec python3 -m http.server 8080 --bind 127.0.0.1 --directory build-web
fi

if [ "$command" = test ]; then
  start=$(date +%s)
  python3 tests/web/same_dumps.py --data data ${2:+--native "$2"} -- node build-web/zandolin-headless.js
  echo "web test: $(($(date +%s) - start)) s"
  if [ -n "${2:-}" ]; then
    # The browser test's modules, pinned by the lock file, once. The
    # package file must not make build-web/ a folder of ES modules: the
    # runner there is a CommonJS script, and a second test run would fail.
    cp tests/web/package.json build-web/
    if [ ! -d build-web/node_modules/puppeteer-core ] || ! cmp -s tests/web/package-lock.json build-web/package-lock.json; then
      cp tests/web/package-lock.json build-web/
      (cd build-web && npm ci --ignore-scripts --no-audit --no-fund)
    fi
    start=$(date +%s)
    node tests/web/browser_test.mjs --page build-web --data data --native "$2"
    echo "browser test: $(($(date +%s) - start)) s"
  fi
fi
