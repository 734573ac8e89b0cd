// The escaping of address texts: the classes of bytes, GBK text, and the refusal of a form that does not fit.
#include "sdk/client/url_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using page_address::EscapeForAddress;
using page_address::UrlEscape;

// Tests both forms of the escaping on the same texts: a table gives each class of bytes with its
// escaped form, and a second test sets the room to exactly enough and to one too few. Sentinel
// characters in the buffers show what a refused call leaves alone.
struct EscapeCase {
  const char* name;
  std::string text;
  std::string escaped;
};

// The GBK row needs narrow literals compiled as GBK; in UTF-8 each of the two characters would be
// three bytes.
TEST(UrlEscape, EscapesEachClassOfBytes) {
  const EscapeCase kCases[] = {
      {"letters and digits pass", "AZaz09", "AZaz09"},
      {"a blank is a plus sign", "a b", "a+b"},
      {"an ampersand is %26", "a&b", "a%26b"},
      {"every white space is a plus sign", " \t\n\v\f\r", "++++++"},
      {"punctuation is escaped", "-_.~%+=?/", "%2D%5F%2E%7E%25%2B%3D%3F%2F"},
      {"upper-case digits", "\x7F\xFF", "%7F%FF"},
      {"a GBK character is two escapes", "客服", "%BF%CD%B7%FE"},
      {"the empty text", "", ""},
  };
  for (const EscapeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string escaped;
    EXPECT_TRUE(EscapeForAddress(c.text.c_str(), 1000, &escaped));
    EXPECT_EQ(c.escaped, escaped);
    char out[64];
    EXPECT_EQ(c.escaped.size(), UrlEscape(c.text.c_str(), out, sizeof(out)));
    EXPECT_EQ(c.escaped, std::string(out));
  }
}

TEST(UrlEscape, RefusesAFormThatDoesNotFit) {
  std::string escaped = "stale";
  EXPECT_TRUE(EscapeForAddress("a&b", 5, &escaped));
  EXPECT_EQ("a%26b", escaped);
  EXPECT_FALSE(EscapeForAddress("a&b", 4, &escaped));
  EXPECT_EQ("", escaped);

  char out[6] = "xxxxx";
  EXPECT_EQ(5u, UrlEscape("a&b", out, 6));
  EXPECT_STREQ("a%26b", out);
  // Five bytes would hold the escaped characters but not their terminator, so only the first byte
  // is changed, to end the empty text.
  char small[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(0u, UrlEscape("a&b", small, 5));
  EXPECT_EQ('\0', small[0]);
  EXPECT_EQ('x', small[1]);
  char untouched = 'x';
  EXPECT_EQ(0u, UrlEscape("a", &untouched, 0));
  EXPECT_EQ('x', untouched);
  EXPECT_EQ(0u, UrlEscape("a", nullptr, 10));
  // A null text gives 0 as a refusal does, but here it is the true length of the empty text.
  EXPECT_EQ(0u, UrlEscape(nullptr, out, sizeof(out)));
  EXPECT_STREQ("", out);
}

}  // namespace
