// The three exports called directly: null, empty, the length limits, undecipherable input, round trips and
// the known answers under the default key.
#include "encrypt/zrwq_exports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "encrypt/testing/export_call.h"
#include "sdk/testing/cipher_golden.h"

namespace {

using Result = zrwq_testing::ExportResult;
// Runs one export and releases its buffer before returning, so the checks work on a copied string.
// The pointer type names no calling convention, so on 32-bit Windows it matches the exports only
// while cdecl is the compiler's default.
Result Call(char* (*function)(const char*, int*), const char* input) {
  return zrwq_testing::CallExport(function, &ZRWQ_Release, input);
}

TEST(ZrwqExports, NullTextGivesNullAndLeavesTheLength) {
  for (auto* function : {&ZRWQ_Encrypt, &ZRWQ_Decrypt}) {
    const Result r = Call(function, nullptr);
    EXPECT_TRUE(r.null);
    EXPECT_EQ(-7, r.length);
  }
  ZRWQ_Release(nullptr);
}

TEST(ZrwqExports, GiveTheKnownAnswersBothWays) {
  for (const sdk_testing::CipherGolden& g : sdk_testing::kDefaultKeyGolden) {
    SCOPED_TRACE(g.plain);
    const Result hex = Call(&ZRWQ_Encrypt, g.plain);
    EXPECT_EQ(g.hex, hex.text);
    EXPECT_EQ(static_cast<int>(std::strlen(g.hex)), hex.length);
    // Deciphers the stored answer, not the text just produced, so an error that cancels out over a
    // round trip still shows.
    const Result plain = Call(&ZRWQ_Decrypt, g.hex);
    EXPECT_EQ(g.plain, plain.text);
    EXPECT_EQ(static_cast<int>(std::strlen(g.plain)), plain.length);
  }
}

TEST(ZrwqExports, EmptyOddOrOversizedInputGivesAnEmptyBuffer) {
  struct Case {
    const char* name;
    char* (*function)(const char*, int*);
    std::string input;
  };
  const Case kCases[] = {
      {"encipher the empty text", &ZRWQ_Encrypt, ""},
      {"encipher 97 bytes (more than 199 characters)", &ZRWQ_Encrypt, std::string(97, 'a')},
      {"encipher 1,000 bytes", &ZRWQ_Encrypt, std::string(1000, 'a')},
      {"decipher the empty text", &ZRWQ_Decrypt, ""},
      {"decipher three characters", &ZRWQ_Decrypt, "abc"},
      {"decipher more than 2,048 characters", &ZRWQ_Decrypt, std::string(2050, '0')},
      {"decipher to 200 plain bytes or more", &ZRWQ_Decrypt, std::string(2000, '0')},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result r = Call(c.function, c.input.c_str());
    EXPECT_FALSE(r.null);
    EXPECT_EQ("", r.text);
    // Tells an empty result from an untouched length, which would still be -7.
    EXPECT_EQ(0, r.length);
  }
}

TEST(ZrwqExports, RoundTripUpTo96BytesWithinTheirLengthLimits) {
  std::mt19937 rng(4101);
  for (size_t size = 1; size <= 96; ++size) {
    SCOPED_TRACE(size);
    std::string plain(size, ' ');
    // Gives 1 to 254; a zero byte would end the C string early and shorten the input.
    for (char& c : plain) c = static_cast<char>(1 + rng() % 254);
    const Result hex = Call(&ZRWQ_Encrypt, plain.c_str());
    // Allows 48 digits for each started group of 24 bytes: size 24 gives 47 / 24 = 1, so 48; size
    // 25 gives 48 / 24 = 2, so 96; size 96 gives 192, which fits the result area.
    EXPECT_LE(hex.length, static_cast<int>(48 * ((size + 23) / 24)));
    const Result back = Call(&ZRWQ_Decrypt, hex.text.c_str());
    EXPECT_EQ(plain, back.text);
    EXPECT_EQ(static_cast<int>(size), back.length);
  }
}

TEST(ZrwqExports, ServeManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so each one counts in its own element without a lock and
  // nothing reallocates.
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 200; ++i) {
        const sdk_testing::CipherGolden& g = sdk_testing::kDefaultKeyGolden[(t + i) % 3];
        if (Call(&ZRWQ_Encrypt, g.plain).text != g.hex || Call(&ZRWQ_Decrypt, g.hex).text != g.plain) ++wrong[t];
      }
    });
  }
  // The threads hold wrong by reference, so all must finish before it is read or destroyed.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::vector<int>(8, 0), wrong);
}

}  // namespace
