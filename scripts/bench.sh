#!/usr/bin/env bash
# Runs every benchmark for real (the test command only runs them briefly): the native tree's Google Benchmark
# programs, then the cross tree's timing programs under Wine. Builds them first; runs exactly the executables
# that each tree lists (scripts/bench-list.sh).
# Usage: bench.sh [benchmark-name-filter]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/env.sh"
bash "$here/setup.sh"
. "$here/configure.sh"
filter=${1:-}
configure_native
configure_win
cmake --build "$NATIVE_BUILD" --target benchmarks -j"$JOBS"
cmake --build "$WIN_BUILD" --target benchmarks -j"$JOBS"

native_list=$(bash "$here/bench-list.sh" "$NATIVE_BUILD" "$filter")
wine_list=$(bash "$here/bench-list.sh" "$WIN_BUILD" "$filter")
mapfile -t native <<<"$native_list"
mapfile -t wine <<<"$wine_list"
[ -n "$native_list" ] || native=()
[ -n "$wine_list" ] || wine=()
if [ $((${#native[@]} + ${#wine[@]})) -eq 0 ]; then
  echo "bench.sh: no benchmark matches '$filter'" >&2
  exit 1
fi

for bench in "${native[@]}"; do
  echo "== $(basename "$bench")"
  "$bench"
done
if [ ${#wine[@]} -gt 0 ]; then
  bash "$here/wine-prefix.sh"
  # Wine's service processes start with the first program and keep its output open: start them on /dev/null.
  env LC_ALL=zh_CN.UTF-8 wine cmd /c exit </dev/null >/dev/null 2>&1
  for bench in "${wine[@]}"; do
    echo "== $(basename "$bench") (under Wine)"
    (cd "$WIN_BUILD/bin" && bash "$here/wine-run.sh" "$bench")
  done
fi
