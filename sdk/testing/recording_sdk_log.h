// Test double for the SDK's log seam: records every typed record and named-file line, in order. It installs
// itself for its own lifetime and puts the previous sink back at destruction.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/log/sdk_log.h"

namespace sdk_testing {

struct SdkLogRecord {
  bool typed = false;  // a typed record; otherwise a named-file line
  uint32_t type = 0;
  int32_t mode = 0;
  std::string file;  // named-file lines
  int32_t path_flag = 0;
  std::string text;
};

// Threads: written from any thread; read from the test's thread.
class RecordingSdkLog : public sdk_log::ISdkLogSink {
 public:
  RecordingSdkLog() : previous_(sdk_log::SetSdkLogSink(this)) {}
  ~RecordingSdkLog() { sdk_log::SetSdkLogSink(previous_); }
  RecordingSdkLog(const RecordingSdkLog&) = delete;
  RecordingSdkLog& operator=(const RecordingSdkLog&) = delete;

  void WriteTyped(uint32_t type, int32_t mode, const char* text) override {
    SdkLogRecord r;
    r.typed = true;
    r.type = type;
    r.mode = mode;
    r.text = text;
    Add(r);
  }
  void WriteFile(const char* file, int32_t pathFlag, int32_t mode, const char* text) override {
    SdkLogRecord r;
    r.file = file;
    r.path_flag = pathFlag;
    r.mode = mode;
    r.text = text;
    Add(r);
  }

  std::vector<SdkLogRecord> Records() const {
    std::lock_guard<std::mutex> lock(mu_);
    return records_;
  }
  // The texts of the lines of the named file `file`, in order.
  std::vector<std::string> Lines(const std::string& file) const {
    std::vector<std::string> lines;
    for (const SdkLogRecord& r : Records()) {
      if (!r.typed && r.file == file) lines.push_back(r.text);
    }
    return lines;
  }
  // True once `count` records satisfy `match` (called under the recorder's lock), false after `timeout_ms`.
  bool WaitFor(const std::function<bool(const SdkLogRecord&)>& match, size_t count, uint32_t timeout_ms) const {
    std::unique_lock<std::mutex> lock(mu_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
      size_t found = 0;
      for (const SdkLogRecord& r : records_) found += match(r) ? 1 : 0;
      return found >= count;
    });
  }
  // True once the named file `file` has `count` lines, false after `timeout_ms`.
  bool WaitForLines(const std::string& file, size_t count, uint32_t timeout_ms) const {
    return WaitFor([&](const SdkLogRecord& r) { return !r.typed && r.file == file; }, count, timeout_ms);
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    records_.clear();
  }

 private:
  void Add(const SdkLogRecord& r) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      records_.push_back(r);
    }
    changed_.notify_all();
  }

  mutable std::mutex mu_;
  mutable std::condition_variable changed_;
  std::vector<SdkLogRecord> records_;  // guarded by mu_
  sdk_log::ISdkLogSink* previous_;
};

}  // namespace sdk_testing
