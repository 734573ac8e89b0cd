// SHA-1 against the FIPS 180 examples and digests across the 55 / 56 / 64-byte padding boundaries.
#include "login/encoding/sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login/testing/hex_text.h"

namespace {

using login_testing::Bytes;
using login_testing::HexText;
using Veldra::CSha1;

// Checks digests against known values, against one another when the same message arrives in
// pieces, and after an object is used again. This helper feeds the message up to each offset in
// `cuts`, then the remainder, and returns the digest as hex text. The cuts are offsets from the
// start and must neither descend nor pass the end, because the piece lengths are unsigned
// differences. Final() resets the object, so a caller may hand it in again at once.
std::string Sha1Hex(CSha1& sha, const std::string& message, const std::vector<size_t>& cuts = {}) {
  size_t at = 0;
  for (size_t cut : cuts) {
    sha.Update(Bytes(message) + at, cut - at);
    at = cut;
  }
  sha.Update(Bytes(message) + at, message.size() - at);
  sha.Final();
  uint8_t digest[CSha1::kDigestSize];
  sha.Digest(digest);
  return HexText(digest, sizeof(digest));
}

struct DigestCase {
  const char* name;
  std::string message;
  const char* digest;
};

// The padding needs another block where 55 + 1 + 8 = 64 still fits and 56 + 1 + 8 = 65 does not;
// 119 and 120 bytes repeat that boundary one block later.
const DigestCase kCases[] = {
    {"empty message", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"FIPS one block", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"FIPS two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"896-bit message",
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnop"
     "qrstu",
     "a49b2446a02c645bf419f995b67091253a04a259"},
    {"FIPS million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {"55 bytes: count fits the same block", std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
    {"56 bytes: count needs a second block", std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
    {"57 bytes", std::string(57, 'a'), "f08f24908d682555111be7ff6f004e78283d989a"},
    {"63 bytes", std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
    {"64 bytes: one whole block", std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    {"65 bytes", std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
    {"119 bytes", std::string(119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
    {"120 bytes", std::string(120, 'a'), "f34c1488385346a55709ba056ddd08280dd4c6d6"},
    {"128 bytes", std::string(128, 'a'), "ad5b3fdbcb526778c2839d2f151ea753995e26a0"},
};

TEST(Sha1, GivesTheStandardDigests) {
  for (const DigestCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CSha1 sha;
    EXPECT_EQ(c.digest, Sha1Hex(sha, c.message));
  }
}

TEST(Sha1, DigestDoesNotDependOnHowTheMessageIsCut) {
  // Two whole blocks and 2 bytes more, so cuts can fall inside a block, on its end and just past
  // it.
  const std::string message(130, 'a');
  CSha1 whole;
  const std::string one_shot = Sha1Hex(whole, message);
  // Repeated offsets produce empty updates in mid-message: 0, 0, 64, 64, 128 feeds pieces of 0, 0,
  // 64, 0 and 64 bytes, and the helper's last call adds 2.
  const std::vector<std::vector<size_t>> cut_sets = {
      {1}, {55}, {56}, {63}, {64}, {65}, {55, 56, 64, 120}, {0, 0, 64, 64, 128}};
  for (const auto& cuts : cut_sets) {
    SCOPED_TRACE(::testing::PrintToString(cuts));
    CSha1 sha;
    EXPECT_EQ(one_shot, Sha1Hex(sha, message, cuts));
  }
  std::vector<size_t> every_byte;
  // The cuts 1 to 129 give 129 single-byte updates, and the helper's last call feeds the 130th
  // byte.
  for (size_t i = 1; i < message.size(); ++i) every_byte.push_back(i);
  CSha1 bytewise;
  EXPECT_EQ(one_shot, Sha1Hex(bytewise, message, every_byte));
}

TEST(Sha1, StartsAFreshMessageAfterFinalAndAfterReset) {
  CSha1 sha;
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Sha1Hex(sha, "abc"));
  // The same object without a Reset(): the right digest of the empty message shows that nothing of
  // "abc" stayed behind.
  EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", Sha1Hex(sha, ""));
  sha.Update(Bytes(std::string(70, 'x')), 70);
  // Discards a message of which one block has already been transformed and 6 bytes are still
  // buffered, so the state, the count and the buffer must all go back.
  sha.Reset();
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Sha1Hex(sha, "abc"));
}

TEST(Sha1, AcceptsAnEmptyUpdateWithoutData) {
  CSha1 sha;
  sha.Update(nullptr, 0);
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Sha1Hex(sha, "abc"));
}

}  // namespace
