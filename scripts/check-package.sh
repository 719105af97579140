#!/usr/bin/env bash
# Checks what the game installs, as a player would get it: validates the
# desktop entry and the metainfo, makes the Debian package in BUILD_DIR with
# CPack and runs lintian on it, then unpacks it into a temporary root, makes
# that tree read-only and plays stage 1's replay headless with the unpacked
# program, started from an unrelated folder with no --data. It must clear the
# stage, and neither the install tree nor the folder it was started in may
# change.
#
#   bash scripts/check-package.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
app_id=io.github.zandolin.Zandolin

fail() {
  echo "check-package: $*" >&2
  exit 1
}

echo "== desktop entry and metainfo =="
desktop-file-validate "$source_dir/desktop/$app_id.desktop"
desktop-file-validate "$source_dir/desktop/$app_id.Editor.desktop"
appstreamcli validate --no-net "$build/desktop/$app_id.metainfo.xml"

echo "== package =="
rm -f "$build"/zandolin_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; fail "cpack failed"; }
debs=("$build"/zandolin_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no zandolin_*.deb in $build"
deb=${debs[0]}
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package's dependencies were not computed: $(dpkg-deb -f "$deb" Depends)"
findings=$(lintian --fail-on error "$deb" 2>&1) || { echo "$findings" >&2; fail "lintian reports errors in $deb"; }
# Root is told off by lintian for running it; that line is not a finding.
echo "$findings" | grep -v "root privileges" || true

work=$(mktemp -d "${TMPDIR:-/tmp}/zandolin-package-XXXXXX")
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

root=$work/root
mkdir -p "$root" "$work/started-here" "$work/home" "$work/out"
dpkg-deb -x "$deb" "$root"
program=$root/usr/games/zandolin
[ -x "$program" ] || fail "no program at /usr/games/zandolin in the package"
# The editor is built where Dear ImGui is installed, and then ships.
if [ -x "$build/tools/editor/zandolin-editor" ]; then
  for tool in zandolin-editor zandolin_solve; do
    [ -x "$root/usr/games/$tool" ] || fail "no $tool beside the game in /usr/games in the package"
  done
  [ -f "$root/usr/share/applications/$app_id.Editor.desktop" ] ||
    fail "no menu entry for the stage editor in the package"
fi
replay=$root/usr/share/zandolin/replays/Stage1.replay
[ -f "$replay" ] || fail "no Stage1.replay under /usr/share/zandolin/replays in the package"

# Read-only for everyone, root included: the game checks the permission bits
# before it writes, not only whether the kernel would let it.
chmod -R a-w "$root" "$work/started-here"
snapshot() { (cd "$1" && find . -printf '%p %y %s %m %T@\n' | sort); }
tree_before=$(snapshot "$root")
here_before=$(snapshot "$work/started-here")

echo "== stage 1 from the unpacked package, no --data =="
status=0
# As many frames as the replay has, and a few for the clear to show.
frames=$(( $(grep -v '^#' "$replay" | awk 'NF { print $1 }' | sort -n | tail -1) + 10 ))
(cd "$work/started-here" &&
  env -u ZANDOLIN_DATA HOME="$work/home" XDG_DATA_HOME= XDG_STATE_HOME= XDG_CONFIG_HOME= \
    SDL_AUDIODRIVER=dummy "$program" --headless --replay "$replay" --frames "$frames" \
    --dump "$work/out/dump.jsonl" 2>"$work/out/stderr") || status=$?
[ "$status" -eq 0 ] || fail "the installed program ended with status $status: $(cat "$work/out/stderr")"
[ ! -s "$work/out/stderr" ] || fail "the installed program wrote on standard error: $(cat "$work/out/stderr")"
grep -q '"state":2,"stage":1,' "$work/out/dump.jsonl" || fail "stage 1's replay did not clear stage 1"

[ "$(snapshot "$root")" = "$tree_before" ] || fail "the run changed the install tree"
[ "$(snapshot "$work/started-here")" = "$here_before" ] || fail "the run wrote into the folder it was started in"
# The device log, which would have gone beside the program, is in the
# player's state folder instead.
[ -s "$work/home/.local/state/zandolin/DGCarad_DebugLog.txt" ] ||
  fail "no device log in the player's state folder"

# Root may write anywhere, read-only or not; the installed program's folder
# still is not the player's.
chmod -R u+w "$root"
tree_before=$(snapshot "$root")
(cd "$work/started-here" &&
  env -u ZANDOLIN_DATA HOME="$work/home" XDG_DATA_HOME= XDG_STATE_HOME= XDG_CONFIG_HOME= \
    SDL_AUDIODRIVER=dummy "$program" --headless --frames 5 2>"$work/out/stderr") ||
  fail "the installed program failed in a writable tree: $(cat "$work/out/stderr")"
[ "$(snapshot "$root")" = "$tree_before" ] || fail "the run changed the install tree while it could be written"

echo "package ok: $(basename "$deb"), $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
