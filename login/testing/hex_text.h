// Lower-case hexadecimal text of bytes, for comparing digests in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace login_testing {

inline std::string HexText(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0x0F];
  }
  return out;
}

inline const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

}  // namespace login_testing
