#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Builds Spirelle (build/spirelle, the desktop preset) and runs it, with the arguments given,
# which go to the viewer as they are, and through it to GLUT. Without a usable display it runs
# the viewer on a private Xvfb for a few seconds instead and saves a screenshot of its window as
# a PNG.
# Usage: scripts/run.sh [ARGUMENT...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset desktop >/dev/null
cmake --build --preset desktop --target spirelle -j "$(nproc)" >/dev/null

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/spirelle "$@"
fi
# The viewer answers these two without a window, so there is nothing to show on Xvfb.
case " $* " in
  *" --help "* | *" --version "*) exec build/spirelle "$@" ;;
esac

seconds=5
shot="$PWD/build/spirelle-screenshot.png"
echo "No display available: running Spirelle on a private Xvfb for $seconds seconds and saving a screenshot."
source scripts/private_x.sh
start_xvfb
trap stop_xvfb EXIT
build/spirelle "$@" &
viewer=$!
window=$(viewer_window)
sleep "$seconds"
import -window "$window" "$shot"
xdotool mousemove --window "$window" 5 5 key Escape
await_exit "$viewer"
echo "$shot"
