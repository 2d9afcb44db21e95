#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Makes a release in dist/: the Debian packages for amd64, arm64 and armhf, the Windows zip,
# the page's zip, the source archive and the bill of materials of its files, each made from
# this commit and found to be the same bytes when made a second time elsewhere
# (scripts/check-reproducible.sh), with SHA256SUMS beside them. It refuses a tree with
# uncommitted changes, whose files would not be the commit's.
# Usage: scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
[ $# -eq 0 ] || usage_error "$0"
step release "$PWD/build-report/release.log"
[ -z "$(git status --porcelain)" ] ||
  fail "the tree has uncommitted changes; a release is made from a commit alone (git status)"
commit=$(git rev-parse HEAD)

quietly scripts/deps.sh test || fail "could not install the build tools"
scripts/build-windows.sh
scripts/build-web.sh
scripts/build-cross.sh arm64 armhf
for arch in arm64 armhf; do
  [ -f "build-cross/$arch/CMakeCache.txt" ] &&
    grep -q '^SPIRELLE_VIEWER:BOOL=ON$' "build-cross/$arch/CMakeCache.txt" ||
    fail "no viewer for $arch: its cross compiler or GL libraries could not be installed"
done
scripts/check-reproducible.sh deb-amd64 windows web deb-arm64 deb-armhf source

# Packed here, from the builds just checked, in the order of SHA256SUMS.
deb=$(desktop_package)
arm64=$(pack build-cross/arm64 deb)
armhf=$(pack build-cross/armhf deb)
windows=$(pack build-windows zip)
web=$(pack build-emscripten zip)
mapfile -t sources < <(pack_source "$PWD" "$PWD/build-source")
rm -rf dist
mkdir dist
cp "$deb" "$arm64" "$armhf" "$windows" "$web" "${sources[@]}" dist/
(cd dist && sha256sum -- * >SHA256SUMS)
echo "Released commit $commit in dist/:"
cat dist/SHA256SUMS
