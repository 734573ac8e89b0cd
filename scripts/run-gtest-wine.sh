#!/usr/bin/env bash
# Runs one GoogleTest binary under Wine for ctest. Passes only when the program exits 0 AND GoogleTest printed
# its final summary with no failure: a program that crashes mid-run can still leave Wine with exit code 0.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$here/wine-run.sh" "$@" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
if [ "$rc" -ne 0 ]; then
  exit "$rc"
fi
if ! grep -qE '^\[  PASSED  \] [0-9]+ tests?\.' "$out" || grep -qE '^\[  FAILED  \]' "$out"; then
  echo "run-gtest-wine: the test program ended without GoogleTest's passing summary (crashed or aborted?)"
  exit 1
fi
