// The allow-list of server codec blobs: the digest, the reading of the settings section, the decision.
#include "mercenary/net/codec_trust.h"

#include <gtest/gtest.h>

#include <string>

#include "mercenary/testing/digest_hex.h"

namespace {

// Exercises the digest, the section parser and the final decision around one known value, the
// digest of "abc". The parser cases build raw sections and compare only how many digests come out.
// The last test feeds a parsed section into the decision, so it also shows that the parsed bytes
// are the right ones.
const char kAbc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";  // SHA-256("abc")

TEST(CodecTrust, DigestIsSha256) {
  EXPECT_EQ(kAbc, mer_testing::Sha256Hex("abc"));
}

TEST(CodecTrust, ReadsDigestLinesOfTheSection) {
  // The same digest as kAbc, so "two lines" expecting 2 also shows that duplicates are kept.
  const std::string upper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  struct Case {
    const char* name;
    std::string section;
    size_t digests;
  };
  // The NULs are built with an explicit length, because a plain literal would end at the first
  // one. "short digest" leaves 62 digits and "long digest" has 66, either side of the required 64.
  const Case cases[] = {
      {"empty", std::string("\0", 1), 0},
      {"named line", "server=" + std::string(kAbc) + std::string("\0\0", 2), 1},
      {"bare line", std::string(kAbc) + std::string("\0\0", 2), 1},
      {"upper case and blanks", "a = " + upper + " " + std::string("\0\0", 2), 1},
      {"two lines", "a=" + std::string(kAbc) + std::string("\0", 1) + "b=" + upper + std::string("\0\0", 2), 2},
      {"short digest", "a=" + std::string(kAbc).substr(2) + std::string("\0\0", 2), 0},
      {"long digest", "a=" + std::string(kAbc) + "00" + std::string("\0\0", 2), 0},
      {"not hex", "a=" + std::string(kAbc).replace(5, 1, "g") + std::string("\0\0", 2), 0},
      {"no terminator at the end", "a=" + std::string(kAbc), 1},
      {"stops at the empty line", std::string("\0", 1) + "a=" + kAbc, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.digests, MerParseTrustedDigests(c.section.data(), c.section.size()).size());
  }
}

TEST(CodecTrust, TrustsOnlyListedBlobs) {
  const std::string section = "x=" + std::string(kAbc) + std::string("\0\0", 2);
  const std::vector<MerDigest> trusted = MerParseTrustedDigests(section.data(), section.size());
  const uint8_t* abc = reinterpret_cast<const uint8_t*>("abc");
  EXPECT_TRUE(MerIsTrustedBlob(abc, 3, trusted));
  // Same pointer, one byte fewer: the size decides what is hashed.
  EXPECT_FALSE(MerIsTrustedBlob(abc, 2, trusted));
  EXPECT_FALSE(MerIsTrustedBlob(reinterpret_cast<const uint8_t*>("abd"), 3, trusted));
  EXPECT_FALSE(MerIsTrustedBlob(abc, 3, {}));
  EXPECT_FALSE(MerIsTrustedBlob(nullptr, 0, trusted));
}

}  // namespace
