#!/usr/bin/env bash
# A soak recorded with --record replays headless to the frame and hash it ended on:
#   soak_replay.sh GAME
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$game" --headless --monkey --seed 3 --game-hours 0.05 --record "$work/soak.rec" || { echo "FAIL: the soak failed"; exit 1; }
"$game" --headless --replay "$work/soak.rec" || { echo "FAIL: the soak's recording does not replay to its end"; exit 1; }
