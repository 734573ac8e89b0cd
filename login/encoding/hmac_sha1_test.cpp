// HMAC-SHA1 against RFC 2202 and keys on either side of the 64-byte block.
#include "login/encoding/hmac_sha1.h"

#include <gtest/gtest.h>

#include <string>

#include "login/testing/hex_text.h"

namespace {

using login_testing::Bytes;
using login_testing::HexText;
using Veldra::CHmacSha1;
using Veldra::CSha1;

// Compares MACs, as hex text, with published vectors and with properties the algorithm must have.
// This helper passes a null pointer for an empty key or message, so the row with the empty key
// also tests that a zero length accepts null. The caller supplies the object, which lets a test
// reuse it or leave bytes in it beforehand.
std::string HmacHex(CHmacSha1& hmac, const std::string& key, const std::string& message) {
  uint8_t out[CSha1::kDigestSize];
  hmac.HMAC(message.empty() ? nullptr : Bytes(message), message.size(), key.empty() ? nullptr : Bytes(key),
            key.size(), out);
  return HexText(out, sizeof(out));
}

std::string Repeat(char byte, size_t count) { return std::string(count, byte); }

// Both ends are included: Counting(1, 25) gives the 25-byte key 0x01 to 0x19.
std::string Counting(int first, int last) {
  std::string out;
  for (int b = first; b <= last; ++b) out += static_cast<char>(b);
  return out;
}

struct HmacCase {
  const char* name;
  std::string key;
  std::string message;
  const char* mac;
};

const char kHashKeyFirst[] = "Test Using Larger Than Block-Size Key - Hash Key First";

// Keys of 64 and 65 bytes lie on either side of the comparison with kBlockSize: the first is
// copied into the block as it is, the second is replaced by its 20-byte digest.
const HmacCase kCases[] = {
    {"RFC 2202 #1", Repeat('\x0b', 20), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
    {"RFC 2202 #2", "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
    {"RFC 2202 #3", Repeat('\xaa', 20), Repeat('\xdd', 50), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
    {"RFC 2202 #4", Counting(1, 25), Repeat('\xcd', 50), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
    {"RFC 2202 #5", Repeat('\x0c', 20), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
    {"RFC 2202 #6", Repeat('\xaa', 80), kHashKeyFirst, "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
    {"RFC 2202 #7", Repeat('\xaa', 80), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
     "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    {"key of 0 bytes", "", kHashKeyFirst, "061b442bbd9aac68e1ac811edd8ca83d0586c766"},
    {"key of 64 bytes is used as it is", Repeat('\xaa', 64), kHashKeyFirst,
     "070a98992c4c1a83474cb780fc564608df3cf503"},
    {"key of 65 bytes is hashed first", Repeat('\xaa', 65), kHashKeyFirst,
     "b5a88a552cdd7545b07b117d31e4be33c2ddcd57"},
    {"key of 131 bytes is hashed first", Repeat('\xaa', 131), kHashKeyFirst,
     "90d0dace1c1bdc957339307803160335bde6df2b"},
};

TEST(HmacSha1, GivesTheStandardMacs) {
  for (const HmacCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CHmacSha1 hmac;
    EXPECT_EQ(c.mac, HmacHex(hmac, c.key, c.message));
  }
}

TEST(HmacSha1, LongKeyEqualsItsDigestAsKey) {
  std::string key;
  // The cast keeps the value modulo 256; as 7 is odd, the 100 bytes all differ, and the key is
  // longer than a block.
  for (int i = 0; i < 100; ++i) key += static_cast<char>(i * 7 + 3);
  CSha1 sha;
  sha.Update(key.data(), key.size());
  sha.Final();
  uint8_t key_digest[CSha1::kDigestSize];
  sha.Digest(key_digest);

  CHmacSha1 hmac;
  // The 20-byte digest is short enough to be copied and zero-padded, so both calls work from the
  // same padded block and must agree.
  EXPECT_EQ(HmacHex(hmac, std::string(reinterpret_cast<char*>(key_digest), sizeof(key_digest)), "message"),
            HmacHex(hmac, key, "message"));
}

TEST(HmacSha1, IgnoresWhatWasHashedBeforeAndCanBeReused) {
  CHmacSha1 hmac;
  // Without the Reset() at the start of HMAC() these 35 bytes would precede the inner pad and
  // change the first MAC.
  hmac.Update("left over from an unfinished digest", 35);
  EXPECT_EQ("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79", HmacHex(hmac, "Jefe", "what do ya want for nothing?"));
  EXPECT_EQ("b617318655057264e28bc0b6fb378c8ef146be00", HmacHex(hmac, Repeat('\x0b', 20), "Hi There"));
}

}  // namespace
