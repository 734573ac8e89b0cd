#!/usr/bin/env bash
# Runs every benchmark for real (the test command only runs them briefly): those of the native build, then
# the Windows benchmark programs of the cross build under Wine.
# Usage: bench.sh [benchmark-name-filter]; builds first.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/env.sh"
bash "$here/setup.sh"
. "$here/configure.sh"
configure_native
cmake --build "$NATIVE_BUILD" -j"$JOBS"
configure_win
cmake --build "$WIN_BUILD" -j"$JOBS"
shopt -s nullglob
for bench in "$NATIVE_BUILD"/bench/*; do
  [ -x "$bench" ] || continue
  case "$(basename "$bench")" in *${1:-}*) ;; *) continue ;; esac
  echo "== $(basename "$bench")"
  "$bench"
done
wine_benches=()
for bench in "$WIN_BUILD"/bench/*.exe; do
  case "$(basename "$bench")" in *${1:-}*) wine_benches+=("$bench") ;; esac
done
if [ ${#wine_benches[@]} -ne 0 ]; then
  wineserver -k 2>/dev/null || true  # the prefix's own server, as the Wine test run does
  bash "$here/wine-prefix.sh"
  for bench in "${wine_benches[@]}"; do
    echo "== $(basename "$bench") (Wine)"
    "$here/wine-run.sh" "$bench"
  done
  wineserver -k 2>/dev/null || true
fi
