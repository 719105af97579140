#!/usr/bin/env bash
# How long the solver takes to prove each stage with the settings the
# editor's F7 uses (the defaults), one stage after another: wall-clock and
# processor seconds, and the total. A replay that is written is played back
# by the solver itself before it says "cleared", and then once more by the
# game's headless runner (when it is built), which must reach the clear of
# that stage; it goes to a scratch folder, never over the shipped replays.
#
#   bash bench/prove-stages.sh [BUILD_DIR] [DATA_DIR] [STAGE]... [-- SOLVER_OPTIONS...]
#
# Prints a tab-separated line per stage (stage, wall s, processor s, verdict,
# what the headless runner saw) and the totals. The machine's other work shows in the wall-clock column,
# so read both.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
data="${2:-$here/data}"
shift $(( $# >= 2 ? 2 : $# ))
stages=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do stages+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
solve="$build/tools/solver/zandolin_solve"
[ -x "$solve" ] || { echo "prove-stages: $solve is not built" >&2; exit 2; }
game="$build/shell/zandolin"
if [ ${#stages[@]} -eq 0 ]; then
  n=1
  while ls "$data" | grep -qix "map$n.txt"; do stages+=("$n"); n=$((n + 1)); done
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
printf 'stage\twall_s\tprocessor_s\tverdict\theadless\n'
total_wall=0
total_cpu=0
failed=0
for s in "${stages[@]}"; do
  verdict="$( { /usr/bin/time -f '%e %U %S' -o "$scratch/time" "$solve" --data "$data" --stage "$s" \
      --out "$scratch/Stage$s.replay" "$@" 2>/dev/null || true; } | tail -n 1)"
  read -r wall user sys < <(tail -n 1 "$scratch/time")
  cpu="$(echo "$user + $sys" | bc)"
  case "$verdict" in *"cleared at"*) ;; *) failed=$((failed + 1)) ;; esac
  # The replay from program start, a few frames past its last key: some
  # frame must show this stage cleared (state 2).
  replay="$scratch/Stage$s.replay"
  headless="no replay"
  if [ ! -x "$game" ]; then
    headless="not built"
  elif [ -f "$replay" ]; then
    frames=$(( $(awk '!/^#/ && NF { last = $1 } END { print last + 0 }' "$replay") + 10 ))
    if "$game" --headless --data "$data" --replay "$replay" --frames "$frames" --dump "$scratch/dump.jsonl" \
        >/dev/null 2>&1 && grep -q "\"state\":2,\"stage\":$s," "$scratch/dump.jsonl"; then
      headless="cleared"
    else
      headless="NOT cleared"
      case "$verdict" in *"cleared at"*) failed=$((failed + 1)) ;; esac
    fi
  fi
  printf '%s\t%s\t%s\t%s\t%s\n' "$s" "$wall" "$cpu" "$verdict" "$headless"
  total_wall="$(echo "$total_wall + $wall" | bc)"
  total_cpu="$(echo "$total_cpu + $cpu" | bc)"
done
printf 'total\t%s\t%s\t%d of %d not proved\n' "$total_wall" "$total_cpu" "$failed" "${#stages[@]}"
[ "$failed" -eq 0 ]
