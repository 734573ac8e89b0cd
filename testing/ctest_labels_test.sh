#!/usr/bin/env bash
# Every ctest entry of a build tree carries its configuration's label, so that a run by label (the Wine suite
# is `ctest -L cross`) leaves none out. Usage: ctest_labels_test.sh CTEST BUILD_DIR LABEL
set -u
ctest=$1 build=$2 label=$3
all=$(cd "$build" && "$ctest" -N | sed -n 's/^Total Tests: //p')
unlabelled=$(cd "$build" && "$ctest" -N -LE "^${label}\$")
count=$(sed -n 's/^Total Tests: //p' <<<"$unlabelled")
if [ -z "$all" ] || [ "$all" -eq 0 ]; then
  echo "no ctest entries found in $build"
  exit 1
fi
if [ "$count" != 0 ]; then
  echo "$count of $all ctest entries lack the label $label:"
  grep -E '^ *Test +#' <<<"$unlabelled"
  exit 1
fi
echo "all $all ctest entries carry the label $label"
