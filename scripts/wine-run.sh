#!/usr/bin/env bash
# Runs one Windows program under Wine in the project's prefix at ANSI code page 936.
# Used by ctest as the cross build's emulator; the prefix must exist (test.sh makes it).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/env.sh"
# LC_ALL (not LANG) is what makes Wine choose code page 936; set it for Wine only.
exec env LC_ALL=zh_CN.UTF-8 wine "$@"
