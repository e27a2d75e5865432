#!/usr/bin/env bash
# Record and replay in the window (run it through with_display.sh):
#   replay_window.sh GAME SCENARIOS DESKTOP_SCENARIOS
# - the story playthrough, recorded headless, replays in the window to the frame and state hash
#   the scenario printed;
# - a scenario run in the window and recorded there replays headless to the state it printed;
# - keys pressed in the window (xdotool) are in the recording at their frames, and it replays.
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

echo "== keys pressed in the window, recorded there, replayed headless"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps installs it)"
mkdir "$work/d3"
"$game" --no-vsync --data-dir "$work/d3" --frames 300 --record "$work/keys.rec" 2> >(grep -v '^ALSA lib' >&2) &
pid=$!
win=
for _ in $(seq 100); do win=$(xdotool search --name "Seven Pieces" 2>/dev/null | head -1); [ -n "$win" ] && break; sleep 0.1; done
[ -n "$win" ] || { kill "$pid"; fail "the game's window did not appear"; }
xdotool mousemove 640 360
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool keydown Left; sleep 0.3; xdotool keyup Left; xdotool key space
wait "$pid" || fail "the window run with keys did not end well"
for line in "key down Left" "key up Left" "key down Space" "key up Space"; do
  grep -qE "^[0-9]+ $line\$" "$work/keys.rec" || { cat "$work/keys.rec"; fail "'$line' is not in the recording"; }
done
"$game" --headless --replay "$work/keys.rec" > "$work/keys.replay" \
  || fail "the recording with keys did not replay: $(cat "$work/keys.replay")"
echo "window keys and headless replay: $(state "$work/keys.replay" | tr '\n' ' ')"
