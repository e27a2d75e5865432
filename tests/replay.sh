#!/usr/bin/env bash
# Record and replay, through the executable:
#   replay.sh GAME SCENARIOS
# - the longest story scenario, recorded while it drives the game, replays headless to the frame
#   and state hash the scenario printed, and a replay recorded again gives the very same file;
# - a run that starts from a saved story replays from that story on a fresh data folder;
# - a recording that cannot be replayed is refused with status 2 and a message naming the file
#   and the line; one whose inputs no longer fit the game ends with status 1.
set -uo pipefail
game=$1; scenarios=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

echo "== the story playthrough, recorded while the scenario drives it, replays to the same state"
{ cat "$scenarios/story_playthrough.scn"; echo "print frame"; echo "print hash"; } > "$work/play.scn"
mkdir "$work/d1"
"$game" --headless --seed 7 --data-dir "$work/d1" --scenario "$work/play.scn" --record "$work/play.rec" \
  > "$work/scenario.out" || fail "the scenario did not pass: $(cat "$work/scenario.out")"
grep -E '^(frame|hash) = ' "$work/scenario.out" > "$work/scenario.state"
[ "$(wc -l < "$work/scenario.state")" -eq 2 ] || fail "the scenario printed no frame and hash"
"$game" --headless --replay "$work/play.rec" --record "$work/again.rec" > "$work/replay.out" \
  || fail "the replay did not pass: $(cat "$work/replay.out")"
grep -E '^(frame|hash) = ' "$work/replay.out" > "$work/replay.state"
cmp -s "$work/scenario.state" "$work/replay.state" \
  || fail "the replay printed $(tr '\n' ' ' < "$work/replay.state"), the scenario $(tr '\n' ' ' < "$work/scenario.state")"
echo "scenario and replay: $(tr '\n' ' ' < "$work/replay.state")"
# Every input the replay fed the game was recorded again, at the same frame, in the same order.
cmp -s "$work/play.rec" "$work/again.rec" \
  || { diff "$work/play.rec" "$work/again.rec" | head; fail "the replay's own recording differs from the one it played"; }

echo "== a run from a saved story replays from that story, on a fresh data folder"
mkdir "$work/d2"
sed -n '1,12p' "$scenarios/save_first_meeting_then_continue.scn" > "$work/save.scn"
"$game" --headless --data-dir "$work/d2" --scenario "$work/save.scn" > /dev/null || fail "the save scenario did not pass"
printf '%s\n' "wait-until scene == 1" "press main.BTNcontinueGame" "wait 7" "print frame" "print hash" > "$work/continue.scn"
"$game" --headless --data-dir "$work/d2" --scenario "$work/continue.scn" --record "$work/continue.rec" \
  > "$work/continue.out" || fail "the continue scenario did not pass"
grep -q '^store dv_lbig 1$' "$work/continue.rec" || fail "the saved story is not in the recording"
"$game" --headless --replay "$work/continue.rec" > "$work/continue.replay" || fail "the replay of Continue did not pass"
[ "$(grep -E '^(frame|hash) = ' "$work/continue.out")" = "$(grep -E '^(frame|hash) = ' "$work/continue.replay")" ] \
  || fail "Continue replayed to another state"

echo "== recordings that cannot be replayed"
good="$work/play.rec"
lines=$(wc -l < "$good")
# Each case: a name, the status, the message's end after "FILE:", and how the file is made from
# the good recording.
cases=(
  "damaged|2|$lines: the check sum does not match the lines above it: the file was changed or damaged|sed 's/^seed 7$/seed 8/'"
  "an unknown kind of line|2|7: unknown kind of input 'shake' (expected pointer, key, press or scenario)|sed '7s/ press / shake /'"
  "cut short|2|40: the recording stops after line 40 without its end line: the file was cut short|head -n 40"
  "cut in its end line|2|$lines: expected end frame N hash H sum S|head -c -20"
  "not a recording|2|1: not a recording of Seven Pieces: the first line is not 'seven-pieces recording 3'|sed '1s/.*/# a scenario/'"
  "a later format|2|1: a recording of format '4'; this build reads formats 1 to 3|sed '1s/3$/4/'"
  "an input after the end|2|$lines: the run ends at frame 10, before its last input|sed 's/^end frame [0-9]*/end frame 10/'"
  "a scenario line that waits|2|7: a scenario line that cannot be repeated: a 'wait' line changes nothing a replay repeats|sed '7s/ press .*/ scenario wait 3/'"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name status message make <<<"$c"
  bash -c "$make" < "$good" > "$work/bad.rec"
  out=$("$game" --headless --replay "$work/bad.rec" 2>&1); got=$?
  [ "$got" -eq "$status" ] || fail "$name: status $got, expected $status ($out)"
  grep -qF -- "$work/bad.rec:$message" <<<"$out" || fail "$name: the message was: $out"
  echo "$name: $out" | sed "s|$work/||"
done
out=$("$game" --headless --replay "$work/none.rec" 2>&1); got=$?
[ "$got" -eq 2 ] && grep -qF "$work/none.rec: the recording cannot be opened" <<<"$out" || fail "a missing file: $got: $out"

echo "== a recording whose inputs no longer fit the game: status 1, the line named"
# The press of line 6 names another object; the check sum is made again, so the file reads.
python3 - "$good" "$work/other.rec" <<'PY'
import sys
lines = open(sys.argv[1]).read().splitlines()
lines[5] = lines[5].rsplit(" ", 1)[0] + " someOtherButton"
h = 2166136261
for l in lines[:-1]:
    if l.strip() and not l.lstrip().startswith("#"):
        for b in (l + "\n").encode():
            h = ((h ^ b) * 16777619) & 0xFFFFFFFF
lines[-1] = lines[-1].rsplit(" ", 1)[0] + " %08x" % h
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
PY
out=$("$game" --headless --replay "$work/other.rec" 2>&1); got=$?
[ "$got" -eq 1 ] || fail "another object: status $got ($out)"
grep -qF "$work/other.rec:6: the replay went another way: object" <<<"$out" || fail "another object: $out"
grep -qF 'not "someOtherButton"' <<<"$out" || fail "another object: $out"

echo "== a recording of another build says so first, and replays all the same"
# Made from the good recording with its version line changed and its check sum made again: by
# another version and commit, and by a build of format 2, whose version line names no commit.
rewrite() {  # rewrite IN OUT FIRST_LINE VERSION_LINE
python3 - "$@" <<'PY'
import sys
lines = open(sys.argv[1]).read().splitlines()
lines[0], lines[2] = sys.argv[3], sys.argv[4]
h = 2166136261
for l in lines[:-1]:
    if l.strip() and not l.lstrip().startswith("#"):
        for b in (l + "\n").encode():
            h = ((h ^ b) * 16777619) & 0xFFFFFFFF
lines[-1] = lines[-1].rsplit(" ", 1)[0] + " %08x" % h
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
PY
}
grep -Eq '^version [^ ]+ [^ ]+$' "$good" || fail "the recording does not name its build's commit: $(sed -n 3p "$good")"
rewrite "$good" "$work/elsewhere.rec" "seven-pieces recording 3" "version 0.0.9 1a2b3c4"
rewrite "$good" "$work/older.rec" "seven-pieces recording 2" "$(sed -n 3p "$good" | cut -d' ' -f1-2)"
for c in "elsewhere|made by version '0.0.9' (commit '1a2b3c4') of the game; this is version" \
         "older|made by version '$(sed -n 3p "$good" | cut -d' ' -f2)' of the game, by a build older than recordings that name their commit; this is version"; do
  name=${c%%|*}; says=${c#*|}
  out=$("$game" --headless --replay "$work/$name.rec" 2>&1); got=$?
  [ "$got" -eq 0 ] || fail "$name build: status $got, expected 0 (the same inputs, the same game): $out"
  [ "$(head -n 1 <<<"$out" | grep -cF -- "$work/$name.rec:3: $says")" -eq 1 ] || fail "$name build: not said first: $out"
  grep -q '^replay passed: ' <<<"$out" || fail "$name build: $out"
done

echo "== options a recording decides are refused beside --replay"
for opt in "--seed 3" "--fps 30" "--scenario $work/play.scn" "--data-dir $work/d1"; do
  out=$("$game" --headless --replay "$good" $opt 2>&1); got=$?
  [ "$got" -eq 2 ] && grep -q "a recording says how it runs; drop ${opt%% *}" <<<"$out" || fail "$opt: $got: $out"
done
echo "record and replay: all checks held"
