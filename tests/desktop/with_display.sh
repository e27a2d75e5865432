#!/usr/bin/env bash
# Runs a command where a window can be opened: on a screen in memory (Xvfb, software OpenGL)
# when Xvfb is installed, else on the session's DISPLAY; with neither it exits 77, which CTest
# reports as skipped.
set -uo pipefail
. "$(dirname "$0")/screen.sh"
if open_screen; then
  "$@"
  exit $?
elif [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
echo "SKIP: neither Xvfb nor a DISPLAY is available, so no window can be opened here"
exit 77
