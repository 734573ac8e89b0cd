#!/usr/bin/env bash
# Runs one GoogleTest program for ctest and judges more than its exit code: it passes only when the program
# exits 0, GoogleTest printed its closing summary, at least one test ran, none failed, and at least one test
# passed. A program that stops early with exit code 0 (exit() inside a test) has no summary; a program without
# tests, or whose filter selects none, ran nothing. A program whose every test skipped passes only with
# --allow-skip: for tests that need a capability some machines lack.
# Usage: run-gtest.sh [--allow-skip] [--wine] PROGRAM [ARGS...]   (--wine runs PROGRAM through wine-run.sh)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
allow_skip=0
launcher=()
while [ $# -gt 0 ]; do
  case "$1" in
    --allow-skip) allow_skip=1; shift ;;
    --wine) launcher=("$here/wine-run.sh"); shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: run-gtest.sh [--allow-skip] [--wine] PROGRAM [ARGS...]" >&2
  exit 2
fi

out=$(mktemp)
trap 'rm -f "$out"' EXIT
"${launcher[@]}" "$@" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}

# The last summary counts (a repeated run prints one per iteration). Wine's C runtime ends lines with CR LF.
verdict=$(tr -d '\r' <"$out" | awk -v rc="$rc" -v allow_skip="$allow_skip" '
  /^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\./ {
    seen = 1; ran = $2 + 0; passed = -1; skipped = 0; failed = 0; next
  }
  !seen { next }
  /^\[  PASSED  \] [0-9]+ tests?\./ { if (passed < 0) passed = $4 + 0; next }
  /^\[  SKIPPED \] [0-9]+ tests?[,.]/ { skipped = $4 + 0; next }
  /^\[  FAILED  \]/ { failed = 1; next }
  END {
    if (rc != 0) { print "the program exited with code " rc; exit }
    if (!seen || passed < 0) {
      print "no GoogleTest summary: the program ended before its tests did (exit() in a test, or a crash)"; exit
    }
    if (failed) { print "GoogleTest reported a failed test"; exit }
    if (ran == 0) { print "no test ran (no tests in the program, or a filter that selects none)"; exit }
    if (passed + skipped != ran) {
      print ran " tests ran but " passed " passed and " skipped " skipped"; exit
    }
    if (passed == 0 && !allow_skip) {
      print "every test skipped (a test that may skip for a missing capability is marked ALLOW_SKIP)"; exit
    }
    print "ok " passed " passed, " skipped " skipped"
  }')

case "$verdict" in
  ok\ *)
    echo "run-gtest: passed (${verdict#ok })"
    exit 0
    ;;
esac
echo "run-gtest: FAILED: $verdict"
[ "$rc" -ne 0 ] && exit "$rc"
exit 1
