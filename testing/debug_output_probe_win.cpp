// A windowless program for the capture's own test: writes known bytes to the debugger output, then exits 7.
#include "common/windows_lean.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  OutputDebugStringA("probe: 拷贝");
  const char high[] = {'\x80', '\xfe', '\xff', 'A', '\0'};
  OutputDebugStringA(high);
  OutputDebugStringA("");
  return 7;
}
