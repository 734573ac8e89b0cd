#!/usr/bin/env bash
# Makes the build tree's Wine prefix once (wineboot pays its start-up here, not in the first test), and
# turns off Wine's crash dialog, which would otherwise wait under the virtual display for a click.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/env.sh"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  echo "creating the Wine prefix $WINEPREFIX"
  env LC_ALL=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
fi
if [ ! -f "$WINEPREFIX/.no-crash-dialog" ]; then
  env LC_ALL=zh_CN.UTF-8 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    >/dev/null 2>&1 && touch "$WINEPREFIX/.no-crash-dialog"
fi
# Without a window manager, hiding or destroying a window that Wine lets the manager handle waits 2 s for an answer
# that never comes; unmanaged windows go at once.
if [ ! -f "$WINEPREFIX/.unmanaged-windows" ]; then
  env LC_ALL=zh_CN.UTF-8 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    >/dev/null 2>&1 && touch "$WINEPREFIX/.unmanaged-windows"
fi
# Let the prefix's own server end, so the next one starts under the caller's display.
wineserver -w
