// SFormat's cut and BinToHex's modes.
#include "runtime/library/string/sformat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using runtime_library::ns_string::BinToHex;
using runtime_library::ns_string::SFormat;

// The 2,000-byte argument is longer than the buffer, which keeps one of its 1,024 bytes for the
// closing NUL, so 1,023 remain.
TEST(SFormat, CutsAt1023Bytes) {
  EXPECT_EQ(std::string(1023, 'x'), SFormat("%s", std::string(2000, 'x').c_str()));
  EXPECT_EQ("0 >= mapReplace.size(){0}", SFormat("0 >= mapReplace.size(){%d}", 0));
  EXPECT_EQ("", SFormat(nullptr));
}

// Digits run together with no separator. Decimal turns 0x0A and 0xFF into "10" and "255", hence
// "10255"; octal gives "12" and "377", while hexadecimal pads 0x0A to "0a".
TEST(BinToHex, FormatsEachByteByMode) {
  const unsigned char bytes[] = {0x0A, 0xFF, 0x00, 0x41};
  struct Case {
    const char* name;
    int length, mode;
    std::string want;
  };
  const Case cases[] = {
      {"hexadecimal", 2, 0, "0aff"},
      {"decimal", 2, 1, "10255"},
      {"octal", 2, 2, "12377"},
      {"the bytes themselves, a NUL adds nothing", 4, 3, "\n\xff" "A"},
      {"hexadecimal with a NUL", 4, 0, "0aff0041"},
      {"unknown mode", 2, 4, ""},
      {"negative mode", 2, -1, ""},
      {"length 0", 0, 0, ""},
      {"negative length", -3, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, BinToHex(bytes, c.length, c.mode));
  }
  // A null pointer gives "" even though the length and the mode are valid.
  EXPECT_EQ("", BinToHex(nullptr, 2, 0));
}

}  // namespace
