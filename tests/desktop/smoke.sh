#!/usr/bin/env bash
# The game in a window, checked from pictures of it:
#   smoke.sh GAME SHOT_CHECK SOURCE_DIR OUT_DIR
# Runs under xvfb-run (a screen in memory, software OpenGL) when it is installed, else on the
# session's own DISPLAY; with neither it exits 77, which CTest reports as skipped.
set -euo pipefail
game=$1; check=$2; src=$3; out=$4
mkdir -p "$out"
rm -f "$out"/*.png

if command -v xvfb-run >/dev/null 2>&1; then
  run=(xvfb-run -a -s "-screen 0 1280x720x24")
elif [ -n "${DISPLAY:-}" ]; then
  run=()
else
  echo "SKIP: neither xvfb-run nor a DISPLAY is available, so the window cannot be opened here"
  exit 77
fi

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
window() { "${run[@]}" "$game" --data-dir "$data/$1" "${@:2}" 2> >(grep -v '^ALSA lib' >&2); }

echo "== no display: one line naming the headless commands, exit 3"
status=0
msg=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --data-dir "$data/none" 2>&1 >/dev/null \
      | grep -v '^ALSA lib') || true
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --data-dir "$data/none" >/dev/null 2>&1 || status=$?
echo "$msg"
[ "$status" -eq 3 ] || { echo "FAIL: exit $status, not 3"; exit 1; }
[ "$(printf '%s\n' "$msg" | wc -l)" -eq 1 ] || { echo "FAIL: more than one line"; exit 1; }
grep -q -- "--headless" <<<"$msg" || { echo "FAIL: the line names no headless command"; exit 1; }

echo "== a broken scene file in the window: exit 2 naming it, before anything runs"
# The files are checked while the window opens; what the check finds still stops the program
# before the logo's first step.
mkdir -p "$data/bad/scenes"
cp "$src/../../scenes/scene0.json" "$data/bad/scenes/"
echo '{"objects": [' > "$data/bad/scenes/scene1.json"
status=0
msg=$(window bad-scene --scene-dir "$data/bad/scenes" --frames 30 --stats 2>&1) || status=$?
echo "$msg"
[ "$status" -eq 2 ] || { echo "FAIL: exit $status, not 2"; exit 1; }
grep -q "scene1.json: bad JSON" <<<"$msg" || { echo "FAIL: the message names no file"; exit 1; }
if grep -q "frames drawn" <<<"$msg"; then echo "FAIL: the game ran"; exit 1; fi

echo "== the logo, played in real time: one of its five pictures is up at 5.75 s"
stats=$(window logo --screenshot "$out/logo.png" --frames 345 --stats)
echo "$stats"
# The game scene never showed in those 5.75 s: said so, never printed as a negative time.
grep -q "scene 1 first shown never$" <<<"$stats" || { echo "FAIL: stats of a scene never shown"; exit 1; }
if grep -Eq -- " -[0-9.]+ ms" <<<"$stats"; then echo "FAIL: a negative time in the stats"; exit 1; fi
"$check" not-blank "$out/logo.png" 10
# picture i has the colour (0.1 + 0.15 i, 0.2, 0.5 - 0.08 i)
"$check" has-colour "$out/logo.png" 6 0.2 26 51 128  64 51 107  102 51 87  140 51 66  179 51 46

echo "== the main menu, through the scenario runner"
window menu --scenario "$src/menu.scn" --screenshot "$out/menu.png"
"$check" not-blank "$out/menu.png" 3
# the menu's full-screen panel: (0.05, 0.05, 0.1) at 95% over the town
"$check" has-colour "$out/menu.png" 14 0.5 17 19 30

echo "== the town through two world cameras"
window town --scenario "$src/town.scn" --screenshot "$out/town.png"
window town2 --scenario "$src/town_other_camera.scn" --screenshot "$out/town_other_camera.png"
"$check" not-blank "$out/town.png" 10
"$check" not-blank "$out/town_other_camera.png" 10
"$check" differ "$out/menu.png" "$out/town.png" 0.5
"$check" differ "$out/town.png" "$out/town_other_camera.png" 0.2

echo "== the same run in the window and headless: the same state"
strip() { grep -v '^scenario passed'; }
in_window=$(window same1 --scenario "$src/same_run.scn" | strip)
headless=$("$game" --headless --data-dir "$data/same2" --scenario "$src/same_run.scn" | strip)
echo "$in_window"
if [ "$in_window" != "$headless" ]; then
  echo "FAIL: headless gave"; echo "$headless"; exit 1
fi
echo "== the same run with fast-forward held: four steps to a drawn frame, the same state"
start=$(date +%s%N)
fast=$(window same3 --fast-forward --stats --scenario "$src/same_run.scn" | strip)
echo "$fast"
echo "(in $(( ($(date +%s%N) - start) / 1000000 )) ms)"
if [ "$(grep -v '^seven-pieces: stats' <<<"$fast")" != "$headless" ]; then
  echo "FAIL: headless gave"; echo "$headless"; exit 1
fi
read -r drawn steps < <(sed -nE 's/^seven-pieces: stats: ([0-9]+) frames drawn, ([0-9]+) fixed steps run.*/\1 \2/p' <<<"$fast")
# The scenario's steps drawn one in four (the last picture is drawn once more at the end).
if [ -z "${drawn:-}" ] || [ $(( drawn * 4 )) -gt $(( steps + 8 )) ]; then
  echo "FAIL: fast-forward drew ${drawn:-?} frames for ${steps:-?} steps"; exit 1
fi
echo "desktop smoke: all checks held"
