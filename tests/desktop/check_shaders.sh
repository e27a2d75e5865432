#!/usr/bin/env bash
# Every shader of the window compiles as GLSL 330 (the desktop) and as OpenGL ES 3.0 (WebGL 2)
# with nothing changed but the version line it is given, and, for a shader whose comment has a
# line "// variants: NAME...", with every set of those switches defined after that line (as the
# renderer makes its programs):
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
  read -r -a switches <<<"$(sed -n 's|^// variants: *||p' "$dir/$f" | head -n 1)"
  n=${#switches[@]}
  for ((set = 0; set < (1 << n); ++set)); do
    defines=""
    for ((i = 0; i < n; ++i)); do
      (( set & (1 << i) )) && defines+="#define ${switches[i]} 1"$'\n'
    done
    for version in "330 core" "300 es"; do
      { echo "#version $version"; printf '%s' "$defines"; cat "$dir/$f"; } > "$work/shader.$stage"
      if ! out=$(glslangValidator "$work/shader.$stage" 2>&1); then
        echo "FAIL: $f as #version $version${defines:+ with}$(sed -n "s/^#define \([A-Z]*\).*/ \1/p" <<<"$defines" | tr -d "\n")"; echo "$out"; failed=1
      fi
    done
  done
done
[ "$failed" -eq 0 ] && echo "every shader and its variants compile as GLSL 330 and as OpenGL ES 3.0: $*"
exit "$failed"
