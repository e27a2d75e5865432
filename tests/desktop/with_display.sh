#!/usr/bin/env bash
# Runs a command where a window can be opened: under xvfb-run (a screen in memory with software
# OpenGL) when it is installed, else on the session's DISPLAY; with neither it exits 77, which
# CTest reports as skipped.
set -euo pipefail
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
elif [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
echo "SKIP: neither xvfb-run nor a DISPLAY is available, so no window can be opened here"
exit 77
