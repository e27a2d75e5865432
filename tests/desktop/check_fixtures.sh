#!/usr/bin/env bash
# The committed glTF fixtures are what their script writes now: check_fixtures.sh FIXTURE_DIR
set -euo pipefail
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$dir/make_fixtures.py" "$work"
status=0
for f in "$work"/*.glb; do
  cmp -s "$f" "$dir/$(basename "$f")" || { echo "FAIL: $(basename "$f") differs from what make_fixtures.py writes (run it)"; status=1; }
done
for f in "$dir"/*.glb; do
  [ -e "$work/$(basename "$f")" ] || { echo "FAIL: $(basename "$f") is written by nothing"; status=1; }
done
[ "$status" -eq 0 ] && echo "the glTF fixtures are up to date"
exit "$status"
