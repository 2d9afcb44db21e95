# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the build scripts: the steps they share. A script names its step once (step); the
# functions below then tell and log as that step. Every other value passes as an argument or as
# what a function prints.
#   usage_error USAGE      "usage: USAGE" on standard error; exits with status 2
#   check_options USAGE OPTIONS ARGUMENT...       stops with USAGE and status 2 unless each
#                          argument is one of OPTIONS ("--a= --b": --a takes a value)
#   step NAME LOG          names the step for its messages and sends quiet output to LOG
#   step_log               prints the step's log
#   say MESSAGE...         one line, named after the step, on standard output
#   report_failure MESSAGE...                      one line on standard error that names the
#                          step (and the log, if it has text), kept for the test command's recap
#   fail MESSAGE...        report_failure, then exits 1
#   quietly COMMAND...     runs COMMAND with its output in the step's log
#   configure_and_build PRESET [-B FOLDER] [CMAKE OPTIONS...]
#                          configures and builds a preset, in its folder or the one given; in
#                          its own folder, in a run of the test command, it marks it built
#   built PRESET           whether this run of the test command built the preset in its folder
#   build_googletest PREFIX [CMAKE OPTIONS...]      GoogleTest from Debian's sources into
#                          PREFIX, unless it is there; CMAKE_LAUNCHER (emcmake, say) may
#                          come before cmake
#   run_tests STEP [CTEST OPTIONS...]               the step's tests, counted (ctest-step.py)
#   pack BUILD KIND        cpack's package of a build folder (KIND: deb or zip), made afresh in
#                          BUILD/packages/; prints its path
#   desktop_package        the desktop build's Debian package, made in build/packages/ from
#                          the desktop build, brought up to date first; prints its path
#   pack_source TREE FOLDER                        the commit checked out in the git work tree
#                          TREE as the release's source archive, spirelle-VERSION.tar.gz (git's
#                          order, the commit's time, gzip without a name or time), and reuse's
#                          bill of materials for it, spirelle-VERSION.spdx (made from the
#                          archive's files, dated at the commit, named after the archive's
#                          digest), made afresh in FOLDER; prints their paths, one a line
#   desktop_test_build     the desktop build's test viewer and GL spy, brought up to date in
#                          build/; prints their paths, one a line
#   copy_tree FOLDER       copies the tree as it is now (every file git tracks or does not
#                          ignore, build folders left out) into FOLDER
#   machine_release        prints the codename of this machine's Debian release
#   report_file            prints the path of the report of a run's counts and skips
#   new_report             empties that report and forgets which builds were made; prints it
#   report_skip MESSAGE    a part of a step that did not run, said now and again at the end
#   report_counts PASSED FAILED SKIPPED             a step's counts, for a step not run by CTest
#   emscripten_environment the environment Debian's Emscripten needs
#   browser_tools NPM      the three browsers and their drivers, and puppeteer-core (which
#                          drives Firefox) installed in NPM; prints puppeteer-core's folder
#   machine_proxy          prints, for eval, the proxy that this machine gives for every fetch
#                          (http_proxy, https_proxy and no_proxy; empty where none), and
#                          proxy_said, one line that says which, and where it was found
#   apt_proxy_config HOST...                       prints the apt configuration that gives
#                          another root's apt that proxy, once evaluated, for the archives
#                          on HOST...
# A step's counts and skips go to one report, build-report/test-report.txt, made by whichever
# step writes first; scripts/test.sh empties it first and prints it last. In its run
# (SPIRELLE_TEST_RUN set), a step's failures go there too, each line starting "!!! ", and the
# presets built in their folders are marked in build-report/built/.
_lib_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
_lib_built=$_lib_root/build-report/built
# The step's name and log, set by step alone.
_lib_step=
_lib_log=/dev/null

usage_error() {
  echo "usage: $*" >&2
  exit 2
}

check_options() {
  local usage=$1 known=" $2 "
  shift 2
  while [ $# -gt 0 ]; do
    if [[ "$known" == *" $1= "* ]] && [ $# -ge 2 ]; then
      shift 2
    elif [[ "$1" != *= && "$known" == *" $1 "* ]]; then
      shift
    else
      usage_error "$usage"
    fi
  done
}

step() {
  _lib_step=$1
  _lib_log=$2
  mkdir -p "$(dirname "$_lib_log")"
  rm -f "$_lib_log"
}

step_log() { echo "$_lib_log"; }

say() { echo "$_lib_step: $*"; }

report_failure() {
  local line="$_lib_step: $*"
  [ ! -s "$_lib_log" ] || line+=" (details: $_lib_log)"
  echo "$line" >&2
  [ -z "${SPIRELLE_TEST_RUN:-}" ] || echo "!!! $line" >>"$(report_file)"
}

fail() {
  report_failure "$@"
  exit 1
}

quietly() { "$@" >>"$_lib_log" 2>&1; }

configure_and_build() {
  local preset=$1 built=(--preset "$1") mark=""
  shift
  if [ "${1:-}" = -B ]; then
    built=("$2")
  elif [ -n "${SPIRELLE_TEST_RUN:-}" ]; then
    mark=$_lib_built/$preset
    rm -f "$mark"
  fi
  quietly ${CMAKE_LAUNCHER:+"$CMAKE_LAUNCHER"} cmake --preset "$preset" "$@" ||
    fail "could not configure the $preset build"
  quietly cmake --build "${built[@]}" -j "$(nproc)" || fail "could not build the $preset build"
  [ -z "$mark" ] || { mkdir -p "${mark%/*}" && touch "$mark"; }
}

built() { [ -e "$_lib_built/$1" ]; }

build_googletest() {
  local prefix=$1
  shift
  [ -f "$prefix/lib/libgtest.a" ] && return 0
  say "building GoogleTest from Debian's sources"
  [ -f /usr/src/googletest/CMakeLists.txt ] || fail "GoogleTest's sources are missing (libgtest-dev)"
  quietly ${CMAKE_LAUNCHER:+"$CMAKE_LAUNCHER"} cmake -S /usr/src/googletest -B "$prefix/build-googletest" \
    -DBUILD_GMOCK=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib "$@" &&
    quietly cmake --build "$prefix/build-googletest" -j "$(nproc)" &&
    quietly cmake --install "$prefix/build-googletest" || fail "could not build GoogleTest"
}

# CPack gives a .deb's ar members, and the directories it makes, the modes that the process's
# umask leaves, and no CPack setting reaches them: every package is packed under umask 022.
pack() {
  local build kind=$2
  build=$(cd "$1" && pwd) || fail "no build folder $1 to pack"
  rm -rf "$build/packages"
  (umask 022 && cd "$build" && cpack -B "$build/packages") >>"$_lib_log" 2>&1 ||
    fail "cpack failed in $build"
  ls "$build/packages/"*."$kind"
}

desktop_package() {
  configure_and_build desktop
  pack "$_lib_root/build" deb
}

pack_source() {
  local tree=$1 folder=$2 name unpacked archive time
  name=spirelle-$(sed -n 's/^project(Spirelle VERSION \([0-9.]*\) .*/\1/p' "$tree/CMakeLists.txt")
  archive=$folder/$name.tar.gz
  mkdir -p "$folder"
  rm -f "$archive" "$folder/$name.spdx"
  (cd "$tree" && git -c tar.umask=0022 archive --format=tar --prefix="$name/" HEAD) |
    gzip -n -9 >"$archive" || fail "could not pack the sources of $tree"
  # reuse writes a fresh name and the time into each document: the archive's digest and the
  # commit's time stand in for them, so that the same commit makes the same bill.
  unpacked=$(mktemp -d /tmp/spirelle-source-XXXXXX)
  tar -xzf "$archive" -C "$unpacked"
  time=$(cd "$tree" && TZ=UTC0 git log -1 --format=%cd --date=format-local:%Y-%m-%dT%H:%M:%SZ)
  reuse --root "$unpacked/$name" spdx 2>>"$_lib_log" | sed \
    -e "s|^DocumentNamespace: .*|DocumentNamespace: https://spirelle.invalid/spdx/$name-$(sha256sum "$archive" | cut -c1-64)|" \
    -e "s|^Created: .*|Created: $time|" >"$folder/$name.spdx"
  rm -rf "$unpacked"
  [ -s "$folder/$name.spdx" ] || fail "reuse spdx made no bill of materials for $archive"
  printf '%s\n' "$archive" "$folder/$name.spdx"
}

desktop_test_build() {
  quietly cmake --preset desktop &&
    quietly cmake --build --preset desktop -j "$(nproc)" --target spirelle_probe glspy ||
    fail "could not build the desktop's test build"
  echo "$_lib_root/build/tests/spirelle_probe"
  echo "$_lib_root/build/instruments/libglspy.so"
}

copy_tree() {
  mkdir -p "$1"
  (cd "$_lib_root" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -c) | tar -x -C "$1"
}

machine_release() { sed -n 's/^VERSION_CODENAME=//p' /etc/os-release; }

report_file() {
  mkdir -p "$_lib_root/build-report"
  echo "$_lib_root/build-report/test-report.txt"
}

new_report() {
  : >"$(report_file)"
  rm -rf "$_lib_built"
  report_file
}

run_tests() {
  "$_lib_root/scripts/ctest-step.py" --report "$(report_file)" "$@"
}

report_skip() {
  echo "*** $_lib_step: $* ***" | tee -a "$(report_file)" >&2
}

report_counts() {
  echo "$_lib_step: $1 passed, $2 failed, $3 skipped" | tee -a "$(report_file)"
}

# Debian's Emscripten needs Debian's acorn, which a Node.js from elsewhere does not look for.
emscripten_environment() {
  command -v emcc >/dev/null || fail "Emscripten's emcc is missing (apt-get install emscripten)"
  command -v node >/dev/null || fail "Node.js is missing, which Emscripten runs on"
  NODE_PATH=$(dirname "$(dpkg -L node-acorn | grep -m1 '/acorn/package.json$')")/..
  NODE_PATH=$(cd "$NODE_PATH" && pwd)
  export NODE_PATH
}

browser_tools() {
  local npm_dir=$1 pause settings
  quietly "$_lib_root/scripts/deps.sh" web-test ||
    fail "could not install Chromium, its WebDriver and Selenium for the browser tests"
  command -v chromium >/dev/null || fail "Chromium is missing (apt-get install chromium)"
  command -v chromedriver >/dev/null || fail "ChromeDriver is missing (apt-get install chromium-driver)"
  quietly "$_lib_root/scripts/deps.sh" web-engines ||
    fail "could not install WebKitGTK's WebDriver and Firefox for the browser tests"
  # puppeteer-core drives Firefox (24.x is the last to run on Node 18 and 20), installed with
  # npm ci from instruments/package-lock.json, which fixes every package and its integrity
  # hash; again only when the lock file changes. At most three tries, each bounded, with
  # pauses of 10 and 20 seconds.
  if ! cmp -s "$_lib_root/instruments/package-lock.json" "$npm_dir/package-lock.json" ||
    [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
    command -v npm >/dev/null || fail "npm is missing, which installs puppeteer-core for Firefox"
    echo "Installing puppeteer-core from npm (npm ci, instruments/package-lock.json)" >&2
    mkdir -p "$npm_dir"
    cp "$_lib_root/instruments/package.json" "$_lib_root/instruments/package-lock.json" "$npm_dir/"
    # npm reads no apt configuration: it is given the machine's proxy.
    settings=$(machine_proxy)
    # shellcheck disable=SC2034  # proxy_said, set by the eval, is not said here
    local http_proxy https_proxy no_proxy proxy_said proxy=()
    eval "$settings"
    [ -z "$http_proxy" ] || proxy+=(--proxy "$http_proxy")
    [ -z "$https_proxy" ] || proxy+=(--https-proxy "$https_proxy")
    [ -z "$no_proxy" ] || proxy+=(--noproxy "$no_proxy")
    for pause in 10 20 0; do
      (cd "$npm_dir" && timeout 300 npm ci --no-audit --no-fund --loglevel=error "${proxy[@]}") \
        >>"$_lib_log" 2>&1 && break
      [ "$pause" -eq 0 ] && fail "could not install puppeteer-core from npm"
      sleep "$pause"
    done
  fi
  echo "$npm_dir/node_modules/puppeteer-core"
}

# apt's own order: for http, Acquire::http::Proxy, or else the environment's http_proxy; for
# https, Acquire::https::Proxy, or else Acquire::http::Proxy, https_proxy, http_proxy. DIRECT
# is none. The hosts that no_proxy lists are reached directly. A password in a proxy's address
# is not said.
machine_proxy() {
  local apt_http='' apt_https='' scheme value from part said=()
  eval "$(apt-config shell apt_http Acquire::http::Proxy apt_https Acquire::https::Proxy)"
  for scheme in http https; do
    if [ "$scheme" = https ] && [ -n "$apt_https" ]; then
      value=$apt_https from="apt's Acquire::https::Proxy"
    elif [ -n "$apt_http" ]; then
      value=$apt_http from="apt's Acquire::http::Proxy"
    elif [ "$scheme" = https ] && [ -n "${https_proxy:-}" ]; then
      value=$https_proxy from="the environment's https_proxy"
    else
      value=${http_proxy:-} from="the environment's http_proxy"
    fi
    if [ -z "$value" ]; then
      part="none (neither apt's configuration nor the environment names one)"
    elif [ "$value" = DIRECT ]; then
      value='' part="none ($from is DIRECT)"
    else part="${value/\/\/*@/\/\/***@} ($from)"; fi
    printf '%s_proxy=%q\n' "$scheme" "$value"
    said+=("$part")
  done
  if [ "${said[0]}" = "${said[1]}" ]; then
    part="proxy for http and https: ${said[0]}"
  else part="proxy for http: ${said[0]}; for https: ${said[1]}"; fi
  [ -z "${no_proxy:-}" ] || part+="; directly to no_proxy's ${no_proxy}"
  printf 'no_proxy=%q\nproxy_said=%q\n' "${no_proxy:-}" "$part"
}

# The proxy is the one machine_proxy gave, evaluated by the caller, so that the root's apt is
# given what its other fetches were. A host that no_proxy lists, itself or as a domain it is
# in, goes without the proxy, as apt goes for it on this machine; "*" lists every host.
apt_proxy_config() {
  local host entry scheme
  [ -z "$http_proxy" ] || echo "Acquire::http::Proxy \"$http_proxy\";"
  [ -z "$https_proxy" ] || echo "Acquire::https::Proxy \"$https_proxy\";"
  for host in "$@"; do
    for entry in ${no_proxy//,/ }; do
      entry=${entry#.}
      if [ "$entry" = "*" ] || [ "$host" = "$entry" ] || [[ "$host" == *."$entry" ]]; then
        for scheme in http https; do
          echo "Acquire::$scheme::Proxy::$host \"DIRECT\";"
        done
        break
      fi
    done
  done
}
