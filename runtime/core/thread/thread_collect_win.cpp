// Grouped waits for ending threads.
#include "runtime/core/thread/thread_collect_win.h"

#include <algorithm>

namespace runtime_core {
namespace thread {
namespace {

// The end of a wait that started at `start` with `limit` ms, shortened to the grace once every procedure has
// returned. A wait slice is short only while that can still happen.
class WaitBudget {
 public:
  WaitBudget(DWORD limit, const AllReturnedCheck& returned)
      : start_(GetTickCount()), limit_(limit), returned_(returned) {}

  DWORD Elapsed() const { return GetTickCount() - start_; }
  DWORD Left() const {
    const DWORD elapsed = Elapsed();
    return elapsed < limit_ ? limit_ - elapsed : 0;
  }
  DWORD Slice() const { return (returned_ && !grace_) ? std::min(Left(), kReturnPollMs) : Left(); }
  // After a slice timed out: false when the budget is spent; otherwise looks at the procedures once more.
  bool GoOn() {
    if (Left() == 0) return false;
    if (!grace_ && returned_ && returned_()) {
      grace_ = true;
      limit_ = std::min(limit_, Elapsed() + kExitGraceMs);
    }
    return Left() > 0;
  }
  // A thread ended: a wait without any end starts counting again (the grace, once begun, stays).
  void Restart() {
    if (grace_) {
      const DWORD left = Left();
      start_ = GetTickCount();
      limit_ = left;
    } else {
      start_ = GetTickCount();
    }
  }

 private:
  DWORD start_;
  DWORD limit_;
  const AllReturnedCheck& returned_;
  bool grace_ = false;
};

}  // namespace

AllEndedWait WaitForAllEnded(const std::vector<HANDLE>& handles, DWORD timeout_ms, const AllReturnedCheck& returned) {
  AllEndedWait result;
  WaitBudget budget(timeout_ms, returned);
  for (size_t first = 0; first < handles.size();) {
    const DWORD count = static_cast<DWORD>(std::min<size_t>(handles.size() - first, MAXIMUM_WAIT_OBJECTS));
    const DWORD code = WaitForMultipleObjects(count, &handles[first], TRUE, budget.Slice());
    if (code == WAIT_FAILED) {
      result.bFailed = true;
      result.dwCode = code;
      result.dwLastError = GetLastError();
      return result;
    }
    if (code == WAIT_TIMEOUT) {
      if (!budget.GoOn()) {
        result.dwCode = code;
        return result;
      }
      continue;
    }
    first += count;
  }
  result.bAllEnded = true;
  return result;
}

bool WaitEachEndedDispatching(std::vector<HANDLE>& handles, DWORD timeout_ms, const AllReturnedCheck& returned) {
  WaitBudget budget(timeout_ms, returned);
  while (!handles.empty()) {
    const DWORD count = static_cast<DWORD>(std::min<size_t>(handles.size(), MAXIMUM_WAIT_OBJECTS - 1));
    const DWORD code = MsgWaitForMultipleObjects(count, handles.data(), FALSE, budget.Slice(), QS_SENDMESSAGE);
    if (code < WAIT_OBJECT_0 + count) {
      handles.erase(handles.begin() + (code - WAIT_OBJECT_0));
      budget.Restart();
    } else if (code == WAIT_OBJECT_0 + count) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          PostQuitMessage(1);
          return false;
        }
        DispatchMessageA(&msg);
      }
    } else if (code != WAIT_TIMEOUT || !budget.GoOn()) {
      return false;
    }
  }
  return true;
}

bool WaitForTerminated(const std::vector<HANDLE>& handles, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  bool all = true;
  for (const HANDLE handle : handles) {
    const DWORD elapsed = GetTickCount() - start;
    const DWORD left = elapsed < timeout_ms ? timeout_ms - elapsed : 0;
    if (WaitForSingleObject(handle, left) != WAIT_OBJECT_0) all = false;
  }
  return all;
}

}  // namespace thread
}  // namespace runtime_core
