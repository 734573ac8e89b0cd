// The URL encoders byte by byte: what stays, what becomes "+", what is escaped and in which case.
#include "login/encoding/url_encode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Veldra::HexDigit;
using Veldra::PercentEncodeOAuth;
using Veldra::UrlEncode;
using Veldra::UrlEncodeOAuth;

// Runs each input through all three encoders, then takes UrlEncode() over the 256 byte values and
// HexDigit() over the 16 nibbles. A row keeps the three expected texts side by side, so a change
// meant for one encoder shows if it alters another. The texts are string objects, so a zero byte
// can be part of them.
struct EncodeCase {
  const char* name;
  std::string text;
  std::string url_encoded;
  std::string oauth_encoded;
  std::string percent_encoded;  // parameter values and secrets of the signed requests
};

// The row with Chinese text expects the bytes D6 D0 CE C4, so this source must be compiled with
// GBK as the execution character set; UTF-8 would give six other bytes.
const EncodeCase kCases[] = {
    {"empty", "", "", "", ""},
    {"letters and digits stay", "AZaz09", "AZaz09", "AZaz09", "AZaz09"},
    {"blank colon slash hyphen", "a b:/-", "a+b%3A%2F%2D", "a+b%3A%2F-", "a%20b%3A%2F-"},
    {"redirect address", "a:b/c d", "a%3Ab%2Fc+d", "a%3Ab%2Fc+d", "a%3Ab%2Fc%20d"},
    {"query of an address", "x:/y?b=c", "x%3A%2Fy%3Fb%3Dc", "x%3A%2Fy?b=c", "x%3A%2Fy%3Fb%3Dc"},
    {"unreserved marks are escaped too", "-._~", "%2D%2E%5F%7E", "-._~", "-._~"},
    {"every white-space byte", " \t\n\v\f\r", "++++++", "++++++", "%20%09%0A%0B%0C%0D"},
    {"percent and plus", "%+", "%25%2B", "%+", "%25%2B"},
    {"hex digits are upper case", "\x1f\xab", "%1F%AB", "\x1f\xab", "%1F%AB"},
    {"GBK text byte by byte", "中文", "%D6%D0%CE%C4", "中文", "%D6%D0%CE%C4"},
    {"NUL and DEL", std::string("\0\x7f", 2), "%00%7F", std::string("\0\x7f", 2), "%00%7F"},
    {"endpoint in the signature base", "http://api.example.test/oauth/request_token",
     "http%3A%2F%2Fapi%2Eexample%2Etest%2Foauth%2Frequest%5Ftoken",
     "http%3A%2F%2Fapi.example.test%2Foauth%2Frequest_token",
     "http%3A%2F%2Fapi.example.test%2Foauth%2Frequest_token"},
};

TEST(UrlEncode, EncodesEachKindOfByte) {
  for (const EncodeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.url_encoded, UrlEncode(c.text));
    EXPECT_EQ(c.oauth_encoded, UrlEncodeOAuth(c.text));
    EXPECT_EQ(c.percent_encoded, PercentEncodeOAuth(c.text));
  }
}

// Every byte outside letters, digits and white space comes out as "%" and the byte in two upper-case digits.
TEST(UrlEncode, EscapesEveryOtherByteReversibly) {
  // An int counter can reach 256 and end the loop; an unsigned char would wrap to 0.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string in(1, static_cast<char>(b));
    const std::string out = UrlEncode(in);
    // The classes are written out again because the encoder's own tests are local to its source
    // file, and an independent copy also notices a change there.
    const bool alnum = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    const bool space = b == ' ' || (b >= '\t' && b <= '\r');
    if (alnum) {
      EXPECT_EQ(in, out);
    } else if (space) {
      EXPECT_EQ("+", out);
    } else {
      // An ASSERT, because the lines below index and cut `out` on the strength of this length.
      ASSERT_EQ(3u, out.size());
      EXPECT_EQ('%', out[0]);
      // std::stoi() reads either case, so upper case needs a check of its own.
      EXPECT_EQ(out.substr(1).find_first_of("abcdef"), std::string::npos);
      // Reading the digits back must return the byte: 0xAB becomes "%AB", and "AB" in base 16 is
      // 171 again.
      EXPECT_EQ(b, std::stoi(out.substr(1), nullptr, 16));
    }
  }
}

TEST(HexDigit, GivesUpperCaseDigitsOfTheLowNibble) {
  const char kDigits[] = "0123456789ABCDEF";
  for (uint32_t v = 0; v < 16; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(kDigits[v], HexDigit(v));
    // Adding 0x30 changes only bits above the nibble: 0x3A must give 'A' just as 0x0A does.
    EXPECT_EQ(kDigits[v], HexDigit(v + 0x30));
  }
}

}  // namespace
