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
# preset as the first, without the tests; the source archive and its bill of materials from a
# fresh clone. Equal files pass; for files that part, diffoscope prints where. The source
# archive must also build as a distribution builds it: unpacked, its folder read-only, the
# viewer and its unit tests built out of the tree, and the unit tests passed.
# Usage: scripts/check-reproducible.sh deb-amd64|windows|web|deb-arm64|deb-armhf|source...
# The artifacts: deb-amd64, the viewer's Debian package; windows, its zip; web, the page's zip;
# deb-arm64 and deb-armhf, the other CPUs' Debian packages; source, the committed tree's archive
# and its bill of materials.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
source scripts/architectures.sh
usage="$0 deb-amd64|windows|web|deb-arm64|deb-armhf|source..."
[ $# -gt 0 ] || usage_error "$usage"
check_options "$usage" "deb-amd64 windows web deb-arm64 deb-armhf source" "$@"
step reproducible "$PWD/build-report/reproducible.log"
quietly scripts/deps.sh reproducible || fail "could not install diffoscope and reuse"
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

# The source archive and its bill of materials, packed a second time from a fresh clone, in
# the other environment; prints their paths.
second_source() (
  umask 002
  TZ=UTC-14 LC_ALL=C git clone --quiet "$PWD" "$1/clone" || fail "could not clone the tree into $1"
  TZ=UTC-14 LC_ALL=C pack_source "$1/clone" "$1"
)

# The source archive built as a distribution builds it, out of its tree, its unpacked folder
# read-only: as root, in a read-only mount of its own, since root may write any file.
builds_from_source() {
  local archive=$1 dir=$2
  mkdir -p "$dir"
  tar -xzf "$archive" -C "$dir"
  # shellcheck disable=SC2016  # the inner script's variables are its own
  local build=(bash -c 'set -e
    cmake -S "$0" -B "$1"
    cmake --build "$1" -j "$(nproc)" --target spirelle spirelle_unit_tests spirelle_numerics_tests
    cd "$1" && ctest --no-tests=error -j "$(nproc)" -R "^(numerics|unit)/"' "$dir"/spirelle-* "$dir/build")
  if [ "$(id -u)" -eq 0 ]; then
    # shellcheck disable=SC2016  # the inner script's variables are its own
    quietly unshare --mount --propagation private -- bash -c \
      'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' \
      "$dir"/spirelle-* "${build[@]}"
  else
    chmod -R a-w "$dir"/spirelle-*
    quietly "${build[@]}"
  fi
}

# Whether two files are the same bytes; where they part, diffoscope says how.
same() {
  cmp -s "$1" "$2" && return
  report_failure "THE TWO BUILDS DIFFER: $1 and $2"
  diffoscope --text - "$1" "$2" | head -n 200 >&2 || true
  return 1
}

passed=0
failed=0
for artifact in "$@"; do
  if [ "$artifact" = source ]; then
    mapfile -t sources < <(pack_source "$PWD" "$PWD/build-source")
    mapfile -t copies < <(second_source "$second/source")
    if same "${sources[0]}" "${copies[0]}" && same "${sources[1]}" "${copies[1]}" &&
      builds_from_source "${sources[0]}" "$second/source-build"; then
      say "source: the same bytes, $(sha256sum "${sources[0]}" | cut -c1-16)..., and its bill;" \
        "built out of its read-only tree, the viewer and its unit tests passed"
      passed=$((passed + 1))
    else
      report_failure "source: NOT THE SAME, OR IT DID NOT BUILD AND PASS ITS UNIT TESTS"
      failed=$((failed + 1))
    fi
    chmod -R u+w "$second"
    continue
  fi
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
  if same "$one" "$other"; then
    say "$artifact: the same bytes, $(sha256sum "$one" | cut -c1-16)..."
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
done
report_counts "$passed" "$failed" 0
[ "$failed" -eq 0 ]
