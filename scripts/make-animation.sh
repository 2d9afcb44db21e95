#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Makes docs/spirelle.gif, the README's moving picture, from the real viewer on a private
# Xvfb: the disc zoomed out and tilted, paused, then advanced one press of Right at a time.
# While paused, a press moves every star as time would (its phase is tick x rate), so each
# frame of the picture is one exact step, however fast the machine draws.
# Usage: scripts/make-animation.sh [frames, default 90]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
case "$*" in
  "") frames=90 ;;
  *[!0-9]* | 0) usage_error "$0 [frames, default 90]" ;;
  *) frames=$1 ;;
esac
scripts/deps.sh run
cmake --preset desktop >/dev/null
cmake --build --preset desktop --target spirelle -j "$(nproc)" >/dev/null

source scripts/private_x.sh
start_xvfb
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
build/spirelle &
viewer=$!
window=$(viewer_window "$viewer") || give_up "the viewer has no window"
timeout 30 xdotool windowfocus --sync "$window" ||
  give_up "the viewer's window took no focus within 30 s"
xdotool key space
# shellcheck disable=SC2046  # one word a press
xdotool key --delay 2 $(printf 'Up %.0s' $(seq 110))
xdotool mousemove --window "$window" 240 100 mousedown 1 mousemove --window "$window" 240 140 \
  mouseup 1

# Each frame once it differs from the one before: the press has been handled and drawn.
previous=
for frame in $(seq -w 1 "$frames"); do
  xdotool key Right
  previous=$(await_picture "$window" "$work/$frame.png" "$previous")
done
xdotool key Escape
await_exit "$viewer"

# White points on black: two colours, no dithering; 25 frames a second, looping.
convert -delay 4 -loop 0 "$work"/*.png -colors 2 +dither -layers OptimizeTransparency \
  docs/spirelle.gif
ls -l docs/spirelle.gif
