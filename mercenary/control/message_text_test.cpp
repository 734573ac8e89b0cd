// Tokens, decimal numbers and map-name comparison of the message texts.
#include "mercenary/control/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Works on its own copy of the view, so the caller's text keeps its place. The tokens are copied
// into strings for comparison with the expected list.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::string_view token;
  while (GetToken(&text, "/", &token)) tokens.emplace_back(token);
  // GetToken may return false only when nothing is left; remaining text here would mean that
  // fields were lost.
  EXPECT_TRUE(text.empty());
  return tokens;
}

TEST(MessageText, GetTokenKeepsEveryFieldInItsPlace) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"empty text has no token", "", {}},
      {"one field", "abc", {"abc"}},
      {"five fields", "1/2/3/4/m", {"1", "2", "3", "4", "m"}},
      {"an empty field between two delimiters", "a//b", {"a", "", "b"}},
      {"a leading delimiter gives an empty first field", "/a", {"", "a"}},
      {"a delimiter at the end ends the text", "a/", {"a"}},
      {"a lone delimiter", "/", {""}},
      {"double-byte characters pass whole", "\xb5\xd8\xcd\xbc/\xc4\x5c", {"\xb5\xd8\xcd\xbc", "\xc4\x5c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.tokens, Tokens(c.text));
  }
}

TEST(MessageText, GetTokenTakesAnyOfSeveralDelimiters) {
  std::string_view text = "a,b/c";
  std::string_view token;
  // The set is searched as single bytes, not as the sequence "/,": the comma ends "a" although the
  // slash is listed first.
  ASSERT_TRUE(GetToken(&text, "/,", &token));
  EXPECT_EQ("a", token);
  ASSERT_TRUE(GetToken(&text, "/,", &token));
  EXPECT_EQ("b", token);
  ASSERT_TRUE(GetToken(&text, "/,", &token));
  EXPECT_EQ("c", token);
  // The call after the last token must also clear `token`, so the earlier "c" cannot be mistaken
  // for another field.
  EXPECT_FALSE(GetToken(&text, "/,", &token));
  EXPECT_TRUE(token.empty());
}

TEST(MessageText, DecimalsReadAsAtoiWithoutOverflow) {
  struct Case {
    const char* name;
    // A view rather than a C string, so that a case can end before its NUL: the first two bytes of
    // "123" must give 12.
    std::string_view text;
    int32_t value;
  };
  const Case cases[] = {
      {"plain", "27", 27},
      {"leading blanks and sign", " \t-15", -15},
      {"plus sign", "+8", 8},
      {"stops at the first other byte", "12ab3", 12},
      {"no digits", "x1", 0},
      {"empty", "", 0},
      {"sign alone", "-", 0},
      {"largest", "2147483647", 2147483647},
      {"smallest", "-2147483648", INT32_MIN},
      {"beyond 32 bits wraps", "4294967297", 1},
      {"a NUL-free view ends where it ends", std::string_view("123", 2), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value, MerReadDecimal(c.text));
  }
}

TEST(MessageText, MapNamesCompareIgnoringTheCaseOfSingleByteLettersOnly) {
  struct Case {
    const char* name;
    // In the trail-byte case, 0x41 and 0x61 are the codes of 'A' and 'a', but after the lead byte
    // 0xb0 they belong to two different characters and must not match.
    std::string_view a, b;
    bool same;
  };
  const Case cases[] = {
      {"equal", "D001", "D001", true},
      {"other letter case", "d001", "D001", true},
      {"digits", "88000", "88000", true},
      {"different length", "3", "30", false},
      {"empty names", "", "", true},
      {"different letters", "a", "b", false},
      {"a trail byte in the letter range is not folded", "\xb0\x41", "\xb0\x61", false},
      {"double-byte characters equal", "\xb5\xd8\xcd\xbc" "A", "\xb5\xd8\xcd\xbc" "a", true},
      {"a lead byte at the end compares as it is", "a\xb0", "A\xb0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.same, MerSameNameIgnoringCase(c.a, c.b));
    // Swapping the names must not change the answer, whichever side holds the capital letter.
    EXPECT_EQ(c.same, MerSameNameIgnoringCase(c.b, c.a));
  }
}

TEST(MessageText, TextEndsAtItsNulOrItsLength) {
  const uint8_t bytes[] = {'a', 'b', 0, 'c'};
  EXPECT_EQ("ab", MerTextAt(bytes, sizeof(bytes)));
  // The length ends the text before the NUL is reached; in the line above, the NUL wins and the
  // 'c' after it is left out.
  EXPECT_EQ("a", MerTextAt(bytes, 1));
  EXPECT_EQ("", MerTextAt(bytes, 0));
  // A null pointer gives an empty text even with a non-zero length, so the length alone must not
  // lead to a read.
  EXPECT_EQ("", MerTextAt(nullptr, 4));
}

}  // namespace
