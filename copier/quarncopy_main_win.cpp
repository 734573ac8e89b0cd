// quarncopy: moves "quarn.dat.update" into place as "quarn.dat" in the working directory and tells the
// starter how it went on the debugger output. Windowless; takes no arguments; always exits 0 (the starter
// reads the text, not the exit code).
#include "common/windows_lean.h"
#include "copier/update_copy_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (quarncopy::CopyUpdateOver("quarn.dat.update", "quarn.dat")) {
    OutputDebugStringA("quarn.dat.update拷贝文件成功");
  } else {
    OutputDebugStringA("quarn.dat.update拷贝文件失败");
  }
  return 0;
}
