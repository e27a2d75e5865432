#!/usr/bin/env bash
# Where a broken soak's recording goes, through the executable: into --report-dir DIR, else a
# "reports" folder beside the saved story (--data-dir, else the player's data folder), never into
# the folder the soak was started from; the message names the file by its full path, and it
# replays. A report folder that cannot be made stops the soak before it plays.
#   reports.sh GAME
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# One row per way of saying where: the options | the file the recording must be in. Each plants
# a fault the soak catches within a few game seconds; "crash" is written by the crash handler.
rows=(
  "--report-dir $work/given --monkey-fault double-piece|$work/given/monkey-1.rec"
  "--report-dir relative/deeper --monkey-fault double-piece|$work/start/relative/deeper/monkey-1.rec"
  "--data-dir $work/store --monkey-fault double-piece|$work/store/reports/monkey-1.rec"
  "--monkey-fault double-piece|$work/xdg/seven-pieces/reports/monkey-1.rec"
  "--report-dir $work/crashed --monkey-fault crash|$work/crashed/monkey-1.rec"
)
for row in "${rows[@]}"; do
  options=${row%%|*}; want=${row#*|}
  rm -rf "$work/start"; mkdir -p "$work/start"
  # shellcheck disable=SC2086  # the options are words
  err=$(cd "$work/start" && XDG_DATA_HOME="$work/xdg" "$game" --headless --monkey --seed 1 --game-hours 0.02 \
        $options 2>&1 >/dev/null); status=$?
  [ $status -eq 1 ] || fail "$options: exit $status, expected 1: $err"
  [ -f "$want" ] || fail "$options: no recording at $want: $err"
  grep -qF "the run is recorded in $want; replay it with" <<<"$err" || fail "$options: the message does not name $want: $err"
  [ -z "$(find "$work/start" -maxdepth 1 -name '*.rec')" ] || fail "$options: a recording was left in the starting folder"
  "$game" --headless --replay "$want" >/dev/null 2>&1
  [ $? -le 1 ] || fail "$options: $want is not a recording that replays"
done

# A report folder that cannot be made: exit 2 before the soak plays, naming the folder.
touch "$work/file"
err=$("$game" --headless --monkey --seed 1 --game-hours 0.02 --monkey-fault double-piece \
      --report-dir "$work/file/reports" 2>&1 >/dev/null); status=$?
[ $status -eq 2 ] || fail "a report folder under a file: exit $status, expected 2: $err"
grep -qF "$work/file/reports: the soak's reports cannot be kept there" <<<"$err" || fail "the message was: $err"
grep -q "frame" <<<"$err" && fail "the soak played before the folder was refused: $err"
echo "a broken soak's recording goes where it is told, and is said by its full path"
