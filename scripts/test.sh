#!/usr/bin/env bash
# The test command: setup, all three builds, then every test. Natively: unit tests under AddressSanitizer and
# UBSan, benchmarks briefly, fuzz targets for a bounded time. Cross: every test binary under Wine, at code
# page 936, in one virtual X display. Ends with ctest's summary of the Wine run; fails if any run failed.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/env.sh"
bash "$here/setup.sh" || exit 1
. "$here/configure.sh"

set -e
configure_win
configure_native
configure_fuzz
cmake --build "$WIN_BUILD" -j"$JOBS"
cmake --build "$NATIVE_BUILD" -j"$JOBS"
cmake --build "$FUZZ_BUILD" -j"$JOBS"
set +e

failed=()
echo "== native tests (sanitizers) and benchmarks"
(cd "$NATIVE_BUILD" && ctest --output-on-failure -j"$JOBS") || failed+=(native)
echo "== fuzz targets (${FUZZ_SECONDS}s each)"
(cd "$FUZZ_BUILD" && ctest --output-on-failure -j"$JOBS") || failed+=(fuzz)
echo "== Windows tests under Wine"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$here/wine-tests.sh" || failed+=(wine)

if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
