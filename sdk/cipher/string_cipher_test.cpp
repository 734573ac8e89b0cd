// The default-key text forms: known answers from the independent oracle, round trips, the 0xFF rules, the
// deciphering limits, and output areas that are never overrun (the sanitizers watch exact-size buffers).
#include "sdk/cipher/string_cipher.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sdk/sdk_settings.h"
#include "sdk/testing/cipher_golden.h"
#include "sdk/testing/d3des_oracle.h"

namespace {

// Checks the text functions against a separate oracle, stored answers and their own inverse. This
// fixture keys one wrapper for each direction from the default phrase, and the helpers below it
// run a text through the matching wrapper with a roomy area. Random texts come from generators
// with fixed seeds, so a failing size can be repeated. Limits are tested on both sides, with areas
// allocated at the exact size where an overrun matters.
struct DefaultKey {
  CD3Wrapper encipher, decipher;
  DefaultKey() { EXPECT_TRUE(string_cipher::LoadDefaultKey(&encipher, &decipher)); }
};

std::string Encrypt(const DefaultKey& key, const std::string& plain) {
  std::vector<char> out(4096);
  const int32_t length = string_cipher::EncryptText(key.encipher, plain.c_str(), out.data(), out.size());
  // The returned length must agree with the terminator's position, so neither can be wrong alone.
  EXPECT_EQ(static_cast<size_t>(length), std::strlen(out.data()));
  return std::string(out.data(), static_cast<size_t>(length));
}

std::string Decrypt(const DefaultKey& key, const std::string& hex, int32_t* length = nullptr) {
  std::vector<char> out(4096);
  const int32_t got = string_cipher::DecryptText(key.decipher, hex.c_str(), out.data(), out.size());
  if (length != nullptr) *length = got;
  // The string is built from the returned length and not from the terminator, so a wrong length
  // shows in the comparison.
  return std::string(out.data(), static_cast<size_t>(got < 0 ? 0 : got));
}

std::string RandomText(std::mt19937& rng, size_t size) {
  std::string text(size, ' ');
  // The remainder is 0 to 253, so the characters run from 1 to 254. A NUL would end the text
  // early, and a trailing 0xFF would be lost in deciphering, so either would spoil a round trip.
  for (char& c : text) c = static_cast<char>(1 + rng() % 254);  // no NUL, never 0xFF
  return text;
}

TEST(StringCipher, EnciphersLikeTheOracleUnderTheDefaultKey) {
  const DefaultKey key;
  for (const sdk_testing::CipherGolden& g : sdk_testing::kDefaultKeyGolden) {
    SCOPED_TRACE(g.plain);
    EXPECT_EQ(sdk_testing::OracleEncipherText(sdk_settings::kDefaultPassPhrase, g.plain), Encrypt(key, g.plain));
    // The stored answer is checked besides the oracle, so a mistake shared by the oracle and the
    // cipher would still show.
    EXPECT_EQ(g.hex, Encrypt(key, g.plain));
  }
  std::mt19937 rng(2106);
  // Sizes 1 to 96 span four 24-byte units and so meet each possible fill of the last one.
  for (size_t size = 1; size <= 96; ++size) {
    SCOPED_TRACE(size);
    const std::string plain = RandomText(rng, size);
    EXPECT_EQ(sdk_testing::OracleEncipherText(sdk_settings::kDefaultPassPhrase, plain), Encrypt(key, plain));
  }
}

TEST(StringCipher, RoundTripsTextsOfZeroTo96Bytes) {
  const DefaultKey key;
  std::mt19937 rng(96);
  for (size_t size = 0; size <= 96; ++size) {
    for (int repeat = 0; repeat < 5; ++repeat) {
      const std::string plain = RandomText(rng, size);
      SCOPED_TRACE(size);
      const std::string hex = Encrypt(key, plain);
      // The bound rounds up to whole units: 24 bytes give 48 digits, 25 give 96. It is no equality
      // because trailing 0xFF bytes of the cipher result are dropped, which shortens the text.
      EXPECT_LE(hex.size(), 48 * ((size + 23) / 24));
      EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789abcdef"));
      EXPECT_NE("ff", hex.size() >= 2 ? hex.substr(hex.size() - 2) : std::string()) << "no trailing 0xFF byte";
      // Starting from -1 shows that the helper really stored a length, even for the empty text,
      // where 0 is expected.
      int32_t length = -1;
      EXPECT_EQ(plain, Decrypt(key, hex, &length));
      EXPECT_EQ(static_cast<int32_t>(size), length);
    }
  }
}

TEST(StringCipher, EmptyAndFailingInputsGiveTheEmptyTextAndZero) {
  const DefaultKey key;
  // It is never given a key, so it stands for the wrapper whose Crypt cannot deliver a result.
  CD3Wrapper unkeyed;
  struct Case {
    const char* name;
    const CD3Wrapper* wrapper;
    const char* text;
    bool encrypt;
  };
  const std::string long_hex(2050, 'a');
  const Case kCases[] = {
      {"encipher the empty text", &key.encipher, "", true},
      {"encipher null", &key.encipher, nullptr, true},
      {"encipher without a key", &unkeyed, "abc", true},
      {"decipher the empty text", &key.decipher, "", false},
      {"decipher null", &key.decipher, nullptr, false},
      {"decipher an odd length", &key.decipher, "abc", false},
      {"decipher more than 2,048 characters", &key.decipher, long_hex.c_str(), false},
      {"decipher without a key", &unkeyed, "00112233", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The fill of x shows two things afterwards: the first character was replaced by the
    // terminator, and the one after it was left alone.
    char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    const int32_t length = c.encrypt ? string_cipher::EncryptText(*c.wrapper, c.text, out, sizeof(out))
                                     : string_cipher::DecryptText(*c.wrapper, c.text, out, sizeof(out));
    EXPECT_EQ(0, length);
    EXPECT_EQ('\0', out[0]);
    EXPECT_EQ('x', out[1]);
  }
}

TEST(StringCipher, AcceptsUpperCaseDigitsWhenDeciphering) {
  const DefaultKey key;
  std::string hex = Encrypt(key, "Upper case digits");
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ("Upper case digits", Decrypt(key, hex));
}

TEST(StringCipher, PlainTextsEndingInFfLoseThoseBytes) {
  const DefaultKey key;
  // The six bytes are filled up with 18 more 0xFF to make a unit. Deciphering cannot tell the two
  // kinds apart and drops all 20, which leaves the four letters.
  EXPECT_EQ("ends", Decrypt(key, Encrypt(key, "ends\xFF\xFF")));
}

TEST(StringCipher, DeciphersUpTo2048CharactersAndRefusesPlainResultsOf1024Bytes) {
  const DefaultKey key;
  std::mt19937 rng(1024);
  const std::string thousand = RandomText(rng, 1000);  // 42 units: 2,016 characters
  const std::string hex = Encrypt(key, thousand);
  // Guards the premise of the next check: 42 units are 1,008 bytes, below both the 1,024-byte work
  // area and the plain result limit.
  ASSERT_LE(hex.size(), 2048u);
  EXPECT_EQ(thousand, Decrypt(key, hex));
  const std::string longer = RandomText(rng, 1010);  // 43 units: 2,064 characters
  int32_t length = -1;
  // 43 units are 1,032 bytes, so the hexadecimal text itself is refused and no byte reaches the
  // unit transform.
  EXPECT_EQ("", Decrypt(key, Encrypt(key, longer), &length));
  EXPECT_EQ(0, length);
  // 1,024 cipher bytes that decipher to 1,024 plain bytes or more are refused.
  const std::string full = Encrypt(key, RandomText(rng, 1032)).substr(0, 2048);
  // The cut leaves 1,024 bytes, 42 whole units and 16 bytes of the next. That just fits the work
  // area, so here the limit on the plain result does the refusing.
  EXPECT_EQ("", Decrypt(key, full, &length));
  EXPECT_EQ(0, length);
}

// The 200-byte area of the client's string form: 96 bytes fit, 97 to 1,000 never write past the area.
TEST(StringCipher, NeverWritesPastAnExactSizeArea) {
  const DefaultKey key;
  std::mt19937 rng(200);
  for (size_t size = 90; size <= 1000; ++size) {
    SCOPED_TRACE(size);
    const std::string plain = RandomText(rng, size);
    // The area is allocated at exactly 200 bytes so that a sanitizer catches a write just past its
    // end.
    std::unique_ptr<char[]> area(new char[200]);
    const int32_t length = string_cipher::EncryptText(key.encipher, plain.c_str(), area.get(), 200);
    // 96 bytes are four units, 192 digits and a terminator, which fit in 200. With 97 bytes a
    // fifth unit starts and the text grows to about 240 digits.
    if (size <= 96) {
      EXPECT_GT(length, 0);
      EXPECT_EQ(plain, Decrypt(key, std::string(area.get(), static_cast<size_t>(length))));
    } else {
      EXPECT_EQ(0, length);
      EXPECT_EQ('\0', area[0]);
    }
  }
  // Deciphering into an area one byte short of the plain text and its terminator.
  const std::string hex = Encrypt(key, std::string(50, 'p'));
  std::unique_ptr<char[]> small(new char[50]);
  // The 50 characters fit but their terminator does not, so the result is refused and not cut
  // short.
  EXPECT_EQ(0, string_cipher::DecryptText(key.decipher, hex.c_str(), small.get(), 50));
  std::unique_ptr<char[]> exact(new char[51]);
  EXPECT_EQ(50, string_cipher::DecryptText(key.decipher, hex.c_str(), exact.get(), 51));
}

TEST(StringCipher, AnotherPhraseGivesAnotherKey) {
  CD3Wrapper encipher, decipher;
  ASSERT_TRUE(string_cipher::LoadKeyPair("dynamic", &encipher, &decipher));
  char out[200];
  ASSERT_GT(string_cipher::EncryptText(encipher, "abc", out, sizeof(out)), 0);
  // Comparing with the oracle under the same phrase shows that the phrase really determines the
  // key, which a round trip alone would not.
  EXPECT_EQ(sdk_testing::OracleEncipherText("dynamic", "abc"), out);
  EXPECT_NE(sdk_testing::kDefaultKeyGolden[0].hex, std::string(out));
  char back[200];
  // This works because one LoadKeyPair call keyed both wrappers from the same key.
  EXPECT_EQ(3, string_cipher::DecryptText(decipher, out, back, sizeof(back)));
  EXPECT_STREQ("abc", back);
}

}  // namespace
