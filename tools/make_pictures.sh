#!/usr/bin/env bash
# Makes the game's pictures, pictures/*.png, from the game's own scene:
#  - the town map's pictures, drawn from scenes/scene1.json by tools/make_map.py;
#  - the logo scene's five pictures and the café and medical scenes' shots, taken through the
#    game's own window (under Xvfb when there is no display): for each row of
#    tools/scene_pictures.py the game starts a story, hides the on-screen controls and the
#    voice lines, switches on the picture's camera (it shows no names) and writes a screenshot,
#    which tools/pictures/frame.py cuts to the picture's size.
# Then it records what they were made from (tools/made_from.py), which the test
# made_from.pictures compares with the files as they are now.
#   tools/make_pictures.sh [GAME]   (default build/release/app/seven-pieces)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/app/seven-pieces}
# Debian's Python, which has Pillow (python3-pil, installed by scripts/install-deps).
py=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window's runs share one screen in memory (tests/desktop/screen.sh) unless DISPLAY names one.
if [ -z "${DISPLAY:-}" ]; then
  SCREEN_ALSO='rm -rf "$work"'
  . tests/desktop/screen.sh
  open_screen || { echo "$0: no DISPLAY, and no screen in memory (Xvfb) could be opened" >&2; exit 2; }
fi
start=$(date +%s)

$py tools/make_map.py scenes/scene1.json pictures

# The game runs on a copy of the scenes whose pictures are left out (a picture made for the first
# time does not exist yet); the videos are the repository's.
mkdir -p "$work/game/scenes"
$py - "$work/game/scenes" <<'PY'
import json, pathlib, sys
out = pathlib.Path(sys.argv[1])
def strip(node):
    if isinstance(node, dict):
        if node.get("type") == "UiRect":
            node.pop("image", None)
        for v in node.values():
            strip(v)
    elif isinstance(node, list):
        for v in node:
            strip(v)
for f in pathlib.Path("scenes").glob("scene*.json"):
    scene = json.loads(f.read_text())
    strip(scene)
    (out / f.name).write_text(json.dumps(scene))
PY
ln -s "$PWD/videos" "$work/game/videos"
ln -s "$PWD/assets" "$work/game/assets"  # the meshes the scenes draw

run() {
  export SDL_AUDIODRIVER=dummy
  "$game" "$@"
}
$py - <<'PY' > "$work/rows"
import sys
sys.path.insert(0, "tools")
import scene_pictures
for file, _, _, _, (w, h), shown in scene_pictures.PICTURES:
    print(file, scene_pictures.camera_name(file), f"{w}x{h}", ",".join(shown) or "-")
PY
while read -r file cam size shown; do
  {
  cat <<SCN
wait-until scene == 1 timeout 10
press main.BTNallarmNewGame
wait 1
press main.BtnSkipstv
wait 6
set object.ui.active false
set object.sounds.active false
set object.pictureSets.active true
set object.$cam.active true
SCN
  if [ "$shown" != - ]; then for o in ${shown//,/ }; do echo "set object.$o.active true"; done; fi
  echo "wait 0.5"
  } > "$work/$cam.scn"
  run --scene-dir "$work/game/scenes" --scenario "$work/$cam.scn" --screenshot "$work/$cam.png" \
    --data-dir "$work/data-$cam" >/dev/null
  $py tools/pictures/frame.py "$work/$cam.png" "$size" "pictures/$file"
  echo "pictures/$file: $(stat -c %s "pictures/$file") bytes"
done < "$work/rows"

python3 tools/made_from.py --write pictures
echo "made in $(( $(date +%s) - start )) s"
