#!/usr/bin/env bash
# Writes the pictures of docs/screenshots from the game in a window (on a screen in memory when there is no
# display): tools/screenshots.sh [GAME]   (default build/release/app/seven-pieces)
# Each picture is a scenario played to its end in the window, so the same game gives the same
# pictures; make the pictures and clips first (tools/make_videos.sh), since the logo, the map and
# the video panel show them.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/app/seven-pieces}
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window's runs share one screen in memory (tests/desktop/screen.sh) unless DISPLAY names one.
if [ -z "${DISPLAY:-}" ]; then
  SCREEN_ALSO='rm -rf "$work"'
  . tests/desktop/screen.sh
  open_screen || { echo "$0: no DISPLAY, and no screen in memory (Xvfb) could be opened" >&2; exit 2; }
fi
run() {
  "$game" "$@"
}
cat > "$work/menu.scn" <<'SCN'
wait-until scene == 1 timeout 10
wait 0.5
SCN
cat > "$work/town.scn" <<'SCN'
# New game, the opening story skipped, out of the house into the street where lbig stands.
wait-until scene == 1 timeout 10
press main.BTNallarmNewGame
wait 1
press main.BtnSkipstv
wait 6
walk-to colD2
press player.BTN_Dor
wait 1.5
SCN
# The same walk, then the show button turned on: what can be tapped on that street, marked.
{ cat "$work/town.scn"; printf 'set player.revealHeld true\nwait 0.6\n'; } > "$work/tappable.scn"
# The same walk, then to the notice board of that street and its look: the board and its words.
{ cat "$work/town.scn"; printf 'walk-to colinfo1 timeout 30\nwait 0.6\npress player.BTNinfoCam\nwait 0.5\n'; } > "$work/board.scn"
# The same walk, then the first meeting with lbig, a few seconds in.
{ cat "$work/town.scn"; printf 'tap Lbig\nwait-until player.talkCams[1].active == true timeout 30\nwait 10\n'; } > "$work/talk.scn"
# The same walk, then the town map opened from the Map button's handler, a piece found: the
# streets and rooms, the piece's mark where it was found, the character's pin in front of door 1.
{ cat "$work/town.scn"; printf 'call player.Btn_MapOpen\nset player.mapInfoPoints.active true\nset player.tikmap[0].active true\nwait 0.6\n'; } > "$work/map.scn"
# The same walk, then the notice board beside the street's first door looked at.
{ cat "$work/town.scn"; printf 'walk-to colinfo1 timeout 30\npress player.BTNinfoCam\nwait 1\n'; } > "$work/notice.scn"
# The tutorial's video panel, opened from the main menu, some seconds into its clip.
cat > "$work/video.scn" <<'SCN'
wait-until scene == 1 timeout 10
wait 0.5
press main.BTNopenVidLearn
wait 21
SCN

# The club screen's shooter, opened as its check button opens it, the ship moving and firing.
cat > "$work/club.scn" <<'SCN'
wait-until scene == 1 timeout 10
press main.BTNallarmNewGame
wait 1
press main.BtnSkipstv
wait 6
set player.dontMove true
set player.objs[24].active true
set player.checkCams[9].active true
call tup.StartUIGame
wait 2
set tup.horizontalInput 1
wait 0.6
tap-screen 1030 640
wait 0.15
tap-screen 1030 640
wait 0.15
tap-screen 1030 640
wait 0.3
SCN
run --screenshot "$out/logo.png" --frames 345 --data-dir "$work/d0"
run --scenario "$work/menu.scn" --screenshot "$out/menu.png" --data-dir "$work/d1" >/dev/null
run --scenario "$work/town.scn" --screenshot "$out/town.png" --data-dir "$work/d2" >/dev/null
run --scenario "$work/tappable.scn" --screenshot "$out/tappable.png" --data-dir "$work/d6" >/dev/null
run --scenario "$work/board.scn" --screenshot "$out/board.png" --data-dir "$work/d7" >/dev/null
run --scenario "$work/talk.scn" --screenshot "$out/conversation.png" --data-dir "$work/d3" >/dev/null
run --scenario "$work/map.scn" --screenshot "$out/map.png" --data-dir "$work/d7" >/dev/null
run --scenario "$work/notice.scn" --screenshot "$out/notice.png" --data-dir "$work/d8" >/dev/null
run --scenario "$work/video.scn" --screenshot "$out/video.png" --data-dir "$work/d4" >/dev/null
run --scenario "$work/club.scn" --screenshot "$out/club.png" --data-dir "$work/d5" >/dev/null
echo "wrote $(ls "$out")"
