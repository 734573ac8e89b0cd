// Test helper: runs one call on a thread of its own (a push that may block) and lets the test wait for its
// end with a limit.
#pragma once

#include <functional>
#include <thread>

#include "common/windows_lean.h"

namespace runtime_testing {

class BackgroundCall {
 public:
  explicit BackgroundCall(std::function<void()> call) : done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this, call] {
      call();
      SetEvent(done_);
    });
  }
  // Waits up to 10 s; a call still running then is left behind (its test has failed already).
  ~BackgroundCall() {
    if (WaitForSingleObject(done_, 10000) == WAIT_OBJECT_0) {
      thread_.join();
      CloseHandle(done_);
    } else {
      thread_.detach();
    }
  }
  BackgroundCall(const BackgroundCall&) = delete;
  BackgroundCall& operator=(const BackgroundCall&) = delete;

  bool WaitDone(DWORD timeout_ms) { return WaitForSingleObject(done_, timeout_ms) == WAIT_OBJECT_0; }

 private:
  HANDLE done_;
  std::thread thread_;
};

}  // namespace runtime_testing
