#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Runs Spirelle's tests on another Debian release from a Debian 12 machine, in a root of the
# project's own, made with debootstrap once and kept between runs: Debian 13 (trixie) in
# build-debian13/root/, or Debian unstable (sid), from which the next Debian is made, in
# build-unstable/root/. The root takes its packages from the Debian archive (and security
# archive) that this machine's apt sources name (scripts/debian-archive.py), through the proxy
# that the machine gives (machine_proxy in scripts/lib.sh). It copies this tree (every file git
# tracks or does not ignore, as it is now) into the root. On Debian 13 it runs there the desktop
# build with its tests (scripts/test.sh --quick), and installs the amd64 package built here, on
# Debian 12, with the root's apt-get and runs the package test on it with Debian 13's lintian
# and libraries. On both it builds the page there with that release's Emscripten and runs its unit tests under
# the release's Node.js, then runs the page's Chromium suite here against the page built there.
# With --prepare, it only makes the root and installs there what the step needs, which the
# test command does in the background from its start. With a COMMAND instead, it runs that in
# the root's copy of the tree (scripts/test.sh, say).
# Where a root of Debian unstable cannot be made, or its Emscripten cannot be installed, it says
# so in a *** line and passes; a page that does not build there, or a test that fails, fails it.
# Its mounts (/proc, /sys, /dev, /tmp) are made in a mount namespace of their own, so they
# never show outside it and end with it, whatever way the command ends. It runs as root.
# Usage: scripts/test-debian.sh trixie|sid [--prepare | -- COMMAND...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

usage() { usage_error "$0 trixie|sid [--prepare | -- COMMAND...]"; }
release=${1:-}
case "$release" in
  # The step's name, the root's folder, the release's suites and what runs there.
  trixie)
    name=debian13 title="Debian 13" parts="desktop package page"
    suites=(trixie trixie-updates) security=trixie-security
    ;;
  sid)
    name=unstable title="Debian unstable" parts="page"
    suites=(sid) security=
    ;;
  *) usage ;;
esac
shift
mode=step
case "${1:-}" in
  "") ;;
  --prepare)
    mode=prepare
    [ $# -eq 1 ] || usage
    ;;
  --)
    shift
    mode=run
    [ $# -gt 0 ] || usage
    ;;
  *) usage ;;
esac

work=$PWD/build-$name
root=$work/root
step "$name" "$work/$mode.log"
if [ "$(machine_release)" = "$release" ]; then
  [ "$mode" = prepare ] ||
    report_skip "this machine runs $title itself: the other steps are its tests there"
  exit 0
fi
[ "$(id -u)" -eq 0 ] || fail "debootstrap and chroot need root (sudo $0)"
quietly scripts/deps.sh debian-root || fail "could not install debootstrap"

# What cannot be had from Debian unstable's archive is said and passed over; for Debian 13,
# which the project supports, it fails the step.
unavailable() {
  if [ "$release" = sid ]; then
    [ "$mode" = prepare ] || report_skip "$* (details: $(step_log)): $title was not tested"
    exit 0
  fi
  fail "$*"
}

# The root reaches Debian as this machine does: from the archive and security archive that its
# apt sources name, through the proxy that it gives (apt's configuration, or the environment).
archives=$(scripts/debian-archive.py 2>&1) || unavailable "no $title root: $archives"
{
  read -r mirror
  read -r security_mirror || security_mirror=
} <<<"$archives"
if [ -n "$security" ] && [ -z "$security_mirror" ]; then
  say "this machine's apt sources name no security archive: the $title root goes without $security"
  security=
fi
# Which proxy, and where from, in the step's log; each fetch beside the root's apt is given it.
settings=$(machine_proxy)
eval "$settings"
say "$proxy_said" >>"$(step_log)"
proxies=("http_proxy=$http_proxy" "https_proxy=$https_proxy" "no_proxy=$no_proxy")

# A root is whole once debootstrap has finished; one that a stopped run left half made is made
# again.
if [ ! -f "$root/.spirelle-root" ]; then
  say "making a $title root with debootstrap in $root"
  rm -rf "$root"
  mkdir -p "$work"
  # debootstrap mounts /proc and /sys in the root while it works: in a namespace of their own.
  quietly unshare --mount --propagation private env "${proxies[@]}" debootstrap --variant=minbase \
    --include=ca-certificates "$release" "$root" "$mirror" ||
    unavailable "debootstrap could not make a $title root from $mirror"
  # Packages installed there start no services.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  touch "$root/.spirelle-root"
fi
# The archive's suites of an installed system, the release, its updates and security's, and the
# proxy: written on every run, since this machine's may have changed.
rm -f "$root/etc/apt/sources.list"
{
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n' "$mirror" "${suites[*]}"
  printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
  [ -z "$security" ] ||
    printf '\nTypes: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
      "$security_mirror" "$security" /usr/share/keyrings/debian-archive-keyring.gpg
} >"$root/etc/apt/sources.list.d/debian.sources"
hosts=$(sed -n 's|^[a-z]*://\([^/@]*@\)\{0,1\}\([^/:]*\).*|\2|p' <<<"$archives" | sort -u)
# shellcheck disable=SC2086  # one word a host
apt_proxy_config $hosts >"$root/etc/apt/apt.conf.d/99spirelle-proxy"

# The tree as it is now, its build folders in the root kept for the next run.
tree=$root/spirelle
mkdir -p "$tree"
find "$tree" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf {} +
copy_tree "$tree"

# COMMAND... in the root's tree, with a clean environment. /tmp is the machine's, so that the
# X servers of both sides pick display numbers from one set of lock files.
in_root() {
  # shellcheck disable=SC2016 # the inner script's variables are its own
  unshare --mount --propagation private -- bash -c '
    root=$1
    shift
    mount -t proc proc "$root/proc" && mount -t sysfs sysfs "$root/sys" &&
      mount --rbind /dev "$root/dev" && mount --bind /tmp "$root/tmp" || exit 1
    exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
      LANG=C.UTF-8 TERM="${TERM:-dumb}" bash -c "cd /spirelle && exec \"\$@\"" - "$@"
  ' - "$root" "$@"
}

# The root reaches the network as this machine does: through its name servers, and trusting
# the authorities that this machine adds to Debian's (a proxy's, say).
cp /etc/resolv.conf "$root/etc/resolv.conf"
if [ ! -x "$root/usr/sbin/update-ca-certificates" ]; then
  quietly in_root apt-get install -y -q --no-install-recommends ca-certificates ||
    unavailable "could not install ca-certificates in the $title root"
fi
[ ! -d /usr/local/share/ca-certificates ] ||
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
quietly in_root update-ca-certificates || fail "could not update the root's certificates"

# A copy of the archive that is no longer refreshed carries a Release file past its date, which
# apt-get refuses; the root then reads it all the same, and says so.
valid_until=$root/etc/apt/apt.conf.d/99spirelle-expired-release
if [ ! -f "$valid_until" ] && ! in_root apt-get update -q >"$work/update.log" 2>&1 &&
  grep -q 'is expired' "$work/update.log"; then
  say "the archive's Release file for $release is expired; its root reads it all the same" \
    "(Acquire::Check-Valid-Until false)" | tee -a "$(step_log)"
  echo 'Acquire::Check-Valid-Until "false";' >"$valid_until"
fi

case "$mode" in
  run)
    exec > >(tee "$(step_log)") 2>&1
    in_root "$@"
    exit
    ;;
  # Every package the step installs there, as the step's own commands would install them.
  prepare)
    for part in $parts; do
      case "$part" in
        desktop) quietly in_root scripts/deps.sh test ;;
        page) quietly in_root scripts/deps.sh web || unavailable "could not install $title's Emscripten" ;;
      esac
    done
    say "the root was ready in $SECONDS s" >>"$(step_log)"
    exit
    ;;
esac

passed=0 failed=0 skipped=0
# A part's result, counted as one test, and said.
tell() {
  local ok=$1
  shift
  if [ "$ok" = yes ]; then
    passed=$((passed + 1))
    say "$*"
  else
    failed=$((failed + 1))
    report_failure "$*"
  fi
}

# A line of counts that a run in the root reported ("STEP: P passed, F failed, S skipped"),
# added to the step's.
add_counts() {
  local _ p f s
  read -r _ p _ f _ s _ <<<"$1"
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
}

# The desktop build and its tests, whose counts the root's run reports in its own tree.
desktop() {
  local started=$SECONDS counts
  step "$name" "$work/desktop.log"
  rm -f "$tree/build-report/test-report.txt"
  in_root scripts/test.sh --quick >"$(step_log)" 2>&1 ||
    report_failure "scripts/test.sh --quick failed on $title"
  counts=$(grep -s '^desktop: ' "$tree/build-report/test-report.txt") ||
    fail "scripts/test.sh --quick ran no test on $title"
  add_counts "$counts"
  say "scripts/test.sh --quick there: $counts ($((SECONDS - started)) s)"
}

# The package built here, on Debian 12, installed there by apt-get with its dependencies, and
# the package test on it there: lintian, its dependencies, its hardening, its window and disc.
package() {
  local started=$SECONDS package deb
  step "$name" "$work/package.log"
  package=$(desktop_package)
  cp "$package" "$tree/"
  deb=/spirelle/$(basename "$package")
  quietly in_root scripts/deps.sh test || fail "could not install the package test's tools there"
  quietly in_root apt-get install -y -q --no-install-recommends "$deb" ||
    fail "apt-get could not install $(basename "$package") on $title"
  if quietly in_root python3 -m tests.e2e.test_install --package "$deb" \
    --counter /spirelle/build/instruments/libframecount.so Install.test_debian_package_installs_and_runs; then
    tell yes "the Debian 12 package installed, passed lintian and drew there ($((SECONDS - started)) s)"
  else
    tell no "the Debian 12 package failed its test on $title"
  fi
}

# The page, built there with the release's Emscripten; its unit tests there under Node.js; and
# its Chromium suite here, against the page and the test build made there.
page() {
  local started=$SECONDS counts version reference
  step "$name" "$work/web.log"
  quietly in_root scripts/deps.sh web || unavailable "could not install $title's Emscripten"
  version=$(in_root emcc -dumpversion 2>/dev/null)
  rm -f "$tree/build-report/test-report.txt"
  quietly in_root scripts/build-web.sh --unit-tests ||
    grep -qs '^web: ' "$tree/build-report/test-report.txt" ||
    fail "could not build the page with $title's Emscripten $version"
  counts=$(grep '^web: ' "$tree/build-report/test-report.txt")
  add_counts "$counts"
  say "the page built there with Emscripten $version, and its unit tests under Node.js: $counts" \
    "($((SECONDS - started)) s)"

  started=$SECONDS
  step "$name" "$work/chromium.log"
  quietly scripts/deps.sh web-test ||
    fail "could not install Chromium, its WebDriver and Selenium for the browser tests"
  reference=$(desktop_test_build)
  if quietly /usr/bin/python3 -m tests.e2e.test_web --site "$tree/build-web" \
    --probe "$tree/build-emscripten/tests/spirelle_page_probe.js" \
    --desktop-probe "${reference%$'\n'*}" --desktop-spy "${reference#*$'\n'}" Page; then
    tell yes "the page built there passed its Chromium suite here:" \
      "$(grep -m1 '^Ran ' "$(step_log)") ($((SECONDS - started)) s)"
  else
    tell no "the page built there failed its Chromium suite here"
  fi
}

for part in $parts; do
  "$part"
done
# The packages' downloads are of no further use there.
in_root apt-get clean
report_counts "$passed" "$failed" "$skipped"
[ "$failed" -eq 0 ]
