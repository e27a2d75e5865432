# A screen in memory for the window tests and tools, sourced by them:
#   . tests/desktop/screen.sh; open_screen   # sets DISPLAY, or returns 1 when it cannot
# One Xvfb (1280x720x24, software OpenGL through Mesa) for the whole script, on a display number
# it takes itself (-displayfd: no race with other screens opened on this machine at the same
# time), its output and every inherited file closed, so that nothing of the script waits on it;
# it goes when the script ends, however it ends.
open_screen() {
  command -v Xvfb >/dev/null 2>&1 || return 1
  local dir
  dir=$(mktemp -d)
  # fd 3 is where Xvfb writes its display number once it takes connections.
  (exec 3>"$dir/display"; exec Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp \
     </dev/null >/dev/null 2>&1 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-) &
  SCREEN_PID=$!
  SCREEN_DIR=$dir
  trap close_screen EXIT
  trap 'close_screen; exit 143' TERM
  trap 'close_screen; exit 130' INT
  local tries=0
  until [ -s "$dir/display" ] && grep -q . "$dir/display"; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 "$SCREEN_PID" 2>/dev/null; then  # 60 s, or it has ended
      echo "the screen in memory (Xvfb) did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$dir/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
}

close_screen() {
  if [ -n "${SCREEN_PID:-}" ]; then
    kill "$SCREEN_PID" 2>/dev/null || true
    wait "$SCREEN_PID" 2>/dev/null || true
    SCREEN_PID=
  fi
  [ -n "${SCREEN_DIR:-}" ] && rm -rf "$SCREEN_DIR"
  if [ -n "${SCREEN_ALSO:-}" ]; then eval "$SCREEN_ALSO"; fi
  return 0
}
