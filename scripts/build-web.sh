#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Builds Spirelle for the browser with Debian's Emscripten, from the same app/, model/ and
# numerics/ sources: build-web/ then holds index.html, spirelle.js and spirelle.wasm, a
# static folder that any web server can serve (scripts/serve-web.sh does so on localhost).
# With --test it also runs the unit tests under Node and the page in headless Chromium, in
# WebKitGTK's MiniBrowser and in Firefox, its canvas held to the desktop's test build (built
# in build/ first); with --unit-tests, only the unit tests under Node.
# Usage: scripts/build-web.sh [--test | --unit-tests]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

case "$*" in
  "") mode=build ;;
  --test) mode="test" ;;
  --unit-tests) mode=unit ;;
  *) usage_error "$0 [--test | --unit-tests]" ;;
esac
work=$PWD/build-emscripten
site=$PWD/build-web
step build-web "$work/last-step.log"

quietly scripts/deps.sh web || fail "could not install Emscripten (apt-get install emscripten)"
emscripten_environment

CMAKE_LAUNCHER=emcmake build_googletest "$work/deps" -Dgtest_disable_pthreads=ON
# The desktop's test build and spy draw the frames that the canvas must match.
desktop=()
if [ "$mode" = test ]; then
  reference=$(desktop_test_build)
  desktop=("-DSPIRELLE_DESKTOP_PROBE=${reference%$'\n'*}" "-DSPIRELLE_DESKTOP_SPY=${reference#*$'\n'}")
fi
# The web preset, with Node.js named by its path for CTest to run the unit tests with. An older
# Emscripten's program fetches its wasm with Node's fetch where Node has one, and a file cannot
# be fetched: Node.js 18 to 22 can turn it off, and later ones have no flag for it.
node=$(command -v node)
if node --no-experimental-fetch -e '' 2>/dev/null; then
  node="$node;--no-experimental-fetch"
fi
CMAKE_LAUNCHER=emcmake configure_and_build web "${desktop[@]}" "-DCMAKE_CROSSCOMPILING_EMULATOR=$node"
rm -rf "$site"
quietly cmake --install "$work" --prefix "$site" || fail "could not lay out $site"
echo "Built $site: $(cd "$site" && echo *)"
case "$mode" in
  build) ;;
  unit) run_tests web --preset web -L compilers ;;
  test)
    browser_tools "$work/npm" >/dev/null
    run_tests web --preset web
    ;;
esac
