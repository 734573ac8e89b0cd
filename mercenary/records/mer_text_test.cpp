// MerText: texts cut to fit without splitting a double-byte character, the bytes after the text zero, and a
// record without its NUL still read within its bytes.
#include "mercenary/records/mer_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Gbk(size_t characters) {
  std::string text;
  for (size_t i = 0; i < characters; ++i) text += "\xb0\xa1";
  return text;
}

TEST(MerText, AssignCutsToFitAtACharacterBoundary) {
  struct Case {
    const char* name;
    std::string text;
    std::string kept;
  };
  const Case cases[] = {
      {"fits", "Herb", "Herb"},
      {"empty", "", ""},
      {"exactly the capacity", std::string(7, 'a'), std::string(7, 'a')},
      {"single bytes beyond it", std::string(9, 'a'), std::string(7, 'a')},
      {"a character across the end is left out", "a" + Gbk(4), "a" + Gbk(3)},
      {"characters that fit whole", "ab" + Gbk(4), "ab" + Gbk(2)},
      {"stops at a NUL", std::string("ab\0cd", 5), "ab"},
      {"a trail byte in the ASCII range", "\x81\x5c\x81\x5c\x81\x5c\x81\x5c", "\x81\x5c\x81\x5c\x81\x5c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerText<8> text;
    std::memset(text.bytes, 'x', sizeof text.bytes);
    text.Assign(c.text);
    EXPECT_EQ(c.kept, std::string(text.view()));
    EXPECT_EQ(c.kept.size(), text.size());
    for (size_t i = c.kept.size(); i < sizeof text.bytes; ++i) EXPECT_EQ(0, text.bytes[i]) << i;
  }
}

TEST(MerText, ComparesAsTextAndClears) {
  MerText<16> text = {};
  EXPECT_TRUE(text.empty());
  EXPECT_EQ("", text);
  text = "sword";
  EXPECT_EQ("sword", text);
  EXPECT_NE("swor", text);
  EXPECT_NE(text, "swords");
  EXPECT_STREQ("sword", text.c_str());
  text.Clear();
  EXPECT_EQ(std::string(16, '\0'), std::string(text.bytes, 16));
}

TEST(MerText, TextWithoutItsNulEndsWithItsBytes) {
  MerText<4> text;
  std::memcpy(text.bytes, "abcd", 4);  // as a host might leave it
  EXPECT_EQ(4u, text.size());
  EXPECT_EQ("abcd", text);
}

TEST(MerText, LongNamesKeepAsMuchAsFits) {
  MerText<128> text;
  text.Assign(Gbk(100));
  EXPECT_EQ(Gbk(63), std::string(text.view()));
  text.Assign("a" + Gbk(100));
  EXPECT_EQ("a" + Gbk(63), std::string(text.view()));
}

}  // namespace
