#!/usr/bin/env bash
# Makes the build tree's Wine prefix once (wineboot pays its start-up here, not in the first test).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/env.sh"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  echo "creating the Wine prefix $WINEPREFIX"
  env LC_ALL=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
fi
# Let the prefix's own server end, so the next one starts under the caller's display.
wineserver -w
