#!/usr/bin/env bash
# Runs the cross build's ctest under Wine; called inside xvfb-run by test.sh. One persistent wineserver,
# started here under the display, serves every test (the first server of a prefix fixes its display).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/env.sh"
bash "$here/wine-prefix.sh" || exit 1
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
wineserver -p
# The prefix's service processes start with the first program and inherit its output; started here, they hold
# /dev/null instead of a test's output pipe, on which ctest would otherwise wait until the time-out.
env LC_ALL=zh_CN.UTF-8 wine cmd /c exit </dev/null >/dev/null 2>&1
cd "$WIN_BUILD" && ctest --output-on-failure -j"$JOBS" "$@"
rc=$?
wineserver -k 2>/dev/null
exit $rc
