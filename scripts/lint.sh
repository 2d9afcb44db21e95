#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Spirelle developers
# SPDX-License-Identifier: MIT
# Checks that the tree is formatted (clang-format for C++, yapf for Python, shfmt for the
# scripts, each by its settings file at the top), that shellcheck finds nothing in the
# scripts, and that every file's licence and copyright can be read (reuse lint); prints what
# differs and fails. With --fix, formats the tree instead.
# Usage: scripts/lint.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
case "$*" in
  "") fix=no ;;
  --fix) fix=yes ;;
  *) usage_error "$0 [--fix]" ;;
esac
missing=()
for tool in clang-format yapf3 shfmt shellcheck reuse; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ ${#missing[@]} -eq 0 ] || {
  echo "lint: missing ${missing[*]} (scripts/deps.sh lint)" >&2
  exit 1
}

# The tree's own files of a kind, build folders and fetched packages left out, one a line.
sources() {
  find . -mindepth 1 \( -path './build*' -o -path '*/.*' -o -name node_modules \) -prune \
    -o -type f \( "$@" \) -print | sort
}
mapfile -t cpp < <(sources -name '*.cpp' -o -name '*.h')
mapfile -t python < <(sources -name '*.py')
mapfile -t shell < <(sources -name '*.sh')

if [ "$fix" = yes ]; then
  clang-format -i "${cpp[@]}"
  yapf3 -i "${python[@]}"
  shfmt -w "${shell[@]}"
  exit 0
fi
failed=()
clang-format --dry-run -Werror "${cpp[@]}" || failed+=("C++ (clang-format)")
yapf3 --diff "${python[@]}" || failed+=("Python (yapf)")
shfmt -d "${shell[@]}" || failed+=("shell (shfmt)")
shellcheck -x "${shell[@]}" || failed+=("shell (shellcheck)")
# reuse reads the files that git tracks, or, without git (a copy of the tree), every file: so
# it reads a copy of the tree's own files alone, without its build folders.
own=$(mktemp -d /tmp/spirelle-lint-XXXXXX)
trap 'rm -rf "$own"' EXIT
find . -mindepth 1 \( -path './build*' -o -path ./.git -o -path ./dist -o -name node_modules \
  -o -name __pycache__ \) -prune -o -type f -print0 | tar --null -T - -c | tar -x -C "$own"
report=$(reuse --root "$own" lint 2>&1) || {
  echo "$report"
  failed+=("licences (reuse lint: an SPDX header in the file, or the file in .reuse/dep5)")
}
if [ ${#failed[@]} -gt 0 ]; then
  echo "lint: $(printf '%s, ' "${failed[@]}" | sed 's/, $//') differ above; scripts/lint.sh --fix formats" >&2
  exit 1
fi
echo "lint: ${#cpp[@]} C++, ${#python[@]} Python and ${#shell[@]} shell files formatted;" \
  "shellcheck clean; every file's licence and copyright readable ($(reuse --version | head -n1))"
