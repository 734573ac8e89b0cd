// The host's notification function for tests: one process-wide recorder (the function has no context
// argument) that keeps every call's kind and text and can run an action inside the call, on the SDK's poll
// thread, as a host that frees its client there does.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sdk_testing {

struct Notification {
  int kind = 0;
  std::string text;
};

// Threads: the function runs on poll threads; the rest on the test's thread.
class NotifyRecorder {
 public:
  static NotifyRecorder& Instance() {
    static NotifyRecorder recorder;
    return recorder;
  }
  // The function to hand to initZRWQSDK / initZRWQSDKEx.
  static void __cdecl Function(int kind, const char* text) { Instance().Record(kind, text); }

  // Forgets what was recorded and the action.
  void Reset() {
    std::lock_guard<std::mutex> lock(mu_);
    calls_.clear();
    action_ = nullptr;
  }
  // Runs `action` inside every later call (after recording it), outside the recorder's lock.
  void SetAction(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(mu_);
    action_ = std::move(action);
  }
  std::vector<Notification> Calls() const {
    std::lock_guard<std::mutex> lock(mu_);
    return calls_;
  }
  // True once at least `count` calls came, false after `timeout_ms`.
  bool WaitForCalls(size_t count, uint32_t timeout_ms) const {
    std::unique_lock<std::mutex> lock(mu_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return calls_.size() >= count; });
  }

 private:
  void Record(int kind, const char* text) {
    std::function<void()> action;
    {
      std::lock_guard<std::mutex> lock(mu_);
      calls_.push_back(Notification{kind, text != nullptr ? text : "(null)"});
      action = action_;
    }
    if (action) action();
    changed_.notify_all();
  }

  mutable std::mutex mu_;
  mutable std::condition_variable changed_;
  std::vector<Notification> calls_;  // guarded by mu_
  std::function<void()> action_;     // guarded by mu_
};

}  // namespace sdk_testing
