#!/usr/bin/env bash
# The executable's handling of bad input, as a player or a packager would meet it:
#   a malformed scene stops the program with status 2 and a message naming the place;
#   a corrupt store file is set aside and the game starts with no saved story.
set -uo pipefail
game=$1; scenes=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A game scene with a short array: exit 2, the message names file, object, field.
mkdir -p "$work/scenes"
cp "$scenes/scene0.json" "$work/scenes/"
python3 - "$scenes/scene1.json" "$work/scenes/scene1.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
def walk(objs):
    for o in objs:
        for c in o.get("components", []):
            if c.get("type") == "player":
                c["cameras"] = c["cameras"][:40]
        walk(o.get("children", []))
walk(doc["objects"])
json.dump(doc, open(sys.argv[2], "w"))
PY
out=$("$game" --headless --scene-dir "$work/scenes" --data-dir "$work/data" 2>&1); status=$?
[ $status -eq 2 ] || fail "short array: status $status, expected 2"
echo "$out" | grep -q "scene1.json: object 'player', component 'player', field 'cameras': array has 40 entries, needs at least 41" \
  || fail "short array: message was: $out"

# Bad JSON in the logo scene: exit 2 before anything runs.
echo '{"objects": [' > "$work/scenes/scene0.json"
out=$("$game" --headless --scene-dir "$work/scenes" --data-dir "$work/data" 2>&1); status=$?
[ $status -eq 2 ] || fail "bad JSON: status $status"
echo "$out" | grep -q "scene0.json: bad JSON" || fail "bad JSON: message was: $out"

# A corrupt store: set aside with one log line, the game starts with no saved story.
mkdir -p "$work/store"
head -c 4096 /dev/urandom > "$work/store/store.sqlite"
cp "$work/store/store.sqlite" "$work/original"
cat > "$work/check.scn" <<'SCN'
expect store.dv_lbig == absent
wait-until scene == 1
expect store.dv_lbig == absent
SCN
out=$("$game" --headless --scenario "$work/check.scn" --data-dir "$work/store" 2>&1); status=$?
[ $status -eq 0 ] || fail "corrupt store: status $status: $out"
[ "$(echo "$out" | grep -c store.sqlite)" -eq 1 ] || fail "corrupt store: expected one log line, got: $out"
aside=$(ls "$work/store" | grep damaged | head -n 1)
[ -n "$aside" ] || fail "corrupt store: nothing set aside: $(ls "$work/store")"
cmp -s "$work/store/$aside" "$work/original" || fail "corrupt store: the set-aside file differs from the original"
# Scenario lines: a failing line exits 1 naming file and line; a bad line exits 2 before anything
# runs; a passing scenario prints its summary.
printf 'wait 1\nexpect scene == 1\n' > "$work/fails.scn"
out=$("$game" --headless --scenario "$work/fails.scn" --data-dir "$work/d1" 2>&1); status=$?
[ $status -eq 1 ] || fail "failing line: status $status"
echo "$out" | grep -qx "$work/fails.scn:2: expected scene == 1, found 0" || fail "failing line: $out"
printf 'wait 1\nexpect scene == 0\nwait-until scene == 1 timeout soon\n' > "$work/bad.scn"
out=$("$game" --headless --scenario "$work/bad.scn" --data-dir "$work/d2" 2>&1); status=$?
[ $status -eq 2 ] || fail "bad line: status $status"
echo "$out" | grep -q "$work/bad.scn:3: " || fail "bad line: $out"
printf '# a comment\n\nwait 0.5 # and another\nexpect time == 0.5\n' > "$work/ok.scn"
out=$("$game" --headless --scenario "$work/ok.scn" --data-dir "$work/d3" 2>&1); status=$?
[ $status -eq 0 ] || fail "passing scenario: status $status: $out"
echo "$out" | grep -Eq "^scenario passed: 2 lines, 0.50 s game time, [0-9]+ ms wall$" || fail "summary: $out"
echo "bad input handled"
