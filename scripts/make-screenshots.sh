#!/usr/bin/env bash
# Remakes the README pictures in docs/screenshots from the shipped data: the
# title screen and a few stages, played by their replays in the headless
# runner. Usage: bash scripts/make-screenshots.sh [BUILD_DIR] (default: build;
# the game is built there first).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="$root/docs/screenshots"
mkdir -p "$out"
if [ ! -d "$build" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target zandolin
game="$build/shell/zandolin"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# shot NAME REPLAY FRAME: the window after that frame of the replay
shot() {
  "$game" --headless --data "$root/data" --replay "$2" --frames "$3" \
    --screenshot "$3:$out/$1.png" >/dev/null
  echo "$out/$1.png"
}

: >"$tmp/none.replay"
shot title "$tmp/none.replay" 2
shot stage3-water "$root/data/replays/Stage3.replay" 1450
shot stage6-spikes "$root/data/replays/Stage6.replay" 355
shot stage9-crusher "$root/data/replays/Stage9.replay" 981

# The full game's card after a clear.
full() {
  "$game" --headless --full --data "$root/data" --replay "$2" --frames "$3" \
    --screenshot "$3:$out/$1.png" >/dev/null
  echo "$out/$1.png"
}
full results-card "$root/data/replays/Stage1.replay" 1465
# The pause menu over stage 1: it is the game's own, so a replay reaches it.
printf 'mode full\n3 down enter\n5 up enter\n40 down right\n70 up right\n72 down esc\n74 up esc\n' \
  >"$tmp/menu.replay"
full pause-menu "$tmp/menu.replay" 76

# One stage of each tile set, drawn with its look.
look() {
  "$game" --headless --looks --data "$root/data" --replay "$root/data/replays/Stage$2.replay" --frames "$3" \
    --screenshot "$3:$out/look-$1.png" >/dev/null
  echo "$out/look-$1.png"
}
look meadow 1 200
look town 2 200
look lagoon 3 300
look factory 4 200
look sky 7 200
look caves 12 300
look castle 20 200

# The rest in windows of an X server of our own (Xvfb, xdotool and
# ImageMagick's import).
mkfifo "$tmp/display"
Xvfb -displayfd 4 -screen 0 1280x800x24 -nolisten tcp 4>"$tmp/display" 2>/dev/null &
xvfb_pid=$!
read -r display <"$tmp/display"

# A key held across a few frames, as a player presses it.
press() {
  DISPLAY=":$display" xdotool keydown "$1"
  sleep 0.15
  DISPLAY=":$display" xdotool keyup "$1"
  sleep 0.3
}

# The options screen, reached from the title's menu, in a language: only a
# player at the keys opens it, so it is taken from the real window.
options_shot() {
  mkdir -p "$tmp/config-$1/zandolin"
  printf 'language = %s\n' "$1" >"$tmp/config-$1/zandolin/settings.ini"
  XDG_CONFIG_HOME="$tmp/config-$1" XDG_DATA_HOME="$tmp/home-data" XDG_STATE_HOME="$tmp/home-state" \
    SDL_AUDIODRIVER=dummy DISPLAY=":$display" "$game" --data "$root/data" --scale 1 --no-record &
  local game_pid=$!
  local window
  window=$(DISPLAY=":$display" xdotool search --sync --onlyvisible --name '^Zandolin$' | head -1)
  sleep 1
  DISPLAY=":$display" xdotool windowfocus --sync "$window"
  press Escape
  press Down
  press Return
  # The mute line chosen, to show a value beside it.
  for _ in 1 2 3 4 5; do press Down; done
  sleep 0.5
  DISPLAY=":$display" import -window "$window" "$out/$2.png"
  kill "$game_pid"
  wait "$game_pid" || true
  echo "$out/$2.png"
}
options_shot en options
options_shot ja options-ja

# The stage editor on stage 7.
cmake --build "$build" --target zandolin-editor
cp -r "$root/data" "$tmp/data"
DISPLAY=":$display" "$build/tools/editor/zandolin-editor" --data "$tmp/data" --stage 7 --size 1280x800 &
editor_pid=$!
window=$(DISPLAY=":$display" xdotool search --sync --name "Zandolin stage editor" | head -1)
sleep 2
# A moving platform chosen, the pointer over a pit where it would go.
DISPLAY=":$display" xdotool mousemove 0 0
sleep 0.2
DISPLAY=":$display" xdotool mousemove --window "$window" 900 330 type --window "$window" '^'
sleep 1
DISPLAY=":$display" import -window "$window" "$out/editor.png"
kill "$editor_pid"
wait "$editor_pid" || true
echo "$out/editor.png"

# The full game as a player who has cleared the first five stages sees it:
# the title with what is kept of them, and stage 1 raced by the ghost of its
# best clear. Only a windowed run reads the player's progress, so the game
# runs in the X server above with a data home of its own, holding the
# progress of the shipped replays' clears and stage 1's replay as the best
# clear's recording. The player's run is that replay with every key of play
# 12 frames later, so the ghost is ahead of the ball.
home="$tmp/home"
mkdir -p "$home/zandolin/replays"
python3 - "$root/data" "$home/zandolin" <<'PY'
import re, sys
data, home = sys.argv[1], sys.argv[2]

def key(map_bytes, enemy_bytes):
    h = 0xCBF29CE484222325
    for b in map_bytes + b"\xff\x00" + enemy_bytes:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h

def read(name):
    with open("%s/%s" % (data, name), "rb") as f:
        return f.read()

out = ["# Zandolin progress, for the screenshots.", "version = 1"]
for n in range(1, 6):
    replay = read("replays/Stage%d.replay" % n).decode()
    m = re.search(r"touched in play frame (\d+).*?\n# with life (\d+) left", replay, re.S)
    out += ["", "[stage %s]" % key(read("Map%d.txt" % n), read("Enemy%d.txt" % n)), "cleared = yes",
            "best-frames = %s" % m.group(1), "best-life = %s" % m.group(2), "fewest-hits = 0"]
    if n == 1:
        out.append("recording = best-stage1.replay")
with open(home + "/progress.ini", "w") as f:
    f.write("\n".join(out) + "\n")

events = [l for l in read("replays/Stage1.replay").decode().splitlines() if l and not l.startswith("#")]
with open(home + "/replays/best-stage1.replay", "w") as f:
    f.write("mode full\n" + "".join(l + "\n" for l in events))
with open(home + "/late.replay", "w") as f:
    f.write("mode full\n")
    for l in events:
        frame, rest = l.split(" ", 1)
        # The title's keys as they were: play starts when the ghost's did.
        f.write("%d %s\n" % (int(frame) + (0 if rest.endswith("enter") else 12), rest))
PY
# windowed NAME REPLAY FRAME: the picture after that frame of a windowed run
windowed() {
  DISPLAY=":$display" XDG_DATA_HOME="$home" XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state" \
    SDL_AUDIODRIVER=dummy "$game" --full --data "$root/data" --replay "$2" --frames "$3" \
    --screenshot "$3:$out/$1.png" >/dev/null
  echo "$out/$1.png"
}
windowed title-full "$tmp/none.replay" 2
windowed ghost "$home/zandolin/late.replay" 400
kill "$xvfb_pid"
