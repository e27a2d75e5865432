#!/usr/bin/env bash
# The short monkey soak, through the executable:
#   soak.sh GAME HOURS SEED...
# each seed plays HOURS game hours of seeded random input with every invariant holding.
set -uo pipefail
game=$1; hours=$2; shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for seed in "$@"; do
  ( cd "$work" && "$game" --headless --monkey --seed "$seed" --game-hours "$hours" --report-dir "$work" ) || {
    echo "FAIL: the soak of seed $seed broke an invariant (its recording was in $work, kept below)"
    cp "$work"/monkey-*.rec . 2>/dev/null
    exit 1
  }
done
echo "soak passed: seeds $*"
