#!/usr/bin/env bash
# A fuzz target's short run for CTest: run_short.sh TARGET SCRATCH ARGS...
# SCRATCH starts empty each time, so that every run takes the same corpus (what the last run
# found is not added to the next).
set -euo pipefail
target=$1; scratch=$2; shift 2
rm -rf "$scratch"
mkdir -p "$scratch"
exec "$target" "$scratch" "$@"  # the first folder is the one libFuzzer writes to
