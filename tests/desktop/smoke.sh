#!/usr/bin/env bash
# The game in a window, checked from pictures of it:
#   smoke.sh GAME SHOT_CHECK SOURCE_DIR OUT_DIR
# Runs on a screen in memory (tests/desktop/screen.sh: Xvfb, software OpenGL) when Xvfb is
# installed, else on the session's own DISPLAY; with neither it exits 77, which CTest reports
# as skipped.
set -euo pipefail
game=$1; check=$2; src=$3; out=$4
scenes=$src/../../scenes pictures=$(cd "$src/../../pictures" && pwd)
mkdir -p "$out"
rm -f "$out"/*.png

data=$(mktemp -d)
SCREEN_ALSO='rm -rf "$data"'
trap 'rm -rf "$data"' EXIT
. "$src/screen.sh"
run=()
if ! open_screen && [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: neither Xvfb nor a DISPLAY is available, so the window cannot be opened here"
  exit 77
fi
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
ln -s "$pictures" "$data/bad/pictures"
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
# One of the five pictures fills the logo's frame (the window is the reference size).
"$check" shows "$out/logo.png" 340 110 600 400 12 0.97 "$pictures"/logo[1-5].png

echo "== the town map: its picture, a found piece where it was found, the character where it stands"
# Where a point of the ground, or a control, is on the screen: the scene's own numbers.
screen_of() {
  python3 - "$scenes/scene1.json" "$@" <<'PY'
import json, sys
def walk(objs):
    for o in objs:
        yield o
        yield from walk(o.get("children", []))
objs = {o["name"]: o for o in walk(json.load(open(sys.argv[1]))["objects"])}
def comp(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)
what = sys.argv[2]
if what in objs and any(c["type"] == "UiRect" for c in objs[what].get("components", [])):
    x, y, w, h = comp(objs[what], "UiRect")["rect"]
    print(round(x + w / 2), round(y + h / 2))
else:
    x, _, z = objs[what]["position"]
    for west, south, east, north, left, top, w, h in comp(objs["mapYou_n"], "MapPin")["areas"]:
        if west <= x <= east and south <= z <= north:
            print(round(left + (x - west) / (east - west) * w), round(top + (north - z) / (north - south) * h))
PY
}
near() { read -r x y <<<"$1"; echo $((x - 6)) $((y - 6)) 12 12; }
window map1 --scenario "$src/map_home.scn" --screenshot "$out/map_home.png"
window map2 --scenario "$src/map_street.scn" --screenshot "$out/map_street.png"
"$check" shows "$out/map_home.png" 200 62 920 532 30 0.85 "$pictures/map.png"
# the pin (blue in white) at home, then in front of the house's door in the street
"$check" has-colour-in "$out/map_home.png" $(near "$(screen_of player)") 40 0.3 40 110 255
"$check" has-colour-in "$out/map_street.png" $(near "$(screen_of point0)") 40 0.3 40 110 255
# the safe's piece, gold, where the safe stands
"$check" has-colour-in "$out/map_home.png" $(near "$(screen_of tikmap3)") 40 0.3 255 205 40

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
