// The SHA-256 digest of a blob as the hexadecimal text a settings file lists, for tests.
#pragma once

#include <string>

#include "mercenary/net/codec_trust.h"

namespace mer_testing {

inline std::string DigestHex(const MerDigest& digest, bool upper = false) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  for (uint8_t b : digest) {
    text.push_back(digits[b >> 4]);
    text.push_back(digits[b & 15]);
  }
  return text;
}

inline std::string Sha256Hex(const std::string& blob, bool upper = false) {
  return DigestHex(MerSha256(reinterpret_cast<const uint8_t*>(blob.data()), blob.size()), upper);
}

}  // namespace mer_testing
