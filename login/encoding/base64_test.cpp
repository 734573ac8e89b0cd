// Base64 of every remainder length and of the alphabet's last characters.
#include "login/encoding/base64.h"

#include <gtest/gtest.h>

#include <string>

#include "login/testing/hex_text.h"

namespace {

// Encodes a table of byte strings and compares each result with its expected text. The rows cover
// each remainder modulo three, bytes with the top bit set and zero bytes. The size is taken from
// the string object, so embedded zeros count as data.
struct Base64Case {
  const char* name;
  std::string bytes;
  const char* text;
};

const Base64Case kCases[] = {
    {"0 bytes", "", ""},
    {"1 byte: two pads", "a", "YQ=="},
    {"2 bytes: one pad", "ab", "YWI="},
    {"3 bytes: no pad", "abc", "YWJj"},
    {"4 bytes", "foob", "Zm9vYg=="},
    {"5 bytes", "fooba", "Zm9vYmE="},
    {"6 bytes", "foobar", "Zm9vYmFy"},
    {"plus sign", "\xfb\xef\xbe", "++++"},
    {"slash", "\xff\xff\xff", "////"},
    {"zero bytes are data", std::string("\0\0", 2), "AAA="},
    {"a 20-byte digest", "\x12\x34\x56\x78\x9a\xbc\xde\xf0\x01\x23\x45\x67\x89\xab\xcd\xef\xfe\xdc\xba\x98",
     "EjRWeJq83vABI0VniavN7/7cupg="},
};

TEST(Base64Encode, EncodesEachLengthWithItsPadding) {
  for (const Base64Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, Veldra::Base64Encode(login_testing::Bytes(c.bytes), c.bytes.size()));
  }
  // The empty input is also tried with a null pointer, which works because neither the loop nor
  // the remainder branch reads data when the length is 0.
  EXPECT_EQ("", Veldra::Base64Encode(nullptr, 0));
}

}  // namespace
