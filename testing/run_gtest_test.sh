#!/usr/bin/env bash
# The test of the test runner: throw-away probe programs end in each way a test program can end, and
# scripts/run-gtest.sh (native) or scripts/run-gtest-wine.sh (Wine) must pass or fail each, for the right reason.
# Usage: run_gtest_test.sh native|wine PROBE EMPTY_PROBE
set -u
mode=$1 probe=$2 empty=$3
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../scripts" && pwd)
case "$mode" in
  native) runner=$scripts/run-gtest.sh ;;
  wine) runner=$scripts/run-gtest-wine.sh ;;
  *) echo "the mode is native or wine, not $mode"; exit 2 ;;
esac

checked=0 mismatches=0
# check NAME pass|fail REASON OUTPUT_MUST_HOLD RUNNER_ARGUMENTS...: REASON is part of the runner's verdict line;
# OUTPUT_MUST_HOLD (may be empty) shows that the probe really got as far as the case needs.
check() {
  local name=$1 expect=$2 reason=$3 must_hold=$4
  shift 4
  local output rc verdict last
  output=$(bash "$runner" "$@" 2>&1)
  rc=$?
  checked=$((checked + 1))
  verdict=pass
  [ "$rc" -ne 0 ] && verdict=fail
  last=$(grep '^run-gtest: ' <<<"$output" | tail -n 1)
  if [ "$verdict" != "$expect" ] || [[ "$last" != *"$reason"* ]] || [[ "$output" != *"$must_hold"* ]]; then
    echo "WRONG $name: wanted $expect ($reason), got $verdict (exit $rc): $last"
    [ -n "$must_hold" ] && [[ "$output" != *"$must_hold"* ]] && echo "  the output lacks: $must_hold"
    tail -n 25 <<<"$output" | sed 's/^/    /'
    mismatches=$((mismatches + 1))
  else
    echo "ok    $name: $last"
  fi
}

check "passing tests pass" pass "passed (2 passed, 0 skipped)" "" "$probe" --gtest_filter='Passing.*'
check "a skipped test beside a passing one passes" pass "passed (1 passed, 1 skipped)" "" \
  "$probe" --gtest_filter='SomeSkip.*'
check "a failing test fails" fail "exited with code" "" "$probe" --gtest_filter='Failing.*'
check "a program without tests fails" fail "no test ran" "[  PASSED  ] 0 tests." "$empty"
check "a program without tests fails even when skips are allowed" fail "no test ran" "" --allow-skip "$empty"
check "a filter that selects no test fails" fail "no test ran" "" "$probe" --gtest_filter='NoSuchSuite.*'
check "exit(0) in the first test fails" fail "no GoogleTest summary" "[ RUN      ] EarlyExit.First" \
  "$probe" --gtest_filter='EarlyExit.*'
check "abort() fails" fail "exited with code" "[ RUN      ] Abort.Aborts" "$probe" --gtest_filter='Abort.*'
check "a crash in a global destructor after the summary fails" fail "exited with code" "[  PASSED  ] 1 test." \
  "$probe" --gtest_filter='DestructorCrash.*'
check "a program whose every test skipped fails" fail "every test skipped" "" "$probe" --gtest_filter='AllSkip.*'
check "a program whose every test skipped passes when marked" pass "passed (0 passed, 2 skipped)" "" \
  --allow-skip "$probe" --gtest_filter='AllSkip.*'

echo "$checked cases, $mismatches wrong"
[ "$checked" -eq 11 ] && [ "$mismatches" -eq 0 ]
