// Where a request-token request's nonce and timestamp come from: the system's random source and clock, or a
// test's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "login/oauth/request_token.h"

namespace Veldra {

// Threads: called on the user-interface thread only (the worker gets the values, not the source).
struct TokenRequestSources {
  // Fills `out` with `size` bytes of a cryptographic random source; false when it fails.
  virtual bool RandomBytes(uint8_t* out, size_t size) = 0;
  // Seconds since 1970.
  virtual int64_t NowSeconds() = 0;

 protected:
  ~TokenRequestSources() = default;  // borrowed by its users, never deleted through this type
};

// A fresh nonce (FormatNonce of kNonceBytes random bytes); none when the source fails.
inline std::optional<std::string> MakeNonce(TokenRequestSources& sources) {
  uint8_t bytes[kNonceBytes];
  if (!sources.RandomBytes(bytes, sizeof bytes)) return std::nullopt;
  return FormatNonce(bytes);
}

}  // namespace Veldra
