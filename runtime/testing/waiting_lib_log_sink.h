// Test double for the trace sink that a test can wait on: records as RecordingLibLogSink does, wakes
// waiters on every record, and can run a hook on the tracing thread (for instance to release a thread
// that a teardown is about to collect).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

#include "runtime/testing/recording_lib_log_sink.h"

namespace runtime_testing {

// Threads: records arrive from any thread; the hook runs on the tracing thread, outside the sink's lock.
// Install it before starting any thread that traces.
class WaitingLibLogSink : public RecordingLibLogSink {
 public:
  int32_t Write(const char* text, uint32_t type, int32_t mode) override {
    const int32_t result = RecordingLibLogSink::Write(text, type, mode);
    std::function<void(const std::string&)> hook;
    {
      // Taken after the record is in, so a waiter has either seen it or is waiting already.
      std::lock_guard<std::mutex> lock(mu_);
      hook = hook_;
    }
    if (hook) hook(text);
    changed_.notify_all();
    return result;
  }

  // Records whose text contains `part`.
  size_t Count(const std::string& part) const {
    size_t count = 0;
    for (const TraceRecord& record : Records()) {
      if (record.text.find(part) != std::string::npos) ++count;
    }
    return count;
  }
  // True once at least `count` records contain `part`, false after `timeout_ms`.
  bool WaitForCount(const std::string& part, size_t count, int timeout_ms) {
    std::unique_lock<std::mutex> lock(mu_);
    // Count takes the records' own lock, never held while a writer takes mu_.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return Count(part) >= count; });
  }
  void SetHook(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(mu_);
    hook_ = std::move(hook);
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  std::function<void(const std::string&)> hook_;
};

}  // namespace runtime_testing
