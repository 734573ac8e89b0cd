// A second process on the WinInet cookie store, for the tracking tests: reads the cookies of an address over
// and over for a while, so that the test's own writes meet a store that another process is reading.
// Usage: cookie_store_reader.exe <address> <milliseconds> <name of the event it sets once it reads>
#include <cstdlib>

#include "common/windows_lean.h"
#include <shellapi.h>
#include <wininet.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count < 4) return 2;
  const DWORD duration = static_cast<DWORD>(_wtoi(args[2]));
  const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, args[3]);
  char buffer[8192];
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < duration) {
    DWORD size = sizeof buffer;
    InternetGetCookieW(args[1], nullptr, reinterpret_cast<LPWSTR>(buffer), &size);
    if (ready) SetEvent(ready);
  }
  if (ready) CloseHandle(ready);
  LocalFree(args);
  return 0;
}
