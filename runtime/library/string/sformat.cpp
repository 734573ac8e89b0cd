// SFormat and BinToHex.
#include "runtime/library/string/sformat.h"

#include <cstdarg>
#include <cstdio>

namespace runtime_library {
namespace ns_string {

std::string SFormat(const char* format, ...) {
  if (format == nullptr) return std::string();
  va_list args;
  va_start(args, format);
  std::string text = BoundedFormatV(kSFormatBuffer, format, args);
  va_end(args);
  return text;
}

std::string BinToHex(const unsigned char* data, int length, int mode) {
  if (data == nullptr || length <= 0) return std::string();
  // The per-byte format is built the library's way: "%0" + width 2 + the conversion letter, or "%c".
  const char* letter = nullptr;
  switch (mode) {
    case 0: letter = "x"; break;
    case 1: letter = "d"; break;
    case 2: letter = "o"; break;
    case 3: break;
    default: return std::string();
  }
  char format[16];
  if (letter) {
    std::snprintf(format, sizeof(format), "%s%d%s", "%0", 2, letter);
  } else {
    std::snprintf(format, sizeof(format), "%%%s", "c");
  }
  std::string text;
  text.reserve(static_cast<size_t>(length) * 2);
  for (int i = 0; i < length; ++i) {
    char piece[8];
    std::snprintf(piece, sizeof(piece), format, data[i]);
    text += piece;  // up to its NUL: a NUL byte in mode 3 adds nothing
  }
  return text;
}

}  // namespace ns_string
}  // namespace runtime_library
