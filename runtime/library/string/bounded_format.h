// printf-style formatting into a fixed-size buffer, as the library formats every message and trace: a
// longer result is cut to the buffer size less one byte, and the text is always terminated.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#if defined(__MINGW32__) && !defined(__clang__)
#define RUNTIME_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(gnu_printf, format_index, first_arg)))
#else
#define RUNTIME_PRINTF_FORMAT(format_index, first_arg) __attribute__((format(printf, format_index, first_arg)))
#endif

namespace runtime_library {
namespace ns_string {

// At most buffer_size - 1 bytes of the formatted text (buffer_size 0 gives ""). A null format gives "".
std::string BoundedFormatV(size_t buffer_size, const char* format, va_list args)
    RUNTIME_PRINTF_FORMAT(2, 0);
std::string BoundedFormat(size_t buffer_size, const char* format, ...) RUNTIME_PRINTF_FORMAT(2, 3);

}  // namespace ns_string
}  // namespace runtime_library
