// Test double for the trace sink: records every trace and installs itself for its own lifetime.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/library/log/lib_log.h"

namespace runtime_testing {

struct TraceRecord {
  uint32_t type;
  std::string text;
  int32_t mode;
};

// Installed while it lives; the previous sink comes back at destruction. Threads: traces may arrive from
// any thread; Records() takes a copy.
class RecordingLibLogSink : public runtime_library::ns_log::ILibLogSink {
 public:
  RecordingLibLogSink() : previous_(runtime_library::ns_log::SetLibLogSink(this)) {}
  ~RecordingLibLogSink() { runtime_library::ns_log::SetLibLogSink(previous_); }
  RecordingLibLogSink(const RecordingLibLogSink&) = delete;
  RecordingLibLogSink& operator=(const RecordingLibLogSink&) = delete;

  int32_t Write(const char* text, uint32_t type, int32_t mode) override {
    std::lock_guard<std::mutex> lock(mu_);
    records_.push_back(TraceRecord{type, text, mode});
    return 1;
  }
  std::vector<TraceRecord> Records() const {
    std::lock_guard<std::mutex> lock(mu_);
    return records_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    records_.clear();
  }

 private:
  runtime_library::ns_log::ILibLogSink* previous_;
  mutable std::mutex mu_;
  std::vector<TraceRecord> records_;
};

}  // namespace runtime_testing
