// Grouped waits for ending threads.
#include "runtime/core/thread/thread_collect_win.h"

#include <algorithm>

namespace runtime_core {
namespace thread {

AllEndedWait WaitForAllEnded(const std::vector<HANDLE>& handles, DWORD timeout_ms) {
  AllEndedWait result;
  const DWORD start = GetTickCount();
  for (size_t first = 0; first < handles.size(); first += MAXIMUM_WAIT_OBJECTS) {
    const DWORD count = static_cast<DWORD>(std::min<size_t>(handles.size() - first, MAXIMUM_WAIT_OBJECTS));
    const DWORD elapsed = GetTickCount() - start;
    const DWORD left = elapsed < timeout_ms ? timeout_ms - elapsed : 0;
    const DWORD code = WaitForMultipleObjects(count, &handles[first], TRUE, left);
    if (code == WAIT_FAILED) {
      result.bFailed = true;
      result.dwCode = code;
      result.dwLastError = GetLastError();
      return result;
    }
    if (code == WAIT_TIMEOUT) {
      result.dwCode = code;
      return result;
    }
  }
  result.bAllEnded = true;
  return result;
}

bool WaitEachEndedDispatching(std::vector<HANDLE>& handles, DWORD timeout_ms) {
  while (!handles.empty()) {
    const DWORD count = static_cast<DWORD>(std::min<size_t>(handles.size(), MAXIMUM_WAIT_OBJECTS - 1));
    const DWORD code = MsgWaitForMultipleObjects(count, handles.data(), FALSE, timeout_ms, QS_SENDMESSAGE);
    if (code < WAIT_OBJECT_0 + count) {
      handles.erase(handles.begin() + (code - WAIT_OBJECT_0));
    } else if (code == WAIT_OBJECT_0 + count) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          PostQuitMessage(1);
          return false;
        }
        DispatchMessageA(&msg);
      }
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace thread
}  // namespace runtime_core
