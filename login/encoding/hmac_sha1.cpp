// HMAC over the inherited SHA-1: H((K ^ opad) || H((K ^ ipad) || message)).
#include "login/encoding/hmac_sha1.h"

#include <cstring>

#include "login/encoding/secure_wipe.h"

namespace Veldra {

// Computes the MAC by running the one inherited hash two or three times: over a key longer than a
// block, over the inner pad and the message, then over the outer pad and the inner digest. Each
// Final() starts a fresh message, so no Reset() is needed between the passes.
void CHmacSha1::HMAC(const uint8_t* message, size_t message_length, const uint8_t* key, size_t key_length,
                     uint8_t out[kDigestSize]) {
  uint8_t block_key[kBlockSize] = {};
  // Drops bytes left by an earlier unfinished Update(), which would otherwise be hashed ahead of
  // the key or the inner pad.
  Reset();
  if (key_length > kBlockSize) {
    Update(key, key_length);
    Final();
    Digest(block_key);
  } else if (key_length > 0) {
    std::memcpy(block_key, key, key_length);
  }

  uint8_t pad[kBlockSize];
  uint8_t inner[kDigestSize];
  for (size_t i = 0; i < kBlockSize; ++i) pad[i] = block_key[i] ^ 0x36;
  Update(pad, kBlockSize);
  Update(message, message_length);
  Final();
  Digest(inner);

  for (size_t i = 0; i < kBlockSize; ++i) pad[i] = block_key[i] ^ 0x5C;
  Update(pad, kBlockSize);
  Update(inner, kDigestSize);
  Final();
  Digest(out);

  SecureWipe(block_key, sizeof(block_key));
  SecureWipe(pad, sizeof(pad));
  SecureWipe(inner, sizeof(inner));
}

}  // namespace Veldra
