// The SDK's log seam.
#include "sdk/log/sdk_log.h"

#include <atomic>
#include <cstdarg>
#include <string>

namespace sdk_log {
namespace {

std::atomic<ISdkLogSink*> g_sink{nullptr};

// Formats the record and hands it to the sink: a line of `file`, or a typed record when `file` is null. A
// record that cannot be built (no memory) is dropped: logging never fails its caller.
void Deliver(const char* file, const char* format, va_list args) {
  ISdkLogSink* sink = g_sink.load();
  if (sink == nullptr || format == nullptr) return;
  try {
    const std::string text = runtime_library::ns_string::BoundedFormatV(kRecordArea, format, args);
    if (file == nullptr) {
      sink->WriteTyped(kTypeConsoleAndDebug, kModeQueueWhenAsync, text.c_str());
    } else {
      sink->WriteFile(file, kPathFlagNamedFile, kModeQueueWhenAsync, text.c_str());
    }
  } catch (...) {
  }
}

}  // namespace

ISdkLogSink* SetSdkLogSink(ISdkLogSink* sink) { return g_sink.exchange(sink); }
bool ReplaceSdkLogSink(ISdkLogSink* expected, ISdkLogSink* sink) {
  return g_sink.compare_exchange_strong(expected, sink);
}
ISdkLogSink* GetSdkLogSink() { return g_sink.load(); }

void WriteRecordF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Deliver(nullptr, format, args);
  va_end(args);
}

void WriteFileF(const char* file, const char* format, ...) {
  if (file == nullptr) return;
  va_list args;
  va_start(args, format);
  Deliver(file, format, args);
  va_end(args);
}

}  // namespace sdk_log
