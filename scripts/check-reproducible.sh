#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Checks that the same sources make the same bytes: each artifact, as its usual build folder
# made it (build/, build-windows/, build-emscripten/, build-cross/ARCH/; made by its own script
# if missing), against a second build made wholly in another environment: a later time, umask
# 002 (a user's own on a system of user-private groups), the time zone UTC+14 and the C locale,
# in a folder of another path. The Windows zip and the page's zip are made there by their own
# scripts in a fresh copy of the tree, with no other build beside them but the third-party
# libraries (freeglut, GoogleTest) that the first build made; the Debian packages by the same
# preset as the first, without the tests. Equal files pass; for files that part,
# diffoscope prints where.
# Usage: scripts/check-reproducible.sh ARTIFACT...
#   deb-amd64 (the viewer's Debian package), windows (its zip), web (the page's zip),
#   deb-arm64, deb-armhf (the other CPUs' Debian packages)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
source scripts/architectures.sh
usage() {
  echo "usage: $0 deb-amd64|windows|web|deb-arm64|deb-armhf..." >&2
  exit 2
}
[ $# -gt 0 ] || usage
for artifact in "$@"; do
  case "$artifact" in
    deb-amd64 | windows | web | deb-arm64 | deb-armhf) ;;
    *) usage ;;
  esac
done
step reproducible "$PWD/build-report/reproducible.log"
quietly scripts/deps.sh reproducible || fail "could not install diffoscope"
second=$(mktemp -d /tmp/spirelle-second-build-XXXXXX)
trap 'rm -rf "$second"' EXIT

# An artifact's usual build folder, and the command that makes it.
first_folder() {
  case "$1" in
    deb-amd64) echo build ;;
    windows) echo build-windows ;;
    web) echo build-emscripten ;;
    deb-*) echo "build-cross/${1#deb-}" ;;
  esac
}
maker() {
  case "$1" in
    deb-amd64) echo configure_and_build desktop ;;
    windows) echo scripts/build-windows.sh ;;
    web) echo scripts/build-web.sh ;;
    deb-*) echo scripts/build-cross.sh "${1#deb-}" ;;
  esac
}

# The second build of an artifact, into the folder given; prints its package's path.
second_build() (
  local artifact=$1 kind=$2 dir=$3 arch options folder
  umask 002
  export TZ=UTC-14 LC_ALL=C
  case "$artifact" in
    deb-amd64)
      configure_and_build desktop -B "$dir" -DBUILD_TESTING=OFF
      pack "$dir" deb
      ;;
    windows | web)
      copy_tree "$dir"
      folder=$(first_folder "$artifact")
      mkdir -p "$dir/$folder/deps"
      cp -a "$folder/deps/include" "$folder/deps/lib" "$dir/$folder/deps/"
      [ ! -d "$folder/deps/share" ] || cp -a "$folder/deps/share" "$dir/$folder/deps/"
      # shellcheck disable=SC2046  # the maker's command is several words
      (cd "$dir" && quietly $(maker "$artifact")) ||
        fail "$(maker "$artifact") failed in a fresh copy of the tree, $dir"
      pack "$dir/$folder" zip
      ;;
    deb-*)
      arch=${artifact#deb-}
      mapfile -t options < <(cross_options "$arch" gcc ON "$PWD/build-cross/$arch/deps")
      PKG_CONFIG_LIBDIR=$(cross_pkg_config "$arch") \
        configure_and_build cross -B "$dir" "${options[@]}" -DBUILD_TESTING=OFF
      pack "$dir" deb
      ;;
  esac
)

passed=0
failed=0
for artifact in "$@"; do
  kind=deb
  [ "${artifact#deb-}" != "$artifact" ] || kind=zip
  first=$PWD/$(first_folder "$artifact")
  if [ ! -f "$first/CMakeCache.txt" ]; then
    say "no first build of $artifact: making it ($(maker "$artifact"))"
    # shellcheck disable=SC2046  # the maker's command is several words
    quietly $(maker "$artifact") || fail "could not make the first build of $artifact"
  fi
  one=$(pack "$first" "$kind")
  other=$(second_build "$artifact" "$kind" "$second/$artifact")
  if cmp -s "$one" "$other"; then
    say "$artifact: the same bytes, $(sha256sum "$one" | cut -c1-16)..."
    passed=$((passed + 1))
  else
    say "$artifact: THE TWO BUILDS DIFFER: $one and $other" >&2
    diffoscope --text - "$one" "$other" | head -n 200 >&2 || true
    failed=$((failed + 1))
  fi
done
report_counts "$passed" "$failed" 0
[ "$failed" -eq 0 ]
