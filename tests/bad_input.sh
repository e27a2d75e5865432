#!/usr/bin/env bash
# The executable's handling of bad input, as a player or a packager would meet it:
#   a malformed scene stops the program with status 2 and a message naming the place;
#   a corrupt store file is set aside and the game starts with no saved story;
#   a scenario line or an option with a bad number or byte is refused with status 2.
set -uo pipefail
game=$1; scenes=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A game scene with a short array: exit 2, the message names file, object, field.
mkdir -p "$work/scenes"
ln -s "$(cd "$scenes/.." && pwd)/pictures" "$work/pictures"  # the pictures beside the scenes
ln -s "$(cd "$scenes/.." && pwd)/assets" "$work/assets"      # and the meshes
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
grep -q "scene1.json: object 'player', component 'player', field 'cameras': array has 40 entries, needs at least 41" <<<"$out" \
  || fail "short array: message was: $out"

# A picture missing, not a PNG file, or of an absurd size: exit 2 before anything runs, the
# message names the scene file, the object, the field and the picture.
cp "$scenes/scene1.json" "$work/scenes/"
rm "$work/pictures"
cp -r "$scenes/../pictures" "$work/pictures"
rm "$work/pictures/logo3.png"
out=$("$game" --headless --scene-dir "$work/scenes" --data-dir "$work/data" 2>&1); status=$?
[ $status -eq 2 ] || fail "missing picture: status $status, expected 2"
grep -q "scene0.json: object 'picture2', component 'UiRect', field 'image': no picture file .*pictures/logo3.png" \
  <<<"$out" || fail "missing picture: message was: $out"
cp "$scenes/../pictures/logo3.png" "$work/pictures/"
head -c 3000 "$scenes/../videos/club.mp4" > "$work/pictures/map.png"
out=$("$game" --headless --scene-dir "$work/scenes" --data-dir "$work/data" 2>&1); status=$?
[ $status -eq 2 ] || fail "damaged picture: status $status, expected 2"
grep -q "scene1.json: object 'mapPicture', component 'UiRect', field 'image': .*pictures/map.png: not a PNG file" \
  <<<"$out" || fail "damaged picture: message was: $out"
# A PNG header claiming 100000 x 4 pixels.
python3 - "$work/pictures/map.png" <<'PY'
import struct, sys, zlib
ihdr = struct.pack(">IIBBBBB", 100000, 4, 8, 6, 0, 0, 0)
chunk = struct.pack(">I", 13) + b"IHDR" + ihdr + struct.pack(">I", zlib.crc32(b"IHDR" + ihdr))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk)
PY
out=$("$game" --headless --scene-dir "$work/scenes" --data-dir "$work/data" 2>&1); status=$?
[ $status -eq 2 ] || fail "huge picture: status $status, expected 2"
grep -q "field 'image': .*map.png: a picture of 100000 x 4 pixels; each side must be 1 to 2560" <<<"$out" \
  || fail "huge picture: message was: $out"
cp "$scenes/../pictures/map.png" "$work/pictures/"

# Bad JSON in the logo scene: exit 2 before anything runs.
echo '{"objects": [' > "$work/scenes/scene0.json"
out=$("$game" --headless --scene-dir "$work/scenes" --data-dir "$work/data" 2>&1); status=$?
[ $status -eq 2 ] || fail "bad JSON: status $status"
grep -q "scene0.json: bad JSON" <<<"$out" || fail "bad JSON: message was: $out"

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
grep -qx "$work/fails.scn:2: expected scene == 1, found 0" <<<"$out" || fail "failing line: $out"
printf 'wait 1\nexpect scene == 0\nwait-until scene == 1 timeout soon\n' > "$work/bad.scn"
out=$("$game" --headless --scenario "$work/bad.scn" --data-dir "$work/d2" 2>&1); status=$?
[ $status -eq 2 ] || fail "bad line: status $status"
grep -q "$work/bad.scn:3: " <<<"$out" || fail "bad line: $out"
printf '# a comment\n\nwait 0.5 # and another\nexpect time == 0.5\n' > "$work/ok.scn"
out=$("$game" --headless --scenario "$work/ok.scn" --data-dir "$work/d3" 2>&1); status=$?
[ $status -eq 0 ] || fail "passing scenario: status $status: $out"
grep -Eq "^scenario passed: 2 lines, 0.50 s game time, [0-9]+ ms wall$" <<<"$out" || fail "summary: $out"
# Bad numbers and bytes are refused before anything runs (exit 2, the message names the line),
# not wrapped or passed at once. Line 1 would fail (exit 1) if it ran. One row per line:
# the bad line | what the message says.
bad_lines=(
  'wait 1e308|seconds are more than the game clock holds'
  'wait 2e11|seconds are more than the game clock holds'
  'wait-until scene == 1 timeout 1e300|seconds are more than the game clock holds'
  'walk-to colD2 timeout 1e20|seconds are more than the game clock holds'
  'set store.k 2147483648|a store value is a whole number from -2147483648 to 2147483647'
  'set store.k -2147483649|a store value is a whole number from -2147483648 to 2147483647'
  'set store.k 1.5|a store value is a whole number or absent'
  'set store.k "one"|a store value is a whole number or absent'
  'press nodot|expected SCRIPT.HANDLER'
  'print player.x player.y|expected print PATH'
  'tap-screen 10|expected tap-screen X Y'
)
n=0
for row in "${bad_lines[@]}"; do
  line=${row%%|*}; says=${row#*|}; n=$((n + 1))
  printf 'expect scene == 1\n%s\n' "$line" > "$work/num$n.scn"
  out=$("$game" --headless --scenario "$work/num$n.scn" --data-dir "$work/n$n" 2>&1); status=$?
  [ $status -eq 2 ] || fail "'$line': status $status, expected 2: $out"
  grep -qF "$work/num$n.scn:2: " <<<"$out" || fail "'$line': the message names no line: $out"
  grep -qF -- "$says" <<<"$out" || fail "'$line': message was: $out"
done

# A raw control byte is named by its code and never echoed.
printf 'expect scene == 1\nwait \033[2J 1\n' > "$work/ctl.scn"
out=$("$game" --headless --scenario "$work/ctl.scn" --data-dir "$work/c1" 2>&1); status=$?
[ $status -eq 2 ] || fail "control byte: status $status"
grep -qF "$work/ctl.scn:2: a raw control byte 0x1b at column 6" <<<"$out" || fail "control byte: $out"
if printf '%s' "$out" | LC_ALL=C grep -q $'\033'; then fail "control byte: the byte was echoed"; fi

# Only plain files are read, whole, within a limit; a file that cannot be read is an error, never
# its end. One row per scenario file: how it is made | what the message says. (A time limit: a
# FIFO opened for reading would wait for a writer for ever.)
mkfifo "$work/fifo.scn"
truncate -s 9M "$work/huge.scn"
bad_files=(
  "$work/fifo.scn|the scenario is a FIFO, not a plain file"
  "/dev/zero|the scenario is a device, not a plain file"
  "$work/huge.scn|the scenario is larger than 8 MiB"
  "/proc/self/mem|the scenario cannot be read (Input/output error)"
)
for row in "${bad_files[@]}"; do
  file=${row%%|*}; says=${row#*|}
  out=$(timeout 20 "$game" --headless --scenario "$file" --data-dir "$work/rf" 2>&1); status=$?
  [ $status -eq 2 ] || fail "scenario $file: status $status, expected 2: $out"
  grep -qF -- "$file: $says" <<<"$out" || fail "scenario $file: message was: $out"
done
mkdir -p "$work/fifo-scenes"
cp "$scenes/scene1.json" "$work/fifo-scenes/"
mkfifo "$work/fifo-scenes/scene0.json"
out=$(timeout 20 "$game" --headless --scene-dir "$work/fifo-scenes" --data-dir "$work/rf" 2>&1); status=$?
[ $status -eq 2 ] || fail "a FIFO scene file: status $status, expected 2: $out"
grep -qF "scene0.json: the scene file is a FIFO, not a plain file" <<<"$out" || fail "a FIFO scene file: $out"

# A scene file's text reaches the terminal escaped: an escape sequence, a newline and a NUL in an
# object's name are written as \xNN, and the message stays one whole line.
mkdir -p "$work/ctl-scenes"
cp "$scenes/scene1.json" "$work/ctl-scenes/"
printf '{"objects": [{"name": "a\\u001b[2J\\nb\\u0000c"}, {"name": "a\\u001b[2J\\nb\\u0000c"}]}' \
  > "$work/ctl-scenes/scene0.json"
out=$("$game" --headless --scene-dir "$work/ctl-scenes" --data-dir "$work/rf" 2>&1); status=$?
[ $status -eq 2 ] || fail "control bytes in a name: status $status: $out"
grep -qF 'a\x1b[2J\x0ab\x00c' <<<"$out" || fail "control bytes in a name: $out"
if printf '%s' "$out" | LC_ALL=C grep -q $'\033'; then fail "control bytes in a name: ESC echoed: $out"; fi
[ "$(printf '%s\n' "$out" | grep -c 'scene0.json')" -eq 1 ] && [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] \
  || fail "control bytes in a name: not one line: $out"

# The store's own ends are stored exactly; an integer field refuses what it cannot hold.
printf 'set store.k 2147483647\nexpect store.k == 2147483647\nset store.k -2147483648\nexpect store.k == -2147483648\n' \
  > "$work/ends.scn"
out=$("$game" --headless --scenario "$work/ends.scn" --data-dir "$work/e1" 2>&1); status=$?
[ $status -eq 0 ] || fail "store ends: status $status: $out"
printf 'wait-until scene == 1\nset player.hitNumber 3e9\n' > "$work/field.scn"
out=$("$game" --headless --scenario "$work/field.scn" --data-dir "$work/f1" 2>&1); status=$?
[ $status -eq 2 ] || fail "int field: status $status: $out"
grep -qF "field 'hitNumber' holds whole numbers from -2147483648 to 2147483647" <<<"$out" || fail "int field: $out"
printf 'wait-until scene == 1\nset player.lohCount 2147483647\n' > "$work/range.scn"
out=$("$game" --headless --scenario "$work/range.scn" --data-dir "$work/f2" 2>&1); status=$?
[ $status -eq 2 ] || fail "a counter's range: status $status: $out"
grep -qF "field 'lohCount' holds whole numbers from 0 to 1000" <<<"$out" || fail "a counter's range: $out"

# Command-line numbers: a short message and exit 2, one row per option and value.
bad_options=(
  '--seed|-1|--seed: expected a whole number from 0 to 18446744073709551615'
  '--seed||--seed: expected a whole number from 0 to 18446744073709551615'
  '--seed|18446744073709551616|--seed: expected a whole number from 0 to 18446744073709551615'
  '--seed| 5|--seed: expected a whole number from 0 to 18446744073709551615'
  '--seconds|nan|--seconds: expected a number of seconds above 0'
  '--seconds|inf|--seconds: expected a number of seconds above 0'
  '--seconds|1e308|--seconds: expected a number of seconds above 0'
  '--seconds|0|--seconds: expected a number of seconds above 0'
  '--seconds|-1|--seconds: expected a number of seconds above 0'
  '--seconds||--seconds: expected a number of seconds above 0'
)
for row in "${bad_options[@]}"; do
  IFS='|' read -r option value says <<<"$row"
  # (a time limit: a --seconds taken by mistake would play for that long)
  out=$(timeout 20 "$game" --headless --data-dir "$work/o" "$option" "$value" 2>&1); status=$?
  [ $status -eq 2 ] || fail "$option '$value': status $status: $out"
  grep -qF -- "$says" <<<"$out" || fail "$option '$value': message was: $out"
  [ "$(echo "$out" | wc -l)" -le 2 ] || fail "$option '$value': more than a short message: $out"
done
out=$("$game" --headless --data-dir "$work/o" --seed 18446744073709551615 --seconds 0.1 2>&1); status=$?
[ $status -eq 0 ] || fail "the largest seed: status $status: $out"
echo "bad input handled"
