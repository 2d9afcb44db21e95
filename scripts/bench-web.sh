#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Measures the page beside a straightforward web build and the floor (the same stars drawn by
# one WebGL call, in the page's own index.html): frames per second, the browser's CPU time per
# frame and, where the engine's driver can read it, main-thread time per frame; in headless
# Chromium, WebKitGTK's MiniBrowser and Firefox, in windows of 560 x 400 and 1100 x 800 and on
# the phone tests' screen. With --builds, the floor that overwrites its buffer in place can be
# measured beside them; with --trace, each build is traced in Chromium instead, and the GPU
# process's time listed. With --start, the time to the first frame on a desktop and a phone
# profile instead.
# Usage: scripts/bench-web.sh [--rounds N] [--seconds S] [--engines E,...] [--sizes S,...]
#          [--builds B,...] [--trace] | --start [--runs N] [--trace]
# Engines: chromium, webkit, firefox; sizes: 560x400, 1100x800, phone; builds: page,
# straightforward, floor, floor-in-place.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
usage="$0 [--rounds N] [--seconds S] [--engines E,...] [--sizes S,...] [--builds B,...] [--trace] | --start [--runs N] [--trace]"
if [ "${1:-}" = --start ]; then
  check_options "$usage" "--runs= --trace" "${@:2}"
else
  check_options "$usage" "--rounds= --seconds= --engines= --sizes= --builds= --trace" "$@"
fi
scripts/build-web.sh
step bench-web "$PWD/build-report/bench-web.log"
puppeteer=$(browser_tools "$PWD/build-emscripten/npm")
if [ "${1:-}" = --start ]; then
  exec /usr/bin/python3 -m bench.web_start --site build-web "${@:2}"
fi
exec /usr/bin/python3 -m bench.web_frame_rate --site build-web --build-dir build-emscripten \
  --puppeteer "$puppeteer" "$@"
