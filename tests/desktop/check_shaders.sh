#!/usr/bin/env bash
# Every shader of the window compiles as GLSL 330 (the desktop) and as OpenGL ES 3.0 (WebGL 2)
# with nothing changed but the version line it is given:
#   check_shaders.sh SHADER_DIR FILE...
# Exits 77 (skipped) without glslangValidator (Debian's glslang-tools).
set -uo pipefail
dir=$1; shift
command -v glslangValidator >/dev/null || { echo "SKIP: glslangValidator not installed (glslang-tools)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for f in "$@"; do
  stage=${f##*.}  # vert or frag: the stage glslangValidator compiles it as
  for version in "330 core" "300 es"; do
    { echo "#version $version"; cat "$dir/$f"; } > "$work/shader.$stage"
    if ! out=$(glslangValidator "$work/shader.$stage" 2>&1); then
      echo "FAIL: $f as #version $version:"; echo "$out"; failed=1
    fi
  done
done
[ "$failed" -eq 0 ] && echo "every shader compiles as GLSL 330 and as OpenGL ES 3.0: $*"
exit "$failed"
