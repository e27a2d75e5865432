#!/usr/bin/env bash
# Runs one scenario headless with a fresh, empty data folder: run_scenario.sh GAME FILE [ARGS...]
set -euo pipefail
game=$1; scenario=$2; shift 2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
exec_status=0
"$game" --headless --scenario "$scenario" --data-dir "$data" "$@" || exec_status=$?
exit $exec_status
