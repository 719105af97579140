#!/usr/bin/env bash
# Installs the Debian packages Zandolin needs to build, run and test, skipping
# what is already there. As root it runs apt-get; otherwise it prints the line
# to run and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libfontconfig-dev libx11-dev fonts-ipafont-gothic
  libgtest-dev libbenchmark-dev
  libimgui-dev libstb-dev
  xvfb xauth x11-utils xdotool time openbox imagemagick
  clang libclang-rt-14-dev clang-format
  python3
  desktop-file-utils appstream lintian dpkg-dev file gzip binutils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Zandolin needs these Debian packages. Run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
