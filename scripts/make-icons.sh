#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Makes the application icons from a real frame of the viewer: zoomed out until the whole
# disc shows, paused, cropped to the disc and scaled to the usual icon sizes.
# Usage: scripts/make-icons.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
[ $# -eq 0 ] || usage_error "$0"
scripts/deps.sh run
cmake --preset desktop >/dev/null
cmake --build --preset desktop --target spirelle -j "$(nproc)" >/dev/null

source scripts/private_x.sh
start_xvfb
frame=$(mktemp --suffix=.png)
trap 'stop_xvfb; rm -f "$frame"' EXIT
build/spirelle &
viewer=$!
window=$(viewer_window "$viewer") || give_up "the viewer has no window"
timeout 30 xdotool windowsize --sync "$window" 480 480 windowfocus --sync "$window" ||
  give_up "the viewer's window could not be resized within 30 s"
# shellcheck disable=SC2046  # one word a press
xdotool key --delay 2 $(printf 'Up %.0s' $(seq 110)) space
# Paused: the picture stops changing once every press has been handled.
await_picture "$window" "$frame" "" steady >/dev/null
xdotool key Escape
await_exit "$viewer"
# The desktop's sizes, and the web app's (192 and 512, the largest scaled up from the frame).
for size in 48 128 192 256 512; do
  convert "$frame" -gravity center -crop 420x420+0+0 +repage -resize "${size}x${size}" \
    -strip "data/icons/spirelle-$size.png"
done
# Windows takes one .ico with several sizes; the largest is kept as PNG inside it.
convert data/icons/spirelle-256.png -alpha on -define png:color-type=6 \
  -define icon:auto-resize=256,48,32,16 data/icons/spirelle.ico
ls -l data/icons
