// The module's SHA-1 and HMAC-SHA1 against OpenSSL's on thousands of random messages, keys and cuts.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <string>
#include <vector>

#include "login/encoding/hmac_sha1.h"
#include "login/encoding/sha1.h"
#include "login/testing/hex_text.h"

namespace {

using login_testing::HexText;
using Veldra::CHmacSha1;
using Veldra::CSha1;

// Feeds the same random input to the module's digests and to OpenSSL's and demands equal results.
// Each test has its own generator with a fixed seed, so a failing round fails again on the next
// run. The order of the rng() calls determines the data: one more draw changes the rounds after
// it.
std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t size) {
  std::vector<uint8_t> out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

TEST(Sha1AgainstOpenSsl, AgreesOnRandomMessagesFedInRandomPieces) {
  std::mt19937 rng(20240901);
  for (int round = 0; round < 3000; ++round) {
    // Lengths of 0 to 299 bytes reach up to five blocks once padded: 299 + 1 + 8 = 308, rounded up
    // to 320.
    const std::vector<uint8_t> message = RandomBytes(rng, rng() % 300);
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << message.size() << " bytes");
    CSha1 sha;
    for (size_t at = 0; at < message.size();) {
      // Pieces of 0 to 79 bytes may be empty, stop short of a block's end or cross it. An empty
      // piece leaves `at` unchanged and the loop draws again.
      const size_t piece = std::min<size_t>(message.size() - at, rng() % 80);
      sha.Update(message.data() + at, piece);
      at += piece;
    }
    sha.Final();
    uint8_t ours[CSha1::kDigestSize];
    sha.Digest(ours);

    uint8_t theirs[EVP_MAX_MD_SIZE];
    unsigned int theirs_size = 0;
    ASSERT_EQ(1, EVP_Digest(message.data(), message.size(), theirs, &theirs_size, EVP_sha1(), nullptr));
    ASSERT_EQ(CSha1::kDigestSize, theirs_size);
    // An ASSERT ends the test at the first mismatch, so the traced round is the one to look at.
    ASSERT_EQ(HexText(theirs, theirs_size), HexText(ours, sizeof(ours)));
  }
}

TEST(HmacSha1AgainstOpenSsl, AgreesOnRandomKeysAndMessages) {
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    // Up to 199 bytes, so both the copied and the hashed-first kind of key turn up.
    const std::vector<uint8_t> key = RandomBytes(rng, rng() % 200);
    const std::vector<uint8_t> message = RandomBytes(rng, rng() % 300);
    SCOPED_TRACE(::testing::Message() << "round " << round << ", key " << key.size() << ", message "
                                      << message.size());
    CHmacSha1 hmac;
    uint8_t ours[CSha1::kDigestSize];
    // data() of an empty vector may be null, which HMAC() accepts with a length of 0.
    hmac.HMAC(message.data(), message.size(), key.data(), key.size(), ours);

    uint8_t theirs[EVP_MAX_MD_SIZE];
    unsigned int theirs_size = 0;
    static const uint8_t kNoKey = 0;  // OpenSSL wants a pointer even for an empty key
    ASSERT_NE(nullptr, ::HMAC(EVP_sha1(), key.empty() ? &kNoKey : key.data(), static_cast<int>(key.size()), message.data(),
                              message.size(), theirs, &theirs_size));
    ASSERT_EQ(HexText(theirs, theirs_size), HexText(ours, sizeof(ours)));
  }
}

}  // namespace
