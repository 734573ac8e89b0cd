// The printf forms of the error and debug traces.
#pragma once

#include <cstdint>

#include "runtime/library/string/bounded_format.h"

namespace runtime_library {
namespace ns_string {

// Formats into a 10,240-byte buffer (a longer text is cut to 10,239 bytes) and writes it as an error
// (0x101) or debug (0x201) record at once. A null format writes nothing and returns 0; nothing is thrown.
int32_t LibLogErrorF(const char* format, ...) noexcept RUNTIME_PRINTF_FORMAT(1, 2);
int32_t LibLogDebugF(const char* format, ...) noexcept RUNTIME_PRINTF_FORMAT(1, 2);

constexpr size_t kTraceFormatBuffer = 10240;

}  // namespace ns_string
}  // namespace runtime_library
