#!/usr/bin/env bash
# A fault planted on purpose is caught by its invariant, through the executable:
#   fault.sh GAME FAULT SEED HOURS EXPECTED
# the soak exits 1 naming the seed, the frame and EXPECTED (a part of the broken invariant's
# message), and the recording it writes replays to the frame it failed on. (A fault that changes
# the game's fields is the soak's own, not an input, so its replay may end on another hash.)
set -uo pipefail
game=$1; fault=$2; seed=$3; hours=$4; expected=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$game" --headless --monkey --seed "$seed" --game-hours "$hours" --monkey-fault "$fault" \
  --record "$work/fault.rec" > "$work/out" 2> "$work/err"
code=$?
cat "$work/err"
[ "$code" -eq 1 ] || fail "the soak with $fault exited $code, not 1"
grep -q "monkey: seed $seed, frame [0-9]* " "$work/err" || fail "no seed and frame said"
grep -qF -- "$expected" "$work/err" || fail "the failure does not say '$expected'"
frame=$(sed -n "s/.*monkey: seed $seed, frame \([0-9]*\) .*/\1/p" "$work/err")
"$game" --headless --replay "$work/fault.rec" > "$work/replay" 2>&1
grep -qx "frame = $frame" "$work/replay" || fail "the recording does not replay to frame $frame: $(cat "$work/replay")"
echo "fault $fault caught at frame $frame, and its recording replays to it"
