// The SDK's log seam.
#include "sdk/log/sdk_log.h"

#include <atomic>
#include <cstdarg>
#include <string>

namespace sdk_log {
namespace {

std::atomic<ISdkLogSink*> g_sink{nullptr};

// False when the record cannot be built (no memory): it is dropped, logging never fails its caller.
bool Format(std::string* text, const char* format, va_list args) {
  try {
    *text = runtime_library::ns_string::BoundedFormatV(kRecordArea, format, args);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

ISdkLogSink* SetSdkLogSink(ISdkLogSink* sink) { return g_sink.exchange(sink); }
ISdkLogSink* GetSdkLogSink() { return g_sink.load(); }

void WriteRecordF(const char* format, ...) {
  ISdkLogSink* sink = g_sink.load();
  if (sink == nullptr || format == nullptr) return;
  std::string text;
  va_list args;
  va_start(args, format);
  const bool built = Format(&text, format, args);
  va_end(args);
  if (!built) return;
  try {
    sink->WriteTyped(kTypeConsoleAndDebug, kModeQueueWhenAsync, text.c_str());
  } catch (...) {
  }
}

void WriteFileF(const char* file, const char* format, ...) {
  ISdkLogSink* sink = g_sink.load();
  if (sink == nullptr || file == nullptr || format == nullptr) return;
  std::string text;
  va_list args;
  va_start(args, format);
  const bool built = Format(&text, format, args);
  va_end(args);
  if (!built) return;
  try {
    sink->WriteFile(file, kPathFlagNamedFile, kModeQueueWhenAsync, text.c_str());
  } catch (...) {
  }
}

}  // namespace sdk_log
