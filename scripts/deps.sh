#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Installs, with apt-get, the Debian packages that building, running or testing Spirelle needs;
# the only script that changes the machine's package state (sources, architectures, binfmt).
# Usage: scripts/deps.sh run|desktop-test|test|lint|bench|windows|windows-test|emulate-i386|web|
#                        web-test|web-engines|clang|fuzz|reproducible|debian-root|cross-ARCH|
#                        viewer-ARCH
#        (ARCH: arm64 armhf ppc64el riscv64 s390x; viewer-ARCH: arm64 armhf)
# Only missing packages are installed, and when none is missing no index is updated and nothing
# is installed; windows still asks apt-get source each time whether freeglut's source package
# is known, and where it is not, adds deb-src entries beside the deb ones. emulate-i386
# registers QEMU as the kernel's runner of 32-bit x86 programs (binfmt_misc).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=(cmake g++ make freeglut3-dev libglu1-mesa-dev libx11-dev libgl1-mesa-dri libgtest-dev python3)
run=(xvfb x11-utils xdotool imagemagick)
# The window manager that the tests of a minimised or covered window run the viewer under.
window_manager=(openbox)
# The package test: building and checking the package (lintian, and devscripts'
# hardening-check), and what its files are checked with.
install=(dpkg-dev desktop-file-utils man-db groff-base lintian appstream devscripts)
# The formatters, the shell linter and the licence checker that scripts/lint.sh runs.
lint=(clang-format yapf3 shfmt shellcheck reuse)
windows=(cmake make g++-mingw-w64-i686-posix mingw-w64-i686-dev libgtest-dev dpkg-dev python3
  python3-pefile)
# 32-bit Wine with the native wineserver (wine64), and Mesa's 32-bit OpenGL for the window.
wine=(wine wine64 wine32:i386 libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386 "${run[@]}"
  "${window_manager[@]}")
# Emscripten finds its JavaScript modules (acorn) among Debian's; the browser tests drive
# Debian's Chromium through its WebDriver with Selenium.
web=(emscripten node-acorn cmake make python3 libgtest-dev)
web_test=(chromium chromium-driver python3-selenium python3-pil)
# The other two engines: WebKitGTK's MiniBrowser through its WebDriver, and Firefox, which
# puppeteer-core (from npm, by scripts/build-web.sh) drives over WebDriver BiDi.
web_engines=(webkit2gtk-driver firefox-esr xvfb python3-selenium python3-pil)
# Another CPU's programs: Debian's cross compiler, and QEMU's user-mode emulators to run them;
# GoogleTest is built from its sources with the cross compiler. The viewer for another CPU:
# that architecture's GL, GLU and GLUT to link and run it under QEMU, and the tools that drive
# it on Xvfb.
source "$(dirname "$0")/architectures.sh"
declare -a want
sources=()
register_i386=no
viewers=()
for arch in "${architectures[@]}"; do
  [ -z "${has_viewer[$arch]:-}" ] || viewers+=("$arch")
done
usage() {
  usage_error "$0 run|desktop-test|test|lint|bench|windows|windows-test|emulate-i386|web|web-test|web-engines|clang|fuzz|reproducible|debian-root|cross-ARCH|viewer-ARCH (ARCH: ${architectures[*]}; viewer-ARCH: ${viewers[*]})"
}
[ $# -eq 1 ] || usage
case "$1" in
  cross-*)
    [ -n "${triple[${1#cross-}]:-}" ] || usage
    want=("g++-${triple[${1#cross-}]}" qemu-user-static libgtest-dev cmake make python3)
    ;;
  viewer-*)
    arch=${1#viewer-}
    [ -n "${has_viewer[$arch]:-}" ] || usage
    want=("freeglut3-dev:$arch" "libglu1-mesa-dev:$arch" "libx11-dev:$arch" "libgl1-mesa-dri:$arch"
      "${build[@]}" "${run[@]}" "${window_manager[@]}" "${install[@]}")
    ;;
  run) want=("${build[@]}" "${run[@]}") ;;
  desktop-test) want=("${build[@]}" "${run[@]}" "${window_manager[@]}") ;;
  test) want=("${build[@]}" "${run[@]}" "${window_manager[@]}" "${install[@]}" "${lint[@]}") ;;
  lint) want=("${lint[@]}") ;;
  bench) want=("${build[@]}" "${run[@]}" "${window_manager[@]}" libbenchmark-dev) ;;
  windows)
    want=("${windows[@]}")
    sources=(freeglut)
    ;;
  windows-test) want=("${wine[@]}") ;;
  emulate-i386)
    want=(qemu-user-static)
    register_i386=yes
    ;;
  web) want=("${web[@]}") ;;
  web-test) want=("${web_test[@]}") ;;
  # Debian 12's nodejs only suggests npm, a package of its own; a Node.js that bundles npm
  # conflicts with Debian's, so it is asked for only where the command is missing.
  web-engines)
    want=("${web_engines[@]}")
    command -v npm >/dev/null || want+=(npm)
    ;;
  clang) want=(clang "${build[@]}") ;;
  # libFuzzer and the sanitizers' runtimes come with Clang's compiler-rt.
  fuzz) want=(clang libclang-rt-dev "${build[@]}") ;;
  reproducible) want=(diffoscope reuse) ;;
  # A root of another Debian release, the project's own, made with Debian's keys for it.
  debian-root) want=(debootstrap debian-archive-keyring) ;;
  *) usage ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
unknown_sources=()
for p in "${sources[@]}"; do
  apt-get source --print-uris -qq "$p" >/dev/null 2>&1 || unknown_sources+=("$p")
done
binfmt=/proc/sys/fs/binfmt_misc
[ "$register_i386" = yes ] && [ ! -e "$binfmt/qemu-i386" ] || register_i386=no
[ ${#missing[@]} -eq 0 ] && [ ${#unknown_sources[@]} -eq 0 ] && [ "$register_i386" = no ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another architecture's packages need it known to dpkg; that is all this changes.
for foreign in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*://p' | sort -u); do
  dpkg --print-foreign-architectures | grep -qx "$foreign" || $sudo dpkg --add-architecture "$foreign"
done

# Every apt-get run is bounded: network time-outs, a bounded wait for dpkg's lock, and at most
# three tries with pauses of 10 and 20 seconds in between.
apt=(${sudo:+"$sudo"} timeout 600 apt-get -o Acquire::http::Timeout=30 -o Acquire::https::Timeout=30
  -o Acquire::Retries=2 -o DPkg::Lock::Timeout=120)
pauses=(10 20)
output=$(mktemp)
trap 'rm -f "$output"' EXIT

# The last error apt-get printed, without its addresses.
apt_error() {
  grep '^E: ' "$output" | tail -n 1 | sed -e 's/^E: //' -e 's| *\[IP: [^]]*\]||' -e 's|[a-z]*://[^ ]*||g'
}

# One line naming each index apt-get update could not fetch ("bookworm-security/main i386
# Packages") and why. Its "Err:" lines hold the address, then the index, and the next line
# the reason.
failed_indexes() {
  awk '/^Err:/ { $1 = ""; $2 = ""; sub(/^ +/, ""); index_name = $0; next }
       index_name != "" { sub(/^ +/, ""); sub(/ *\[IP: [^]]*\]/, "");
                          printf "%s%s (%s)", sep, index_name, $0; sep = "; "; index_name = "" }' \
    "$output"
}

# A failed index leaves the ones apt-get already has, which are often enough: a warning.
update_indexes() {
  local pause
  for pause in "${pauses[@]}" 0; do
    "${apt[@]}" update >"$output" 2>&1 && return 0
    [ "$pause" -eq 0 ] || sleep "$pause"
  done
  local failed
  failed=$(failed_indexes)
  echo "deps: warning: apt-get update could not fetch ${failed:-the package indexes ($(apt_error))};" \
    "installing from the indexes there are" >&2
}

# Skipped when this script updated the indexes in the last half hour for the same architectures,
# so that the steps of one test run update them once.
# Source packages need deb-src entries, the same suites as the deb ones, and then an update.
stamp=${SPIRELLE_APT_STAMP:-/var/lib/apt/lists/spirelle-updated}
if [ ${#unknown_sources[@]} -gt 0 ]; then
  echo "deps: adding deb-src entries to apt's sources, for ${unknown_sources[*]}"
  entries=/etc/apt/sources.list.d/spirelle-deb-src
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee "$entries.sources" >/dev/null
  else
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list | $sudo tee "$entries.list" >/dev/null
  fi
  $sudo rm -f "$stamp"
fi

known_architectures="$(dpkg --print-architecture) $(dpkg --print-foreign-architectures | xargs)"
if [ ${#missing[@]} -gt 0 ] || [ ${#unknown_sources[@]} -gt 0 ]; then
  if [ -z "$(find "$stamp" -mmin -30 2>/dev/null)" ] || [ "$(cat "$stamp")" != "$known_architectures" ]; then
    update_indexes
    echo "$known_architectures" | $sudo tee "$stamp" >/dev/null
  fi
fi

# When a suite's index for one architecture failed, its other architectures may offer a newer
# version of a multi-architecture library than this one can install, and apt-get then finds no
# solution. The release's main suite has every architecture; it is the fallback, never the
# first choice, since where every index is fine it would mismatch the versions the other way.
release=$(machine_release)
target=()
tries=0
[ ${#missing[@]} -gt 0 ] && echo "Installing: ${missing[*]}"
# Never at the cost of a package already installed: --no-remove refuses any such solution.
until [ ${#missing[@]} -eq 0 ] || "${apt[@]}" install -y -q --no-install-recommends --no-remove "${target[@]}" "${missing[@]}" \
  >"$output" 2>&1; do
  tries=$((tries + 1))
  if [ ${#target[@]} -eq 0 ] && [ -n "$release" ] &&
    grep -qiE 'unmet dependencies|held broken packages' "$output"; then
    echo "deps: the architectures' versions of some packages disagree; installing again with" \
      "$release as the target release" >&2
    target=(-t "$release")
  elif [ "$tries" -le ${#pauses[@]} ] && grep -qE '^E: (Failed to fetch|Could not|Unable to fetch)' "$output"; then
    sleep "${pauses[tries - 1]}"
  else
    echo "deps: could not install ${missing[*]}: $(apt_error)" >&2
    exit 1
  fi
done

# QEMU runs 32-bit x86 programs where the kernel cannot: the same binfmt_misc entry as Debian's
# qemu-user-binfmt makes for foreign systems.
if [ "$register_i386" = yes ]; then
  echo "deps: registering QEMU with binfmt_misc to run 32-bit x86 programs"
  [ -e "$binfmt/register" ] || $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
  # shellcheck disable=SC2028  # binfmt_misc decodes the \x escapes itself
  echo ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' |
    $sudo tee "$binfmt/register" >/dev/null
fi
