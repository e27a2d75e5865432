#!/usr/bin/env bash
# Frames per second of the town in a window at 1280 x 720 through chosen world cameras, one start
# of the game a camera: the menu put away, the character placed at PLACE (an object of the town:
# the camera turns toward the character), that camera on instead of the first, SECONDS of
# real-time play drawn as fast as they come (--stats "from scene 1 on").
#
#   bench/window_cameras.sh GAME SECONDS CAMERA[@PLACE]...
#   bench/window_cameras.sh GAME 8 cam11@colD19 cam26@colD20     # the street of the café, the café
#
# Several builds side by side: GAME may be a list separated by commas; each camera is then run
# through every build in turn before the next, so that the machine's load falls on all alike.
# Runs on $DISPLAY when it is set, else under xvfb-run (Xvfb at 1280x720x24; Mesa renders in
# software). Prints a line a camera and build: fps, CPU per frame over all threads.
set -euo pipefail
games=${1:?GAME[,GAME...]}
seconds=${2:?SECONDS}
shift 2
[ $# -gt 0 ] || { echo "window_cameras: name at least one camera" >&2; exit 2; }
IFS=, read -r -a builds <<<"$games"
for g in "${builds[@]}"; do [ -x "$g" ] || { echo "window_cameras: no game at $g" >&2; exit 2; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "${DISPLAY:-}" ]; then
  run=()
else
  command -v xvfb-run >/dev/null || { echo "window_cameras: no DISPLAY and no xvfb-run" >&2; exit 2; }
  run=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
echo "machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
for spec in "$@"; do
  cam=${spec%%@*}
  place=
  [ "$spec" != "$cam" ] && place="place ${spec#*@}"
  cat > "$work/$cam.scn" <<SCN
wait-until scene == 1 timeout 10
set object.mainMenu.active false
set object.menuElement.active false
$place
set object.cam0.active false
set object.$cam.active true
wait $seconds
SCN
  for g in "${builds[@]}"; do
    rm -rf "$work/data"
    line=$(SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "${run[@]}" "$g" --data-dir "$work/data" --stats \
             --scenario "$work/$cam.scn" 2>&1 | grep -E 'stats: from scene 1 on' || true)
    fps=$(sed -nE 's/.*frames, ([0-9.]+) fps.*/\1/p' <<<"$line")
    cpu=$(sed -nE 's/.*wall, ([0-9.]+) ms CPU.*/\1/p' <<<"$line")
    echo "$spec $g: ${fps:-?} fps, ${cpu:-?} ms CPU a frame"
  done
done
