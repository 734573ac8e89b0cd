// A stand-in for the voice SDK's updater: notes each run in "updater.log" in its working directory and, when
// "pipFactory.install" lies there, puts it in place as "pipFactory.dll".
#include <cstdio>

#include "common/windows_lean.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (FILE* log = std::fopen("updater.log", "ab")) {
    std::fputs("run\n", log);
    std::fclose(log);
  }
  if (GetFileAttributesA("pipFactory.install") != INVALID_FILE_ATTRIBUTES) {
    CopyFileA("pipFactory.install", "pipFactory.dll", FALSE);
  }
  return 0;
}
