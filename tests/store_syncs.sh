#!/usr/bin/env bash
# The store syncs its file to the disk in a folder the player keeps (named with --data-dir, or
# the player's own), and never in the fresh folder a headless or scenario run makes and removes
# at its end: there a sync protects nothing and costs the run most of its wall time.
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# LeakSanitizer cannot run under a tracer (the sanitizer build); the other checks still do.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
count=0
syncs() {  # the fsync and fdatasync calls of one run, into $count
  strace -f -qq -e trace=fsync,fdatasync -o "$work/trace" "$@" >"$work/out" 2>&1 ||
    fail "$*: status $?: $(cat "$work/out")"
  count=$(grep -cE '^[0-9]+ +f(data)?sync\(' "$work/trace")
}
# Opening a new store writes its table: a sync where the folder is kept.
syncs "$game" --headless --seconds 0.5 --data-dir "$work/kept"
[ "$count" -gt 0 ] || fail "a folder named with --data-dir: no sync"
named=$count
export XDG_DATA_HOME="$work/home" HOME="$work/home"
syncs "$game" --headless --seconds 0.5
[ "$count" -eq 0 ] || fail "a headless run's fresh folder: $count syncs"
echo "synced in a kept folder ($named), never in a fresh one"
