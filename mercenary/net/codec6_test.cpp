// The six-bit codec against golden vectors worked out by hand from the bit layout (for the codec constant
// 0xAA), against the tests' own codec on every byte value, and at the edges of its lengths.
#include "mercenary/net/codec6.h"

#include <gtest/gtest.h>

#include <string>

#include "mercenary/testing/mer_test_codec.h"
#include "testing/temp_dir.h"

namespace {

static_assert(mer_config::kCodecXor == 0xAA, "the golden vectors below are for the constant 0xAA");

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

TEST(Codec6, MatchesGoldenVectors) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"nothing", "", ""},
      {"one byte gives two characters", Bytes({0x00}), "e="},
      {"two bytes give three", Bytes({0x00, 0x01}), "efE"},
      {"one group", "abc", "nkDu"},
      {"group and one", Bytes({0xFF, 0xFE, 0xFD, 0xFC}), "PORPQ<"},
      {"group and two", Bytes({0x00, 0x01, 0x02, 0x03, 0x04}), "efcedeF"},
      {"two groups", Bytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}), "gawvqGQ;"},
      {"the constant itself is all zero bits", std::string(7, '\xAA'), ";;;;;;;;;;"},
      {"eight bytes", Bytes({1, 2, 3, 4, 5, 6, 7, 8}), "fcdeefgjdeG"},
      {"a codec acknowledgement", mer_testing::TestMessage(-1, 1810), "PPPPPghaeeeeeeee"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, Encode6(c.bytes));
    EXPECT_EQ(c.bytes, Decode6(c.text));
  }
}

TEST(Codec6, LengthsFollowTheGroupsOfThree) {
  const size_t characters[] = {0, 2, 3, 4, 6, 7, 8, 10, 11};
  for (size_t size = 0; size <= 8; ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ(characters[size], Encode6Length(size));
    EXPECT_EQ(characters[size], Encode6(std::string(size, 'x')).size());
    EXPECT_EQ(size, Decode6Length(characters[size]));
  }
  EXPECT_EQ(12u, Decode6Length(16));
  EXPECT_EQ(11u, Decode6Length(15));  // three groups and a remainder of three
}

TEST(Codec6, RemainderOfOneCharacterIsDropped) {
  EXPECT_EQ(Decode6("nkDu"), Decode6("nkDuz"));
  EXPECT_EQ("", Decode6("e"));
  EXPECT_EQ(3u, Decode6("nkDu;").size());
}

TEST(Codec6, AgreesWithTheTestsOwnCodecOnEveryByteValue) {
  // Lengths across the groups of two, one and none that the codec works in, every byte value in front.
  for (size_t size = 0; size <= 40; ++size) {
    SCOPED_TRACE(size);
    for (int value = 0; value < 256; ++value) {
      std::string bytes = testing_support::PatternBytes(size, static_cast<uint32_t>(value));
      if (!bytes.empty()) bytes[value % bytes.size()] = static_cast<char>(value);
      const std::string text = Encode6(bytes);
      ASSERT_EQ(mer_testing::TestEncode6(bytes), text);
      ASSERT_EQ(bytes, mer_testing::TestDecode6(text));
      ASSERT_EQ(bytes, Decode6(text));
      for (char c : text) ASSERT_TRUE(c >= ';' && c <= 'z');
    }
  }
}

TEST(Codec6, DecodesAnyTextLikeTheTestsOwnCodec) {
  for (size_t size = 0; size <= 40; ++size) {
    SCOPED_TRACE(size);
    for (uint32_t seed = 0; seed < 64; ++seed) {
      const std::string text = testing_support::PatternBytes(size, seed * 977u);
      ASSERT_EQ(mer_testing::TestDecode6(text), Decode6(text));
    }
  }
}

TEST(Codec6, DecodesCharactersOutsideTheAlphabetWithoutComplaint) {
  // Not validated: every character gives some bytes, as long as the length says so.
  const std::string odd = "!#$%\x01\x7f\xff ";
  EXPECT_EQ(mer_testing::TestDecode6(odd), Decode6(odd));
  EXPECT_EQ(6u, Decode6(odd).size());
}

}  // namespace
