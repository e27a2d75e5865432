#!/usr/bin/env bash
# Makes the game's video clips, videos/*.mp4, from the game's own rendering: the game plays a
# scenario of tools/videos/ in a window (under Xvfb when there is no display), writes a picture
# of the window every 6 fixed steps (10 a second of game time), and ffmpeg encodes them small.
#   tools/make_videos.sh [GAME]   (default build/release/app/seven-pieces)
# No footage but the game's own: the club screen shows a loop of the town (its check button opens
# the club's own game). The clips show the game's pictures, so tools/make_pictures.sh makes those
# again first: this one command makes every picture and clip of the game from the scene as it is.
# Last it records what the clips were made from (tools/made_from.py), which the test
# made_from.videos compares with the files as they are now.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/app/seven-pieces}
start=$(date +%s)
tools/make_pictures.sh "$game"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window's runs share one screen in memory (tests/desktop/screen.sh) unless DISPLAY names one.
if [ -z "${DISPLAY:-}" ]; then
  SCREEN_ALSO='rm -rf "$work"'
  . tests/desktop/screen.sh
  open_screen || { echo "$0: no DISPLAY, and no screen in memory (Xvfb) could be opened" >&2; exit 2; }
fi
run() {
  export SDL_AUDIODRIVER=dummy  # no sound is recorded
  "$game" "$@"
}

# name, size, seconds of the run left out at its start (the logo scene)
clip() {
  local name=$1 size=$2 skip=$3
  mkdir -p "$work/$name"
  run --scenario "tools/videos/$name.scn" --frames-to "$work/$name" --every 6 --data-dir "$work/data-$name" \
    >/dev/null
  # The pictures are named by their step; the ones of the logo come first.
  ffmpeg -loglevel error -y -framerate 10 -pattern_type glob -i "$work/$name/frame-*.png" -ss "$skip" \
    -vf "scale=$size:flags=area,format=yuv420p" -c:v libx264 -preset veryslow -crf 27 -g 50 \
    -movflags +faststart -an -map_metadata -1 -fflags +bitexact "videos/$name.mp4"
  echo "videos/$name.mp4: $(stat -c %s "videos/$name.mp4") bytes"
}

clip tutorial 480:270 6
clip trailer 480:270 6
clip makingof 480:270 6
clip club 320:180 6.2
clip cinema 320:180 6.2
python3 tools/made_from.py --write videos
echo "pictures and clips made in $(( $(date +%s) - start )) s"
