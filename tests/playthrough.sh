#!/usr/bin/env bash
# --playthrough: the built-in walkthrough plays the whole story headless, says every piece and
# milestone in the order the story reaches them, ends on its summary with exit 0, and leaves the
# player's own data folder alone; it is refused beside the options that would run something else
# or in a folder of the player's. playthrough.sh GAME
set -uo pipefail
game=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$(XDG_DATA_HOME="$home/data" "$game" --headless --playthrough 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 0 ] || fail "--playthrough exited $status"
tail -n 1 <<<"$out" | grep -Eq '^playthrough passed: 7/7 pieces, .* [0-9.]+ s game time in [0-9.]+ s wall' ||
  fail "the last line is not the summary"

# The progress lines, in the story's order: the first meeting, the seven pieces counted up, the
# final conversation, door 1, the credits, the main menu.
want=("the first meeting with lbig" "piece 1/7" "piece 2/7" "piece 3/7" "piece 4/7" "piece 5/7" "piece 6/7"
      "piece 7/7" "the final conversation with lbig" "door 1: the closing narration" "the credits"
      "back at the main menu, no story saved")
progress=$(printf '%s\n' "$out" | grep '^playthrough: \[')
[ "$(printf '%s\n' "$progress" | wc -l)" -eq "${#want[@]}" ] || fail "expected ${#want[@]} progress lines"
i=0
while IFS= read -r line; do
  case "$line" in *"] ${want[$i]}"*) ;; *) fail "progress line $((i + 1)): expected '${want[$i]}', found '$line'" ;; esac
  i=$((i + 1))
done <<<"$progress"
[ -z "$(ls -A "$home")" ] || fail "the playthrough wrote into the player's data folder"

# Refused, with exit 2 and the option named, before anything runs.
while IFS='|' read -r args word; do
  # shellcheck disable=SC2086
  msg=$("$game" $args 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "'$args' exited $status, expected 2"
  grep -q -- "$word" <<<"$msg" || fail "'$args' does not name $word: $msg"
done <<'CASES'
--playthrough|--headless
--headless --playthrough --scenario /dev/null|--scenario
--headless --playthrough --replay none.rec|--replay
--headless --playthrough --data-dir /tmp|--data-dir
--headless --playthrough --seconds 3|--seconds
CASES
echo "playthrough: passed"
