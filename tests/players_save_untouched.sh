#!/usr/bin/env bash
# Scenario and headless runs keep away from the player's saved story: without --data-dir they
# use a fresh temporary folder and remove it afterwards, so running the shipped scenarios (New
# game among them, which clears the whole store) leaves the default save folder as it was.
set -uo pipefail
game=$1; scenarios=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

export HOME="$work/home" XDG_DATA_HOME="$work/xdg" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"
saves="$XDG_DATA_HOME/seven-pieces"

# A player's saved story, in the default folder.
printf 'wait-until scene == 1\nset store.dv_lbig 1\nset store.dv_pman 2\n' > "$work/save.scn"
"$game" --headless --data-dir "$saves" --scenario "$work/save.scn" >/dev/null || fail "could not save a story"
[ -s "$saves/store.sqlite" ] || fail "no store file in $saves"
before=$(cd "$saves" && ls -la --time-style=+%s.%N . && sha256sum store.sqlite)

"$game" --headless --scenario "$scenarios/menu_new_game_over_saved_story.scn" >/dev/null \
  || fail "the New game scenario failed"
"$game" --headless --seconds 7 >/dev/null || fail "headless play failed"

after=$(cd "$saves" && ls -la --time-style=+%s.%N . && sha256sum store.sqlite)
[ "$before" = "$after" ] || fail "the saved story changed:
before: $before
after:  $after"
leftover=$(ls -A "$TMPDIR")
[ -z "$leftover" ] || fail "temporary folders left behind: $leftover"

# And the game itself still finds the story there.
printf 'wait-until scene == 1\nexpect store.dv_lbig == 1\nexpect store.dv_pman == 2\n' > "$work/check.scn"
"$game" --headless --data-dir "$saves" --scenario "$work/check.scn" >/dev/null || fail "the saved story is gone"
echo "the player's saved story is untouched by scenario and headless runs"
