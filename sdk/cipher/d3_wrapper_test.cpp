// The d3des building blocks against published DES vectors, and the wrapper's unit transform, key making
// and Crypt against an oracle built from OpenSSL's single DES.
#include "sdk/cipher/d3_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "login/testing/hex_text.h"
#include "sdk/testing/d3des_oracle.h"

namespace {

using sdk_testing::D3Unit;
using sdk_testing::DesBlock;

// Checks the DES code from the bottom up: single blocks against fixed vectors and the oracle, then
// whole units, key making, and the filling and trimming in Crypt. DesThroughBlocks chains the
// building blocks for one block, while the later tests go through SetKey and compare with the
// oracle's units and keys. Most results are compared as hexadecimal text, so that a failure shows
// the bytes. The random generators have fixed seeds, which gives the same keys and texts on each
// run. FromHex takes two digits at a time and ignores an odd last one.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

using login_testing::HexText;

// One DES block through the building blocks: DesKey fills the first schedule, DesFunc runs it.
std::string DesThroughBlocks(const std::string& key_hex, const std::string& block_hex, int16_t edf) {
  const std::vector<uint8_t> key = FromHex(key_hex), block = FromHex(block_hex);
  CD3Wrapper wrapper;
  // DesKey does not mark the wrapper as keyed. That does not matter here, since DesFunc is static
  // and works only with the schedule passed to it.
  wrapper.DesKey(key.data(), edf);
  // CpKey writes all three schedules, so the array needs 96 words although DesFunc reads just the
  // first 32.
  uint32_t saved[96];
  wrapper.CpKey(saved);  // the first 32 words are the first pass's schedule
  uint32_t words[2];
  CD3Wrapper::Scrunch(block.data(), words);
  CD3Wrapper::DesFunc(words, saved);
  uint8_t out[8];
  CD3Wrapper::Unscrun(words, out);
  return HexText(out, 8);
}

// One known answer as hexadecimal text, 16 digits a field. The test reads it both ways: plain to
// cipher with EN0 and back with DE1.
struct DesVector {
  const char* name;
  const char* key;
  const char* plain;
  const char* cipher;
};
// A key byte of 01 sets only the parity bit, which DES leaves out of the key, so the
// variable-plaintext rows run with every effective key bit zero. Each of those rows sets a single
// bit of the block, which would expose a misplaced entry in the permutations.
const DesVector kDesVectors[] = {
    {"FIPS 81 example", "0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
    {"classic worked example", "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
    {"variable plaintext, first bit", "0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
    {"variable plaintext, second bit", "0101010101010101", "4000000000000000", "dd7f121ca5015619"},
    {"variable plaintext, last bit", "0101010101010101", "0000000000000001", "166b40b44aba4bd6"},
    {"variable key, first bit", "8001010101010101", "0000000000000000", "95a8d72813daa94d"},
};

TEST(D3desBlocks, GiveThePublishedDesVectorsBothWays) {
  for (const DesVector& v : kDesVectors) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(v.cipher, DesThroughBlocks(v.key, v.plain, CD3Wrapper::EN0));
    EXPECT_EQ(v.plain, DesThroughBlocks(v.key, v.cipher, CD3Wrapper::DE1));
  }
}

TEST(D3desBlocks, AgreeWithOpenSslSingleDesOnRandomKeysAndBlocks) {
  std::mt19937 rng(1321);
  for (int round = 0; round < 500; ++round) {
    uint8_t key[8];
    DesBlock block;
    // The parity bits are left as they fall, since DES does not use them.
    for (uint8_t& b : key) b = static_cast<uint8_t>(rng());
    for (uint8_t& b : block) b = static_cast<uint8_t>(rng());
    SCOPED_TRACE(HexText(key, 8) + " " + HexText(block.data(), 8));
    const DesBlock expected = sdk_testing::OracleDesEncrypt(key, block);
    EXPECT_EQ(HexText(expected.data(), 8), DesThroughBlocks(HexText(key, 8), HexText(block.data(), 8), CD3Wrapper::EN0));
    // Deciphers the oracle's block and not the wrapper's own, so a fault shared by both directions
    // cannot cancel itself out.
    EXPECT_EQ(HexText(block.data(), 8), DesThroughBlocks(HexText(key, 8), HexText(expected.data(), 8), CD3Wrapper::DE1));
  }
}

TEST(D3desUnit, MatchesThreeSingleDesPassesWithTheWordExchanges) {
  std::mt19937 rng(24);
  for (int round = 0; round < 300; ++round) {
    uint8_t key[24];
    D3Unit unit;
    for (uint8_t& b : key) b = static_cast<uint8_t>(rng());
    for (uint8_t& b : unit) b = static_cast<uint8_t>(rng());
    SCOPED_TRACE(HexText(key, 24) + " " + HexText(unit.data(), 24));
    // A wrapper holds the schedules of one direction only, so a round trip takes two wrappers with
    // the same key.
    CD3Wrapper encipher, decipher;
    ASSERT_EQ(0, encipher.SetKey(key, CD3Wrapper::kEncipher));
    ASSERT_EQ(0, decipher.SetKey(key, CD3Wrapper::kDecipher));
    const D3Unit expected = sdk_testing::OracleUnit(key, true, unit);
    uint8_t out[24];
    encipher.D3des(unit.data(), out);
    EXPECT_EQ(HexText(expected.data(), 24), HexText(out, 24));
    // The deciphering direction is also run on the random unit itself, which checks it against the
    // oracle on input that is not known to come from enciphering.
    decipher.D3des(unit.data(), out);
    EXPECT_EQ(HexText(sdk_testing::OracleUnit(key, false, unit).data(), 24), HexText(out, 24));
    decipher.D3des(expected.data(), out);
    EXPECT_EQ(HexText(unit.data(), 24), HexText(out, 24));
    // In place, as key making uses it.
    uint8_t in_place[24];
    std::memcpy(in_place, unit.data(), 24);
    encipher.D3des(in_place, in_place);
    EXPECT_EQ(HexText(expected.data(), 24), HexText(in_place, 24));
  }
}

TEST(D3Wrapper, MakesKeysLikeTheOracleAndClearsThePhrase) {
  // The lengths lie around the 24 characters used up in one round: 23 and 24 take one round, 25
  // takes two, and 73 is 3 x 24 + 1 and takes four. The empty phrase still takes one. The space
  // after \xA1 also ends the escape, which would otherwise go on through any hexadecimal digits
  // that follow.
  const std::string phrases[] = {"PfKm84", "", "x", std::string(23, 'k'), std::string(24, 'k'),
                                 std::string(25, 'k'), "\xC4\xE3\xBA\xC3\xB0\xA1 high bits are masked",
                                 std::string(73, 'q')};
  for (const std::string& phrase : phrases) {
    SCOPED_TRACE("phrase of " + std::to_string(phrase.size()) + " bytes");
    CD3Wrapper wrapper;
    uint8_t some_key[24];
    for (int i = 0; i < 24; ++i) some_key[i] = static_cast<uint8_t>(i * 7 + 1);
    // Keyed for deciphering on purpose: key making loads enciphering schedules, so leaving them in
    // place would show in the comparison of `before` and `after`.
    wrapper.SetKey(some_key, CD3Wrapper::kDecipher);
    uint32_t before[96], after[96];
    wrapper.CpKey(before);

    // Make3Key writes into the phrase, so it gets a copy with its own terminator and the strings
    // in the table stay whole.
    std::vector<char> writable(phrase.begin(), phrase.end());
    writable.push_back('\0');
    uint8_t key[24];
    wrapper.Make3Key(writable.data(), key);
    EXPECT_EQ(HexText(sdk_testing::OracleMakeKey(phrase).data(), 24), HexText(key, 24));
    // The expected vector is all zeros over the phrase and its terminator, so a single character
    // left behind fails the test.
    EXPECT_EQ(std::vector<char>(writable.size(), '\0'), writable) << "every consumed character is cleared";
    wrapper.CpKey(after);
    EXPECT_EQ(0, std::memcmp(before, after, sizeof(before))) << "the wrapper's own schedules are kept";
    EXPECT_EQ(CD3Wrapper::kDecipher, wrapper.Mode());
  }
}

TEST(D3Wrapper, MakesTheEmptyPhraseKeyFromNull) {
  CD3Wrapper wrapper;
  uint8_t key[24];
  wrapper.Make3Key(nullptr, key);
  EXPECT_EQ(HexText(sdk_testing::OracleMakeKey("").data(), 24), HexText(key, 24));
}

TEST(D3Wrapper, SetKeyRefusesNullKeyAndUnknownModes) {
  CD3Wrapper wrapper;
  EXPECT_FALSE(wrapper.HasKey());
  EXPECT_EQ(CD3Wrapper::kNoKey, wrapper.Mode());
  uint8_t key[24] = {};
  EXPECT_EQ(-1, wrapper.SetKey(nullptr, CD3Wrapper::kEncipher));
  // 2 is neither kEncipher nor kDecipher. After both refusals the wrapper must still report no
  // key.
  EXPECT_EQ(-1, wrapper.SetKey(key, 2));
  EXPECT_FALSE(wrapper.HasKey());
  EXPECT_EQ(0, wrapper.SetKey(key, CD3Wrapper::kDecipher));
  EXPECT_TRUE(wrapper.HasKey());
  EXPECT_EQ(CD3Wrapper::kDecipher, wrapper.Mode());
}

TEST(D3WrapperCrypt, RefusesWithoutKeyInputOrEmptyOutputPointer) {
  CD3Wrapper unkeyed, keyed;
  uint8_t key[24] = {1, 2, 3};
  keyed.SetKey(key, CD3Wrapper::kEncipher);
  const uint8_t input[5] = {1, 2, 3, 4, 5};
  uint8_t* out = nullptr;
  // The key is tested before the arguments, so a wrapper without one answers -1 even though the
  // rest of the call is in order.
  EXPECT_EQ(-1, unkeyed.Crypt(input, 5, &out));
  EXPECT_EQ(-2, keyed.Crypt(nullptr, 5, &out));
  EXPECT_EQ(-2, keyed.Crypt(input, 0, &out));
  EXPECT_EQ(-2, keyed.Crypt(input, -3, &out));
  EXPECT_EQ(-2, keyed.Crypt(input, 5, nullptr));
  EXPECT_EQ(nullptr, out);
  uint8_t sentinel = 0;
  // Any address that is not null will do here, as Crypt must refuse it before it allocates or
  // writes anything.
  uint8_t* taken = &sentinel;
  EXPECT_EQ(-2, keyed.Crypt(input, 5, &taken));
  EXPECT_EQ(&sentinel, taken) << "an output pointer that is not null is left alone";
}

TEST(D3WrapperCrypt, FillsShortUnitsWithFfAndDropsTrailingFf) {
  std::mt19937 rng(96);
  uint8_t key[24];
  for (uint8_t& b : key) b = static_cast<uint8_t>(rng());
  CD3Wrapper encipher, decipher;
  encipher.SetKey(key, CD3Wrapper::kEncipher);
  decipher.SetKey(key, CD3Wrapper::kDecipher);
  // Runs from a single byte to three whole units and three bytes more, so it includes the exact
  // multiples 24, 48 and 72, where nothing is filled up, and the counts just past them.
  for (int count = 1; count <= 75; ++count) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> plain(static_cast<size_t>(count));
    // A text ending in 0xFF could not be told from the fill and would come back shorter than
    // `count`.
    for (uint8_t& b : plain) b = static_cast<uint8_t>(rng() % 255);  // never 0xFF
    // Expected: each unit (the last filled up with 0xFF) through the oracle, trailing 0xFF dropped.
    std::vector<uint8_t> expected;
    for (int at = 0; at < count; at += 24) {
      D3Unit unit;
      unit.fill(0xFF);
      std::memcpy(unit.data(), plain.data() + at, static_cast<size_t>(std::min(24, count - at)));
      const D3Unit c = sdk_testing::OracleUnit(key, true, unit);
      expected.insert(expected.end(), c.begin(), c.end());
    }
    // Taken before the trimming, this is the full size of the buffer that Crypt allocates, up to
    // which the dropped bytes are checked for zero.
    const size_t size = expected.size();
    while (!expected.empty() && expected.back() == 0xFF) expected.pop_back();

    uint8_t* out = nullptr;
    const int32_t length = encipher.Crypt(plain.data(), count, &out);
    ASSERT_NE(nullptr, out);
    ASSERT_EQ(static_cast<int32_t>(expected.size()), length);
    EXPECT_EQ(HexText(expected.data(), expected.size()), HexText(out, static_cast<size_t>(length)));
    for (size_t i = static_cast<size_t>(length); i < size; ++i) EXPECT_EQ(0, out[i]) << "dropped bytes are zero";

    uint8_t* back = nullptr;
    // When the cipher text itself ended in 0xFF, `length` is short of a whole unit. Crypt then
    // fills the gap with the same bytes, so the shortened text still deciphers to the original.
    ASSERT_EQ(count, decipher.Crypt(out, length, &back)) << "the 0xFF fill comes back and is dropped";
    EXPECT_EQ(0, std::memcmp(back, plain.data(), plain.size()));
    // Each successful Crypt hands over a new buffer, so both are released in every round.
    CD3Wrapper::Release(out);
    CD3Wrapper::Release(back);
  }
}

TEST(D3WrapperCrypt, ResultOfOnlyFfBytesIsEmpty) {
  uint8_t key[24] = {9, 8, 7};
  CD3Wrapper encipher, decipher;
  encipher.SetKey(key, CD3Wrapper::kEncipher);
  decipher.SetKey(key, CD3Wrapper::kDecipher);
  uint8_t unit[24];
  std::memset(unit, 0xFF, sizeof(unit));
  uint8_t cipher[24];
  // D3des is used here instead of Crypt because it returns all 24 bytes, with no trailing 0xFF
  // dropped from the cipher text.
  encipher.D3des(unit, cipher);
  uint8_t* out = nullptr;
  // The unit deciphers to 24 bytes of 0xFF, which are all trimmed. The length is then 0, but that
  // is no error: the buffer exists, holds 24 zeros and has to be released.
  EXPECT_EQ(0, decipher.Crypt(cipher, 24, &out));
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(std::vector<uint8_t>(24, 0), std::vector<uint8_t>(out, out + 24));
  CD3Wrapper::Release(out);
}

// Every wrapper keeps its own schedules: keying others on another thread never disturbs a wrapper in use.
TEST(D3Wrapper, KeyingOtherWrappersOnAnotherThreadLeavesAWrapperInUseRight) {
  uint8_t key[24];
  for (int i = 0; i < 24; ++i) key[i] = static_cast<uint8_t>(0x40 + i);
  CD3Wrapper in_use;
  in_use.SetKey(key, CD3Wrapper::kEncipher);
  D3Unit unit;
  for (int i = 0; i < 24; ++i) unit[i] = static_cast<uint8_t>(i);
  // Worked out once before the other thread starts, so each later result is held against a fixed
  // answer.
  const D3Unit expected = sdk_testing::OracleUnit(key, true, unit);

  std::atomic<bool> stop{false};
  std::thread rekeying([&] {
    std::mt19937 rng(5);
    CD3Wrapper other[2];
    while (!stop.load()) {
      uint8_t k[24];
      for (uint8_t& b : k) b = static_cast<uint8_t>(rng());
      other[0].SetKey(k, CD3Wrapper::kEncipher);
      // The array is made anew in each turn because Make3Key clears it; a phrase kept outside the
      // loop would be empty from the second turn on.
      char phrase[] = "another phrase";
      // `k` is overwritten with the key made from the phrase, which the next call loads, so both
      // ways of changing schedules run beside the wrapper in use.
      other[1].Make3Key(phrase, k);
      other[1].SetKey(k, CD3Wrapper::kDecipher);
    }
  });
  int wrong = 0;
  for (int i = 0; i < 20000; ++i) {
    uint8_t out[24];
    in_use.D3des(unit.data(), out);
    // Differences are counted and checked once after the join, so a failure gives one number
    // instead of up to 20000 messages.
    if (std::memcmp(out, expected.data(), 24) != 0) ++wrong;
  }
  stop.store(true);
  rekeying.join();
  EXPECT_EQ(0, wrong);
}

}  // namespace
