#!/usr/bin/env bash
# scripts/bench-list.sh, from which bench.sh takes what it runs, names exactly this tree's benchmarks: one
# executable file for each ctest entry labelled bench, and nothing else (no folder, no other program); a
# filter keeps only the names that contain it. Usage: bench_list_test.sh CTEST BUILD_DIR
set -u
ctest=$1 build=$2
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../scripts" && pwd)
expected=$(cd "$build" && "$ctest" -N -L '^bench$' | sed -n 's/^ *Test *#[0-9]*: //p' | sort)
if [ -z "$expected" ]; then
  echo "no ctest entry of $build is labelled bench"
  exit 1
fi
listed=$(bash "$scripts/bench-list.sh" "$build") || exit 1
wrong=0
names=""
while IFS= read -r file; do
  [ -n "$file" ] || continue
  if [ ! -f "$file" ] || [ ! -x "$file" ]; then
    echo "listed, but not an executable file: $file"
    wrong=1
  fi
  names+="$(basename "$file" .exe)"$'\n'
done <<<"$listed"
names=$(sed '/^$/d' <<<"$names" | sort)
if [ "$names" != "$expected" ]; then
  printf 'bench-list names:\n%s\nthe entries labelled bench are:\n%s\n' "$names" "$expected"
  wrong=1
fi
first=$(head -n 1 <<<"$expected")
filtered=$(bash "$scripts/bench-list.sh" "$build" "$first") || exit 1
if [ "$(basename "$(head -n 1 <<<"$filtered")" .exe)" != "$first" ] || grep -v -- "$first" <<<"$filtered" | grep -q .; then
  printf 'the filter %s gave:\n%s\n' "$first" "$filtered"
  wrong=1
fi
if [ -n "$(bash "$scripts/bench-list.sh" "$build" "no-such-benchmark")" ]; then
  echo "a filter that matches no name still listed something"
  wrong=1
fi
[ "$wrong" -eq 0 ] && echo "bench-list names the $(wc -l <<<"$expected") benchmarks of $build, and only them"
exit "$wrong"
