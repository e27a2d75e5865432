#!/usr/bin/env bash
# Determinism: a fixed scenario run twice with a fixed seed gives the same state hash and frame
# count both times, and the ones committed in the golden file.
#   determinism.sh GAME SCENARIO GOLDEN            check
#   determinism.sh GAME SCENARIO GOLDEN --update   write this build's values into GOLDEN
# A change that alters behaviour updates GOLDEN in the same commit, on purpose (see README.md
# beside the golden file).
set -euo pipefail
game=$1; scenario=$2; golden=$3; mode=${4:-check}
seed=7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ cat "$scenario"; echo "print hash"; echo "print frame"; } > "$work/run.scn"
run() {
  mkdir -p "$work/data$1"
  "$game" --headless --seed "$seed" --scenario "$work/run.scn" --data-dir "$work/data$1" > "$work/log$1"
  grep -E '^(hash|frame) = ' "$work/log$1" > "$work/out$1"
}
run 1 & first=$!
run 2 & second=$!
wait "$first" || { echo "FAIL: the scenario did not pass"; cat "$work/log1"; exit 1; }
wait "$second" || { echo "FAIL: the scenario did not pass on its second run"; cat "$work/log2"; exit 1; }
cmp -s "$work/out1" "$work/out2" || { echo "FAIL: the two runs differ"; diff "$work/out1" "$work/out2"; exit 1; }
now="$(tr '\n' ' ' < "$work/out1")"

if [ "$mode" = "--update" ]; then
  { grep '^#' "$golden" 2>/dev/null || true; cat "$work/out1"; } > "$work/golden"
  cp "$work/golden" "$golden"
  echo "wrote $golden: $now"
  exit 0
fi
grep -vE '^(#|$)' "$golden" > "$work/expected"
if ! cmp -s "$work/out1" "$work/expected"; then
  echo "FAIL: $(basename "$scenario") with seed $seed ends in a state other than the golden one"
  echo "  golden: $(tr '\n' ' ' < "$work/expected")"
  echo "  now:    $now"
  echo "If the change means to alter behaviour, update the golden file in the same commit:"
  echo "  tests/determinism.sh $game $scenario $golden --update"
  exit 1
fi
echo "same state both times, as golden: $now"
