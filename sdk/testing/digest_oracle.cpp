// The server's view of a request digest.
#include "sdk/testing/digest_oracle.h"

#include <openssl/evp.h>

#include <cstring>

#include "sdk/sdk_settings.h"

namespace sdk_testing {

// Computes the digest independently with OpenSSL, as the MD5 of the payload encrypted by triple
// DES in CBC mode under the key text, which is cut or zero-filled to 24 bytes.
std::string ExpectedDigest(const std::string& payload, const std::string& key_text) {
  unsigned char md5[EVP_MAX_MD_SIZE];
  unsigned int md5_size = 0;
  EVP_Digest(payload.data(), payload.size(), md5, &md5_size, EVP_md5(), nullptr);
  unsigned char key[24] = {};
  std::memcpy(key, key_text.data(), key_text.size() < 24 ? key_text.size() : 24);
  unsigned char iv[sdk_settings::kDigestIvSize];
  for (size_t i = 0; i < sizeof(iv); ++i) iv[i] = sdk_settings::kDigestIvSeed[i] ^ sdk_settings::kDigestIvMask[i];
  unsigned char out[32] = {};
  int n = 0, m = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_des_ede3_cbc(), nullptr, key, iv);
  EVP_EncryptUpdate(ctx, out, &n, md5, static_cast<int>(md5_size));
  // Padding stays on, so the 16 bytes of MD5 gain a full block of 8 and the digest is 24 bytes
  // long.
  EVP_EncryptFinal_ex(ctx, out + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(n + m));
}

}  // namespace sdk_testing
