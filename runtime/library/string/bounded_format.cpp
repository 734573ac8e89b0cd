// Bounded formatting shared by the exception texts, the trace functions and the log records.
#include "runtime/library/string/bounded_format.h"

#include <cstdio>
#include <vector>

namespace runtime_library {
namespace ns_string {

std::string BoundedFormatV(size_t buffer_size, const char* format, va_list args) {
  if (format == nullptr || buffer_size == 0) return std::string();
  // Large buffers come from the heap so that deep call chains keep their stack.
  char small[1024];
  std::vector<char> large;
  char* buffer = small;
  if (buffer_size > sizeof(small)) {
    large.resize(buffer_size);
    buffer = large.data();
  }
  const int written = std::vsnprintf(buffer, buffer_size, format, args);
  if (written < 0) return std::string();
  buffer[buffer_size - 1] = '\0';
  const size_t length = static_cast<size_t>(written) < buffer_size ? static_cast<size_t>(written) : buffer_size - 1;
  return std::string(buffer, length);
}

std::string BoundedFormat(size_t buffer_size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = BoundedFormatV(buffer_size, format, args);
  va_end(args);
  return text;
}

}  // namespace ns_string
}  // namespace runtime_library
