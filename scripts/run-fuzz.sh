#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time from its seed corpus. New inputs go to a scratch folder, so
# the committed corpus is never changed. Usage: run-fuzz.sh TARGET SECONDS [SEED_CORPUS]
set -euo pipefail
target=$1 seconds=$2 seeds=${3:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$scratch")
[ -n "$seeds" ] && [ -d "$seeds" ] && args+=("$seeds")
cd "$scratch"
"$target" "${args[@]}"
