// The escaping of address texts.
#include "sdk/client/url_escape.h"

#include <cstring>

namespace page_address {
namespace {

// Escapes a text byte by byte into a string of limited length, and offers the same for a caller's
// buffer. UrlEscape lets EscapeForAddress do the work with one byte less than the capacity, so the
// terminator has its place, and copies only a complete result.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// The C locale's white space.
bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool EscapeForAddress(const char* text, size_t maxLength, std::string* escaped) {
  static const char kDigits[] = "0123456789ABCDEF";
  escaped->clear();
  if (text == nullptr) return true;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // Counted before anything is written, so a three-character escape is never cut in half at the
    // limit.
    const size_t need = IsAsciiAlnum(c) || IsWhiteSpace(c) ? 1 : 3;
    if (escaped->size() + need > maxLength) {
      escaped->clear();
      return false;
    }
    if (IsAsciiAlnum(c)) {
      escaped->push_back(static_cast<char>(c));
    } else if (IsWhiteSpace(c)) {
      escaped->push_back('+');
    } else {
      escaped->push_back('%');
      escaped->push_back(kDigits[c >> 4]);
      escaped->push_back(kDigits[c & 0x0F]);
    }
  }
  return true;
}

uint32_t UrlEscape(const char* text, char* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  std::string escaped;
  // "a&b" becomes the five characters "a%26b", so it needs a capacity of 6.
  if (!EscapeForAddress(text, capacity - 1, &escaped)) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, escaped.c_str(), escaped.size() + 1);
  return static_cast<uint32_t>(escaped.size());
}

}  // namespace page_address
