#!/usr/bin/env bash
# The same seed and the same lines give the same state hash: a walk through the town, run twice.
set -euo pipefail
game=$1; scenario=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ cat "$scenario"; echo "print hash"; echo "print frame"; } > "$work/run.scn"
for i in 1 2; do
  mkdir -p "$work/data$i"
  "$game" --headless --seed 7 --scenario "$work/run.scn" --data-dir "$work/data$i" | grep -E '^(hash|frame) = ' > "$work/out$i"
done
cmp "$work/out1" "$work/out2" || { echo "FAIL: the two runs differ"; diff "$work/out1" "$work/out2"; exit 1; }
echo "same state both times: $(tr '\n' ' ' < "$work/out1")"
