#!/usr/bin/env bash
# Runs one GoogleTest program under Wine for ctest, judged as run-gtest.sh judges every test program.
# Usage: run-gtest-wine.sh [--allow-skip] PROGRAM [ARGS...]
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exec bash "$here/run-gtest.sh" --wine "$@"
