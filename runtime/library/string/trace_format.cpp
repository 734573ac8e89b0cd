// The printf forms of the traces.
#include "runtime/library/string/trace_format.h"

#include <cstdarg>
#include <string>

#include "runtime/library/log/lib_log.h"

namespace runtime_library {
namespace ns_string {

namespace {

// Formatting may run out of memory; a trace still never throws.
int32_t WriteFormatted(int32_t (*write)(const std::string&), const char* format, va_list args) noexcept {
  try {
    return write(BoundedFormatV(kTraceFormatBuffer, format, args));
  } catch (...) {
    return 0;
  }
}

}  // namespace

int32_t LibLogErrorF(const char* format, ...) noexcept {
  if (format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  const int32_t result = WriteFormatted(&ns_log::LibLogError, format, args);
  va_end(args);
  return result;
}

int32_t LibLogDebugF(const char* format, ...) noexcept {
  if (format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  const int32_t result = WriteFormatted(&ns_log::LibLogDebug, format, args);
  va_end(args);
  return result;
}

}  // namespace ns_string
}  // namespace runtime_library
