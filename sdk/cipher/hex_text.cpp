// Hexadecimal text of the cipher's bytes.
#include "sdk/cipher/hex_text.h"

#include <cstdio>
#include <cstring>

// Converts bytes to lower-case hex text, high digit first, and back from digits of either case.
// Null or empty input gives an empty text one way and a count of 0 the other.
std::string BytesToHexText(const uint8_t* bytes, int32_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  if (bytes == nullptr || count <= 0) return text;
  text.resize(static_cast<size_t>(count) * 2);
  for (int32_t i = 0; i < count; ++i) {
    text[2 * static_cast<size_t>(i)] = kDigits[bytes[i] >> 4];
    text[2 * static_cast<size_t>(i) + 1] = kDigits[bytes[i] & 0xF];
  }
  return text;
}

int32_t HexTextToBytes(uint8_t* out, size_t capacity, const char* text) {
  if (text == nullptr) return 0;
  const size_t length = std::strlen(text);
  if (length == 0 || length % 2 != 0) return 0;
  const size_t count = length / 2;
  // The whole size is checked before the first write, so a text that does not fit leaves `out`
  // untouched.
  if (count > capacity || out == nullptr || count > static_cast<size_t>(INT32_MAX)) return 0;
  for (size_t i = 0; i < count; ++i) out[i] = HexPairToByte(text + 2 * i);
  return static_cast<int32_t>(count);
}

uint8_t HexPairToByte(const char* pair) {
  // Each digit shifts the earlier one up by a factor of 16: "4a" gives 4, then 4 * 16 + 10 = 74.
  uint32_t value = 0;
  for (int i = 0; i < 2; ++i) {
    const char c = pair[i];
    if (c >= '0' && c <= '9') {
      value = value * 16 + static_cast<uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      value = value * 16 + static_cast<uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      value = value * 16 + static_cast<uint32_t>(c - 'a' + 10);
    } else {
      std::fputs("Err   in   s2h,S   isn't   a   Hex", stdout);
    }
  }
  return static_cast<uint8_t>(value);
}
