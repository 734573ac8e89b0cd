// Byte-wise encoders; character classes are ASCII only, whatever the locale, so GBK bytes never count as
// letters or blanks.
#include "login/encoding/url_encode.h"

namespace Veldra {
namespace {

// Holds three encoders that walk a string byte by byte and differ in which bytes they keep, turn
// into "+" or escape. They share the character tests and HexDigit(), which writes the two digits
// of an escape. Each builds a new string with three characters reserved per input byte, the most
// an escape takes, so appending does not have to reallocate.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsUnreserved(unsigned char c) { return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// The mask lets a caller pass a whole byte for its low digit: 0xD6 >> 4 gives 'D' and 0xD6 itself
// gives '6'.
char HexDigit(uint32_t value) {
  value &= 0x0F;
  return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

std::string UrlEncode(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (IsAsciiAlnum(c)) {
      out += ch;
    } else if (IsAsciiSpace(c)) {
      out += '+';
    } else {
      out += '%';
      out += HexDigit(c >> 4);
      out += HexDigit(c);
    }
  }
  return out;
}

std::string UrlEncodeOAuth(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (IsAsciiSpace(c)) {
      out += '+';
    } else if (c == ':') {
      out += "%3A";
    } else if (c == '/') {
      out += "%2F";
    } else {
      // The percent sign is copied too, so text that is already escaped is not escaped twice:
      // "%20" stays "%20".
      out += ch;
    }
  }
  return out;
}

std::string PercentEncodeOAuth(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += HexDigit(c >> 4);
      out += HexDigit(c);
    }
  }
  return out;
}

}  // namespace Veldra
