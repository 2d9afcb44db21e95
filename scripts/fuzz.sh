#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Fuzzes each border where outside input comes in (tests/fuzz, a target for each folder of its
# corpus: the command line, the X resource Xft.dpi, a stream of the page's events, a link's
# fragment), or those named, with Clang's libFuzzer, under AddressSanitizer and UBSan, for
# SECONDS each (600 unless given), starting from a copy of the corpus kept in the tree, which it
# leaves as it is. It prints how many inputs each target ran; an input that breaks a property
# or crashes is kept in build-fuzz/findings/TARGET/, and the command then fails, naming it.
# Once its fault is mended, such an input joins the tree's corpus by hand.
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]
#        (TARGET: command_line link page_events xft_dpi)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

seconds=600
all=()
for folder in tests/fuzz/corpus/*/; do
  all+=("$(basename "$folder")")
done
usage="$0 [SECONDS [TARGET...]] (TARGET: ${all[*]})"
if [ $# -gt 0 ]; then
  # A whole number of seconds above 0: libFuzzer takes 0 as no limit at all.
  case "$1" in
    *[!0-9]* | "") usage_error "$usage" ;;
  esac
  [ "$((10#$1))" -gt 0 ] || usage_error "$usage"
  seconds=$((10#$1))
  shift
fi
borders=("$@")
[ $# -gt 0 ] || borders=("${all[@]}")
for border in "${borders[@]}"; do
  [ -d "tests/fuzz/corpus/$border" ] || usage_error "$usage"
done
work=$PWD/build-fuzz
step fuzz "$work/fuzz-step.log"
quietly scripts/deps.sh fuzz || fail "could not install Clang and its libFuzzer"
quietly cmake --preset fuzz || fail "could not configure the fuzz build"
quietly cmake --build --preset fuzz -j "$(nproc)" --target "${borders[@]/#/spirelle_fuzz_}" ||
  fail "could not build the fuzz targets"

found=0
for border in "${borders[@]}"; do
  corpus=$work/corpus/$border findings=$work/findings/$border log=$work/$border.log
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"
  cp tests/fuzz/corpus/"$border"/* "$corpus"/
  if "$work/tests/spirelle_fuzz_$border" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$border: $runs inputs in $seconds s, every property held; the corpus grew" \
      "from $(find tests/fuzz/corpus/"$border" -type f | wc -l) to $(find "$corpus" -type f | wc -l) inputs"
  else
    what=$(grep -m 1 -e '^property does not hold' -e '^SUMMARY' "$log" || echo "it stopped")
    echo "$border: $what; the input is in $findings, the whole report in $log"
    found=1
  fi
done
exit "$found"
