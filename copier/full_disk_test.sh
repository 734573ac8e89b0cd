#!/usr/bin/env bash
# Runs the full-disk case of quarncopy_test on a 2 MB tmpfs. Needs root (mount); exits 77 (skipped) where
# no such file system can be made.
set -u
test_binary=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir=$(mktemp -d)
trap 'umount "$dir" 2>/dev/null; rmdir "$dir"' EXIT
if ! mount -t tmpfs -o size=2m tmpfs "$dir" 2>/dev/null; then
  echo "no tmpfs can be mounted here: skipped"
  exit 77
fi
# Wine reaches the host's root through drive Z:.
QUARN_FULL_DISK_DIR="Z:${dir//\//\\}" bash "$here/../scripts/run-gtest-wine.sh" "$test_binary" --gtest_filter='QuarncopyFullDisk.*'
