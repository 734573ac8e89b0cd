// Test helper: runs one step on another thread and, on request, a second step there (a lock taken on a
// thread must be released on that thread). Every wait is bounded.
#pragma once

#include <functional>
#include <thread>

#include "common/windows_lean.h"

namespace runtime_testing {

class OnOtherThread {
 public:
  // Runs `first` there and returns once it is done (or after 5 s).
  OnOtherThread(std::function<int()> first, std::function<void()> second)
      : done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), go_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this, first, second] {
      result_ = first();
      SetEvent(done_);
      WaitForSingleObject(go_, 10000);
      if (second) second();
    });
    WaitForSingleObject(done_, 5000);
  }
  ~OnOtherThread() { Finish(); }
  OnOtherThread(const OnOtherThread&) = delete;
  OnOtherThread& operator=(const OnOtherThread&) = delete;

  int result() const { return result_; }
  // Runs the second step there and waits for the thread.
  void Finish() {
    if (!thread_.joinable()) return;
    SetEvent(go_);
    thread_.join();
    CloseHandle(done_);
    CloseHandle(go_);
  }

 private:
  HANDLE done_;
  HANDLE go_;
  int result_ = -1;
  std::thread thread_;
};

// True when another thread can enter the section now (it leaves it at once).
inline bool FreeForOthers(CRITICAL_SECTION* section) {
  bool entered = false;
  std::thread([&] {
    entered = TryEnterCriticalSection(section) != FALSE;
    if (entered) LeaveCriticalSection(section);
  }).join();
  return entered;
}

}  // namespace runtime_testing
