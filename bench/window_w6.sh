#!/usr/bin/env bash
# W6, the game in a window: start to first frame, start to the main menu's first frame (the logo
# holds 6 s by design), frames per second in the complete town at 1280 x 720, and peak memory.
#
#   bench/window_w6.sh [GAME] [RUNS]     (default build/release/app/seven-pieces, 3 runs)
#
# Runs on $DISPLAY when it is set, else under xvfb-run (Xvfb at 1280x720x24; Mesa renders in
# software). Each run is two starts of the game with a fresh data folder, its sound through
# SDL's dummy driver (a sound card that plays into nothing, so that the figures do not depend on
# the machine's audio; SDL_AUDIODRIVER=alsa, say, measures the machine's own instead):
#   - the logo and the menu: --frames 420 --stats, real-time play for 7 s;
#   - the town: a scenario that waits for the game scene, puts the menu away and stays 20 s in
#     the town through its first world camera, every step drawn as soon as it is made (--stats
#     "from scene 1 on" is the town's rate).
# Times are from the start of the program's main(); the dynamic loading before it is measured on
# its own as the wall time of `GAME --version`. Peak memory is the larger maximum resident set of
# the two starts (/usr/bin/time). Prints each run, then the median of each figure.
set -euo pipefail
game=${1:-build/release/app/seven-pieces}
runs=${2:-3}
[ -x "$game" ] || { echo "window_w6: no game at $game" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -n "${DISPLAY:-}" ]; then
  run=()
else
  command -v xvfb-run >/dev/null || { echo "window_w6: no DISPLAY and no xvfb-run" >&2; exit 2; }
  run=(xvfb-run -a -s "-screen 0 1280x720x24")
fi

cat > "$work/town.scn" <<'SCN'
# The complete town through its first world camera, the menu put away, for 20 s.
wait-until scene == 1 timeout 10
set object.mainMenu.active false
set object.menuElement.active false
wait 20
SCN

# One start of the game: its --stats lines, then "peak KB" from /usr/bin/time.
start() {
  local name=$1; shift
  rm -rf "$work/data-$name"
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "${run[@]}" /usr/bin/time -f "peak %M KB" "$game" --data-dir "$work/data-$name" --stats "$@" \
    2>&1 | grep -E '^seven-pieces: stats|^peak'
}
field() { sed -nE "s/$1/\\1/p" | head -n 1; }

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
: > "$work/figures"
for i in $(seq "$runs"); do
  t0=$(date +%s%N)
  "$game" --version >/dev/null
  loading=$(( ($(date +%s%N) - t0) / 1000000 ))
  menu=$(start menu --frames 420)
  town=$(start town --scenario "$work/town.scn")
  first=$(field '.*first frame ([0-9]+) ms after start.*' <<<"$menu")
  shown=$(field '.*scene 1 first shown ([0-9]+) ms after start.*' <<<"$menu")
  window=$(field '.*window open ([0-9]+) ms after start.*' <<<"$menu")
  checked=$(field '.*scene files checked ([0-9]+) ms after start.*' <<<"$menu")
  fps=$(field '.*from scene 1 on: [0-9]+ frames, ([0-9.]+) fps.*' <<<"$town")
  peak=$( (field '^peak ([0-9]+) KB' <<<"$menu"; field '^peak ([0-9]+) KB' <<<"$town") | sort -n | tail -n 1)
  echo "run $i: first frame ${first:-?} ms (window open ${window:-?}, scene files checked ${checked:-?}); menu first" \
       "shown ${shown:-?} ms; town ${fps:-?} fps; peak ${peak:-?} KB; loading before main ${loading} ms"
  if [ -z "$first" ] || [ -z "$shown" ] || [ -z "$fps" ] || [ -z "$peak" ]; then
    echo "window_w6: a figure is missing from the game's --stats; what it printed:" >&2
    printf '%s\n' "$menu" "$town" >&2
    exit 1
  fi
  echo "$first $shown $fps $peak $loading" >> "$work/figures"
done
col() { awk -v c="$1" '{print $c}' "$work/figures" | median; }
echo "median of $runs: first frame $(col 1) ms; menu first shown $(col 2) ms; town $(col 3) fps;" \
     "peak $(awk "BEGIN {printf \"%.1f\", $(col 4) / 1024}") MiB; loading before main $(col 5) ms"
