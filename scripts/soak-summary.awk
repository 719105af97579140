# The soak's summary of one dump (a JSON object a line, as --dump writes):
# frames per state, clears and game overs, and play frames per stage.
# `awk -f scripts/soak-summary.awk dump.jsonl`
{
  # + 0: substr gives a string, and a string compares with a number as a
  # string, so "10" < "9" and a count of 20 stages would stop at 2.
  match($0, /"state":[0-9]+/); s = substr($0, RSTART + 8, RLENGTH - 8) + 0
  match($0, /"stage":[0-9]+/); g = substr($0, RSTART + 8, RLENGTH - 8) + 0
  match($0, /"stageCount":[0-9]+/); n = substr($0, RSTART + 13, RLENGTH - 13) + 0
  states[s]++; if (s == 0) play[g]++
  if (s == 4 && last != 4) overs++
  last = s
}
END {
  printf "states"; for (k = 0; k <= 4; k++) printf " %d:%d", k, states[k]; printf "\n"
  printf "clears %d game-overs %d\n", states[2], overs
  printf "stageCount %d\n", n
  printf "play"; for (k = 1; k <= n; k++) printf " %d:%d", k, play[k]; printf "\n"
}
