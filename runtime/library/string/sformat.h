// The library's printf-style formatting of short texts, and its byte dump.
#pragma once

#include <string>

#include "runtime/library/string/bounded_format.h"

namespace runtime_library {
namespace ns_string {

constexpr size_t kSFormatBuffer = 1024;

// Formats into a 1,024-byte buffer: a longer result is cut to its first 1,023 bytes. A null format gives "".
std::string SFormat(const char* format, ...) RUNTIME_PRINTF_FORMAT(1, 2);

// Each byte of data[0, length) in turn: mode 0 two lower-case hexadecimal digits, mode 1 at least two
// decimal digits, mode 2 at least two octal digits, mode 3 the byte itself (a NUL byte adds nothing); any
// other mode, a null pointer or a length of 0 or less gives "".
std::string BinToHex(const unsigned char* data, int length, int mode);

}  // namespace ns_string
}  // namespace runtime_library
