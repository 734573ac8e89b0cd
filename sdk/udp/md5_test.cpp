// MD5 through its four entry points: the RFC 1321 test suite in one call and fed in pieces, the context
// starting afresh after Final, and the one-block transform.
#include "sdk/udp/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "login/testing/hex_text.h"

namespace {

using login_testing::Bytes;
// Compares digests as hex text with known values. One table drives both the single call and the
// piecewise path, so the two must agree on each message. The later tests reuse its digests of
// "abc" and of the empty message to show that a context carries nothing over and that the bare
// block step matches the full computation.
struct Md5Case {
  std::string input;
  const char* digest;
};
const Md5Case kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, GivesTheRfcSuiteInOneCallAndInPieces) {
  for (const Md5Case& c : kRfcSuite) {
    SCOPED_TRACE(c.input);
    uint8_t digest[kMd5DigestSize];
    EXPECT_EQ(0, Md5Digest(Bytes(c.input), digest, static_cast<uint32_t>(c.input.size())));
    EXPECT_EQ(c.digest, login_testing::HexText(digest, sizeof(digest)));

    Md5Context context;
    // With these lengths the 7-byte pieces do not line up with MD5's 64-byte blocks: the 80-byte
    // message goes in as eleven pieces of 7 and one of 3, and the tenth piece straddles the block
    // boundary. The empty message skips the loop, so Final alone must give its digest.
    for (size_t at = 0; at < c.input.size(); at += 7) {
      Md5Update(&context, Bytes(c.input) + at, static_cast<uint32_t>(std::min<size_t>(7, c.input.size() - at)));
    }
    Md5Final(digest, &context);
    EXPECT_EQ(c.digest, login_testing::HexText(digest, sizeof(digest)));
  }
}

TEST(Md5, FinalStartsTheNextMessage) {
  Md5Context context;
  uint8_t digest[kMd5DigestSize];
  Md5Update(&context, Bytes("message digest"), 14);
  Md5Final(digest, &context);
  Md5Update(&context, Bytes("abc"), 3);
  Md5Final(digest, &context);
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", login_testing::HexText(digest, sizeof(digest)));
  // Init in the middle of a message must drop these four bytes, which leaves the empty message for
  // Final.
  Md5Update(&context, Bytes("junk"), 4);
  Md5Init(&context);
  Md5Final(digest, &context);
  EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", login_testing::HexText(digest, sizeof(digest)));
}

TEST(Md5, NullInputIsTheEmptyMessage) {
  uint8_t digest[kMd5DigestSize];
  Md5Digest(nullptr, digest, 0);
  EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", login_testing::HexText(digest, sizeof(digest)));
}

// "abc" padded into one block (0x80, zeros, the bit count 24 little-endian) through the transform from the
// initial chaining words gives the digest of "abc".
TEST(Md5, TransformsOneBlockFromTheInitialWords) {
  uint8_t block[64] = {'a', 'b', 'c', 0x80};
  block[56] = 24;
  uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  Md5Transform(state, block);
  uint8_t digest[16];
  for (int w = 0; w < 4; ++w) {
    // MD5 writes each word low byte first: 0x67452301 would come out as 01 23 45 67.
    for (int b = 0; b < 4; ++b) digest[4 * w + b] = static_cast<uint8_t>(state[w] >> (8 * b));
  }
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", login_testing::HexText(digest, sizeof(digest)));
}

}  // namespace
