// The hexadecimal text form: lower-case digits out, either case in, odd lengths and overlong texts refused,
// and a character that is not a digit passed over with its message.
#include "sdk/cipher/hex_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the three conversion functions over fixed inputs and compares the results with hand-written
// expectations. The text-to-bytes tests pass an area together with a capacity and judge the
// returned count, and in the table-driven one also the bytes left untouched. The pair test
// captures standard output, because the message is the one sign besides the byte that a character
// was passed over.
TEST(BytesToHexText, WritesTwoLowerCaseDigitsPerByte) {
  const uint8_t bytes[] = {0x00, 0x0F, 0xA0, 0xFF, 0x5c};
  EXPECT_EQ("000fa0ff5c", BytesToHexText(bytes, 5));
  EXPECT_EQ("", BytesToHexText(nullptr, 5));
  EXPECT_EQ("", BytesToHexText(bytes, 0));
  EXPECT_EQ("", BytesToHexText(bytes, -1));
}

struct HexCase {
  const char* name;
  const char* text;
  size_t capacity;
  std::vector<uint8_t> want;  // empty: refused with 0
};

TEST(HexTextToBytes, ClassifiesEachText) {
  const HexCase kCases[] = {
      {"null text", nullptr, 16, {}},
      {"empty text", "", 16, {}},
      {"odd length", "abc", 16, {}},
      {"one byte", "7f", 16, {0x7f}},
      {"upper case", "DEADBEEF", 16, {0xde, 0xad, 0xbe, 0xef}},
      {"mixed case", "aBcD", 16, {0xab, 0xcd}},
      {"exactly the capacity", "00112233", 4, {0x00, 0x11, 0x22, 0x33}},
      {"one byte over the capacity", "0011223344", 4, {}},
  };
  for (const HexCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The area is four bytes longer than the stated capacity and prefilled with 0xEE, a value that
    // no expected result contains, so a write beyond the count or the capacity shows.
    std::vector<uint8_t> out(c.capacity + 4, 0xEE);
    const int32_t count = HexTextToBytes(out.data(), c.capacity, c.text);
    // This must stop the test on a mismatch, because the count is used below as an offset into
    // `out`.
    ASSERT_EQ(static_cast<int32_t>(c.want.size()), count);
    EXPECT_EQ(c.want, std::vector<uint8_t>(out.begin(), out.begin() + count));
    for (size_t i = static_cast<size_t>(count); i < out.size(); ++i) EXPECT_EQ(0xEE, out[i]) << "untouched at " << i;
  }
}

TEST(HexTextToBytes, RefusesMoreThan2048CharactersIntoTheWorkArea) {
  std::vector<uint8_t> area(1024);
  // 2,048 characters make exactly the 1,024 bytes of the area; 2,050 would make 1,025.
  EXPECT_EQ(1024, HexTextToBytes(area.data(), area.size(), std::string(2048, 'a').c_str()));
  EXPECT_EQ(0, HexTextToBytes(area.data(), area.size(), std::string(2050, 'a').c_str()));
}

TEST(HexPairToByte, BuildsTheByteFromTheOtherCharacterWhenOneIsNotADigit) {
  struct PairCase {
    const char* pair;
    uint8_t want;
    bool complains;
  };
  // "Az" gives 0x0a and not 0xa0: a passed-over character does not multiply by 16 either, so A
  // stays at 10.
  const PairCase kCases[] = {
      {"00", 0x00, false}, {"09", 0x09, false}, {"a0", 0xa0, false}, {"Ff", 0xff, false},
      {"zA", 0x0a, true},  {"Az", 0x0a, true},  {"zz", 0x00, true},  {"g1", 0x01, true},
  };
  for (const PairCase& c : kCases) {
    SCOPED_TRACE(c.pair);
    // A capture has to be fetched before the next one starts, so both calls stay inside the loop.
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.want, HexPairToByte(c.pair));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.complains, printed.find("Err   in   s2h,S   isn't   a   Hex") != std::string::npos) << printed;
  }
}

}  // namespace
