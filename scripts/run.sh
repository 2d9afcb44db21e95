#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Builds Spirelle (build/spirelle, the desktop preset) and runs it, with the arguments given,
# which go to the viewer as they are, and through it to GLUT. Without a usable display it runs
# the viewer on a private Xvfb instead, and unless the viewer answers without a window
# (--help, --version) or GLUT refuses its options, lets it run a few seconds and saves a
# screenshot of its window as a PNG.
# Usage: scripts/run.sh [ARGUMENT...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset desktop >/dev/null
cmake --build --preset desktop --target spirelle -j "$(nproc)" >/dev/null

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/spirelle "$@"
fi

seconds=5
shot="$PWD/build/spirelle-screenshot.png"
source scripts/private_x.sh
start_xvfb
trap stop_xvfb EXIT
build/spirelle "$@" &
viewer=$!
# Whether there is a window to show is the viewer's to say: it answers --help and --version
# without one, and GLUT ends it when it cannot take its options. Its answer and status are then
# this command's.
if ! window=$(viewer_window "$viewer"); then
  wait "$viewer"
  exit
fi
echo "No display available: running Spirelle on a private Xvfb for $seconds seconds and saving a screenshot."
sleep "$seconds"
import -window "$window" "$shot"
xdotool mousemove --window "$window" 5 5 key Escape
await_exit "$viewer"
echo "$shot"
