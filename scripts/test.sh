#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Builds Spirelle with its tests and runs them all, step by step: the desktop build (unit tests
# and end-to-end tests on Xvfb), the same with AddressSanitizer and UBSan, the unit tests and
# the viewer's own suite with Clang, the Windows program (under Wine where the kernel runs
# 32-bit programs), the page (unit tests under Node, three browser engines), the same bytes
# from a second build of the package, the two zips and the source archive (which must also
# build out of its read-only tree and pass its unit tests), Debian 13 in a root of its own (the
# desktop tests, the package built here, the page built there with its tests), and, under
# QEMU, arm64 whole and s390x's unit tests. Each step prints a line of counts and fails on a
# failure, on running no test, and on a skip that tests/expected_skips.txt does not list. Every
# step runs whatever the steps before it did, but one that needs the build of a step whose
# build failed, which is said and counted as not run. The run ends with the counts, a recap of
# every failure, every step not run and every part of a step that did not run, step by step,
# and the total; its status is 1 where anything failed or did not run.
# Before it installs anything, the whole command checks that this machine can run it (root,
# mount namespaces and mounts, chroot, amd64, a Debian archive in apt's sources): where one is
# missing it says so in one line, with what to do, and ends with status 3.
# What the whole command changes on the machine is in docs/testing.md. With --quick, only the
# desktop build and its tests, but for the package's: it installs no more than the desktop's
# build and test tools and the formatters (and the package index's update before them). Run
# through sudo, it leaves what it made in the tree to the user who called sudo, but the Debian
# roots (build-debian13/, build-unstable/).
# Usage: scripts/test.sh [--quick]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

[ "$*" = "" ] || [ "$*" = --quick ] || usage_error "$0 [--quick]"

# What the whole command needs of the machine, which no package brings; each thing missing is
# one line that says what to do instead.
preflight() {
  local missing=() scratch archives line
  lacks() { missing+=("$*"); }
  if [ "$(id -u)" -ne 0 ]; then
    lacks "root, since its Debian 13 root and the source archive's read-only build mount and" \
      "chroot: run sudo $0, or $0 --quick"
  else
    # The mounts that those steps make, in a mount namespace of their own that ends with it.
    scratch=$(mktemp -d /tmp/spirelle-preflight-XXXXXX)
    mkdir "$scratch/proc" "$scratch/sys" "$scratch/dev"
    # shellcheck disable=SC2016  # the inner script's variables are its own
    unshare --mount --propagation private -- sh -c 'mount -t proc proc "$1/proc" &&
      mount -t sysfs sysfs "$1/sys" && mount --rbind /dev "$1/dev" &&
      mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"' - "$scratch" >/dev/null 2>&1 ||
      lacks "mount namespaces and mounts, which root cannot make here (a container without the" \
        "privilege, say), for its Debian 13 root and the source archive's read-only build:" \
        "run $0 --quick here, or the whole command on a VM"
    # rmdir, which never reaches into a mount that some fault left.
    rmdir "$scratch/proc" "$scratch/sys" "$scratch/dev" "$scratch"
    chroot / true 2>/dev/null ||
      lacks "chroot, which root cannot use here, for its Debian 13 root: run $0 --quick here," \
        "or the whole command on a VM"
  fi
  [ "$(dpkg --print-architecture)" = amd64 ] ||
    lacks "amd64, whose Debian packages its cross builds, x87 tests, Wine and WebKitGTK are;" \
      "this machine is $(dpkg --print-architecture): run $0 --quick here, or the whole command" \
      "on amd64"
  # A suite named stable, oldstable or testing is known only by the Release file that apt
  # fetches for it: where none names an archive, the index is updated once, and read again.
  if [ "$(machine_release)" != trixie ]; then
    if ! command -v python3 >/dev/null; then
      echo "$0: python3 is not installed yet: apt's sources are read for a Debian archive" \
        "at the debian13 step"
    elif ! scripts/debian-archive.py >/dev/null 2>&1; then
      [ "$(id -u)" -ne 0 ] || timeout 600 apt-get update -q >/dev/null 2>&1 || true
      archives=$(scripts/debian-archive.py 2>&1 >/dev/null) ||
        lacks "a Debian archive in apt's sources, for its Debian 13 root: $archives; add one" \
          "(Debian's, or a mirror's, http or https), or run $0 --quick"
    fi
  fi
  for line in "${missing[@]}"; do
    echo "$0 needs $line" >&2
  done
  [ ${#missing[@]} -eq 0 ]
}

# Run through sudo, every file that the run made in the tree is the caller's, whatever way it
# ends: their own commands build there next. The Debian roots stay root's: their files are a
# system's (sudo rm -rf build-debian13 build-unstable removes them).
hand_back() {
  [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_UID:-}" ] && [ "$SUDO_UID" != 0 ] || return 0
  find "$PWD" \( -path "$PWD/build-debian13" -o -path "$PWD/build-unstable" \) -prune -o \
    -uid 0 -exec chown -h "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" {} +
}

# Each step's failures and the presets it built (scripts/lib.sh), for the recap and for the
# steps that need those builds.
export SPIRELLE_TEST_RUN=1
durations=()
recap=()
failed_steps=0
not_run=0
uncounted=0

# A step, run whatever the steps before it did: STEP NEEDED COMMAND..., where NEEDED names the
# presets whose builds, made by earlier steps, it uses. Its errors end it alone.
run_step() {
  local name=$1 needs=$2 started=$SECONDS status lines added counted line need failed=() reported=
  shift 2
  for need in $needs; do
    built "$need" || failed+=("$need")
  done
  if [ ${#failed[@]} -gt 0 ]; then
    need=${failed[*]}
    line="it needs builds that failed: ${need// /, }"
    echo "$name: not run: $line" >&2
    recap+=("$name NOT RUN: $line")
    not_run=$((not_run + 1))
    return
  fi
  lines=$(wc -l <"$report")
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  set -e
  durations+=("$name $((SECONDS - started)) s")
  added=$(tail -n "+$((lines + 1))" "$report")
  while IFS= read -r line; do
    case "$line" in
      '!!! '*) recap+=("$name FAILED: ${line#!!! }") reported=yes ;;
      '*** '*) recap+=("$name: $line") ;;
    esac
  done <<<"$added"
  [ "$status" -ne 0 ] || return 0
  failed_steps=$((failed_steps + 1))
  counted=$(awk '/^[^*!].* passed, / && $4 > 0' <<<"$added")
  # A failure that no line of counts holds counts as one. A step that said no line of its
  # failure is recapped by its counts, or else its status.
  [ -n "$counted" ] || uncounted=$((uncounted + 1))
  [ -z "$reported" ] || return 0
  if [ -n "$counted" ]; then
    while IFS= read -r line; do
      recap+=("$name FAILED: $line")
    done <<<"$counted"
  else
    recap+=("$name FAILED with status $status (its lines above say why)")
  fi
}

# The steps' times, their counts, the recap, and the total last; fails where anything failed or
# did not run.
summary() {
  local steps
  echo
  steps=$(printf '%s, ' "${durations[@]}")
  echo "The test command's steps, building included: ${steps%, }"
  grep -v '^\(\*\*\*\|!!!\) ' "$report" || true
  if [ ${#recap[@]} -gt 0 ]; then
    echo "What failed, and what did not run, step by step ($failed_steps failed, $not_run not run):"
    printf '  %s\n' "${recap[@]}"
  fi
  awk -v uncounted="$uncounted" '/^[^*!].* passed, / { passed += $2; failed += $4; skipped += $6 }
       END { printf "total: %d passed, %d failed, %d skipped\n", passed, failed + uncounted, skipped }' \
    "$report"
  [ "$failed_steps" -eq 0 ] && [ "$not_run" -eq 0 ]
}

# A desktop build's step: one test a core at a time, since every wait in the end-to-end tests
# awaits what the viewer guarantees, so the tests hold under each other's load.
desktop() {
  local preset=$1
  shift
  step "$preset" "build/$preset-step.log"
  [ "$preset" != clang ] || quietly scripts/deps.sh clang || fail "could not install Clang"
  configure_and_build "$preset"
  run_tests "$preset" --preset "$preset" -j "$(nproc)" "$@"
}

if [ "${1:-}" = --quick ]; then
  trap hand_back EXIT
  scripts/deps.sh desktop-test
  scripts/deps.sh lint
  report=$(new_report)
  run_step desktop "" desktop desktop -LE install
  summary
  exit
fi

preflight || exit 3
eval "$(machine_proxy)"
echo "$proxy_said"
scripts/deps.sh test
report=$(new_report)

# Debian 13's root is made, and its packages installed, beside the first steps, since most of
# that is waiting on the archive; the debian13 step awaits it and does whatever it left undone.
# A run that ends before then stops it, and has the root made again next time, as a root whose
# packages were being installed may be left broken. Its failures are the debian13 step's own.
SPIRELLE_TEST_RUN='' setsid scripts/test-debian.sh trixie --prepare >/dev/null 2>&1 &
preparing=$!
# Its processes are those of its session: apt-get runs under timeout, in a group of its own.
stop_preparing() {
  if kill -0 "$preparing" 2>/dev/null; then
    pkill -TERM -s "$preparing" || true
    rm -f build-debian13/root/.spirelle-root
  fi
}
trap 'stop_preparing; hand_back' EXIT

run_step desktop "" desktop desktop
run_step sanitize "" desktop sanitize
# Clang, the compiler of macOS: its test preset runs the unit tests and the viewer's own
# suite, whose frames must carry the same vertices to the bit.
run_step clang "" desktop clang
run_step windows "" scripts/build-windows.sh --test-if-native
# The page's frames are held to the desktop's test build.
run_step web desktop scripts/build-web.sh --test
# The Debian package, the Windows zip, the page's zip and the source archive with its bill of
# materials, made a second time elsewhere, later, with another umask, time zone and locale: the
# same bytes (scripts/release.sh checks all seven); and the source archive built read-only, out
# of its tree, with its unit tests.
run_step reproducible "desktop windows web" scripts/check-reproducible.sh deb-amd64 windows web source
# Debian 13, in a root of its own: the desktop build and its tests, the package built here, and
# the page with that release's Emscripten, its unit tests there and its Chromium suite here.
if built desktop; then
  started=$SECONDS
  wait "$preparing" || true
  echo "debian13: $((SECONDS - started)) s waited for its root, made beside the steps before"
fi
run_step debian13 desktop scripts/test-debian.sh trixie
# Other CPUs under QEMU: ARM (64-bit) whole, the viewer with its unit tests, its frames held
# to the desktop's test build, and big-endian s390x's unit tests; scripts/build-cross.sh --test
# all runs armhf, ppc64el and riscv64 as well.
run_step cross desktop scripts/build-cross.sh --test arm64 s390x
summary
