#!/usr/bin/env bash
# The .deb, made from this build as a player would get it, then unpacked into a scratch root
# (dpkg -x) and played from there:
#   package.sh BUILD_DIR
# its dependencies are the ones dpkg-shlibdeps computed from what the executable links; the
# desktop entry and the AppStream metadata validate; the icons are there at their sizes; lintian
# finds no error; the unpacked game plays the walkthrough from the logo to the credits, and it
# reads its own files, not the source tree's; cmake --install lays out a prefix that runs too.
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/out/seven-pieces_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no seven-pieces_*.deb made: $(cat "$work/cpack.log")"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libbullet librecast1 libavformat \
           libespeak-ng1; do
  grep -q "\b$lib" <<<"$depends" || fail "Depends does not name $lib: $depends"
done

dpkg -x "$deb" "$work/root" || fail "dpkg -x failed"
root=$work/root/usr
game=$root/games/seven-pieces
[ -x "$game" ] || fail "no executable at usr/games/seven-pieces: $(cd "$work/root" && find . -type f | head)"
# The meshes the scenes name are there, every one, and not the records of what made them.
for glb in "$(dirname "$0")"/../assets/*.glb; do
  [ -f "$root/share/seven-pieces/assets/$(basename "$glb")" ] || fail "the package holds no assets/$(basename "$glb")"
done
! ls "$root/share/seven-pieces/assets/"*.inputs > /dev/null 2>&1 || fail "the package holds the assets' .inputs records"
desktop-file-validate "$root"/share/applications/org.example.sevenpieces.desktop || fail "the desktop entry"
appstreamcli validate --no-net "$root"/share/metainfo/org.example.sevenpieces.metainfo.xml > "$work/as.log" 2>&1 ||
  fail "the AppStream metadata: $(cat "$work/as.log")"
for size in 64 128 256; do
  png=$root/share/icons/hicolor/${size}x$size/apps/org.example.sevenpieces.png
  [ -f "$png" ] || fail "no $size px icon"
  # a PNG's width and height are the 4-byte numbers at bytes 16 and 20
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "the $size px icon is $w x $h"
done
[ -f "$root/share/icons/hicolor/scalable/apps/org.example.sevenpieces.svg" ] || fail "no scalable icon"
lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"

out=$(cd "$work" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" "$game" --headless --playthrough 2>&1)
status=$?
[ $status -eq 0 ] || fail "the unpacked game's playthrough exited $status: $(tail -n 5 <<<"$out")"
tail -n 1 <<<"$out" | grep -q '^playthrough passed: 7/7 pieces' || fail "no summary: $(tail -n 3 <<<"$out")"

# Without the unpacked scenes it stops, naming where it looked: it never reads the source tree's.
mv "$root/share/seven-pieces/scenes" "$work/scenes-aside"
out=$("$game" --headless --seconds 0.1 2>&1); status=$?
[ $status -eq 2 ] || fail "without its scenes: exit $status: $out"
grep -qF "$root/share/seven-pieces/scenes/scene0.json" <<<"$out" || fail "without its scenes: $out"
# cmake --install under a prefix of the player's own: bin/ and share/, found the same way.
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
for f in bin/seven-pieces share/seven-pieces/scenes/scene0.json share/seven-pieces/assets/door.glb share/applications/org.example.sevenpieces.desktop \
         share/metainfo/org.example.sevenpieces.metainfo.xml share/icons/hicolor/scalable/apps/org.example.sevenpieces.svg; do
  [ -e "$work/prefix/$f" ] || fail "cmake --install put no $f"
done
out=$("$work/prefix/bin/seven-pieces" --headless --seconds 7 2>&1); status=$?
[ $status -eq 0 ] && grep -q "scene 1 is on" <<<"$out" || fail "the installed game under its prefix: exit $status: $out"
echo "package: $(basename "$deb") unpacks and plays the walkthrough; Depends: $depends"
