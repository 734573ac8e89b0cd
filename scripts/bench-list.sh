#!/usr/bin/env bash
# Prints the benchmark executables of a configured build tree, one a line: those its bench/benchmarks.txt
# lists (written by CMake from the project_benchmark and project_win_benchmark targets) whose names contain
# FILTER, all of them without one. Usage: bench-list.sh BUILD_TREE [FILTER]
set -euo pipefail
list=$1/bench/benchmarks.txt
filter=${2:-}
if [ ! -f "$list" ]; then
  echo "bench-list: $list is missing (configure the tree first)" >&2
  exit 1
fi
while IFS= read -r bench; do
  [ -n "$bench" ] || continue
  case "$(basename "$bench")" in *"$filter"*) echo "$bench" ;; esac
done <"$list"
