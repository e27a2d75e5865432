#!/usr/bin/env bash
# Record and replay in the window (run it through with_display.sh):
#   replay_window.sh GAME SCENARIOS DESKTOP_SCENARIOS
# - the story playthrough, recorded headless, replays in the window to the frame and state hash
#   the scenario printed;
# - a scenario run in the window and recorded there replays headless to the state it printed.
set -uo pipefail
game=$1; scenarios=$2; desktop=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
state() { grep -E '^(frame|hash) = ' "$1" | sort; }  # same_run.scn prints the hash first

echo "== the story playthrough, recorded headless, replayed in the window"
{ cat "$scenarios/story_playthrough.scn"; echo "print frame"; echo "print hash"; } > "$work/play.scn"
mkdir "$work/d1"
"$game" --headless --seed 7 --data-dir "$work/d1" --scenario "$work/play.scn" --record "$work/play.rec" \
  > "$work/scenario.out" || fail "the scenario did not pass"
"$game" --no-vsync --speed 0 --replay "$work/play.rec" > "$work/window.out" 2> >(grep -v '^ALSA lib' >&2) \
  || fail "the replay in the window did not pass: $(cat "$work/window.out")"
[ "$(state "$work/window.out")" = "$(state "$work/scenario.out")" ] \
  || fail "the window replayed to $(state "$work/window.out" | tr '\n' ' '), the scenario ended at $(state "$work/scenario.out" | tr '\n' ' ')"
echo "scenario and window replay: $(state "$work/window.out" | tr '\n' ' ')"

echo "== a scenario in the window, recorded there, replayed headless"
mkdir "$work/d2"
"$game" --no-vsync --data-dir "$work/d2" --scenario "$desktop/same_run.scn" --record "$work/same.rec" \
  > "$work/same.out" 2> >(grep -v '^ALSA lib' >&2) || fail "the scenario in the window did not pass"
grep -q ' pointer down ' "$work/same.rec" || fail "the window's tap is not in the recording"
"$game" --headless --replay "$work/same.rec" > "$work/same.replay" || fail "the headless replay did not pass"
[ "$(state "$work/same.replay")" = "$(state "$work/same.out")" ] || fail "the headless replay ended elsewhere"
echo "window scenario and headless replay: $(state "$work/same.replay" | tr '\n' ' ')"
