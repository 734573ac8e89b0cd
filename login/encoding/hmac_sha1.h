// HMAC-SHA1 (RFC 2104), used to sign the partners' OAuth request-token requests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "login/encoding/sha1.h"

namespace Veldra {

// Keys longer than the 64-byte block are first replaced by their SHA-1 digest; shorter ones are padded with
// zeros. Null pointers are accepted where the matching length is 0. The padded key is wiped after use.
class CHmacSha1 : public CSha1 {
 public:
  void HMAC(const uint8_t* message, size_t message_length, const uint8_t* key, size_t key_length,
            uint8_t out[kDigestSize]);
};

}  // namespace Veldra
