#!/usr/bin/env bash
# Runs every benchmark of the native build for real (the test command only runs them briefly).
# Usage: bench.sh [benchmark-name-filter]; builds first.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/env.sh"
bash "$here/setup.sh"
. "$here/configure.sh"
configure_native
cmake --build "$NATIVE_BUILD" -j"$JOBS"
shopt -s nullglob
for bench in "$NATIVE_BUILD"/bench/*; do
  [ -x "$bench" ] || continue
  case "$(basename "$bench")" in *${1:-}*) ;; *) continue ;; esac
  echo "== $(basename "$bench")"
  "$bench"
done
