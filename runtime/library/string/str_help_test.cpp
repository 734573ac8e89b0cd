// The text classes in GBK: characters against bytes, cuts and searches at double-byte edges, the one-scan
// replace and split, and the self reference that chained modifiers return.
#include "runtime/library/string/str_help.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/core/exception/exception.h"
#include "runtime/testing/error_text.h"

namespace {

using runtime_core::ns_exception::ExceptionError;
using runtime_library::ns_string::CStrHelp;
using runtime_library::ns_string::CStrSTLFake;
using runtime_library::ns_string::CStrSTLMb;
using runtime_testing::ErrorTextBeforeLine;

// Instantiating the byte layer directly lets the same input run through both layers, so a row can
// state the character result beside the byte result.
typedef CStrSTLFake<CStrSTLMb> ByteStr;  // the byte forms
typedef CStrSTLMb::ReplaceMap ReplaceMap;
typedef CStrSTLMb::StrList StrList;

// A GBK character whose trail byte is "\" (0x81 0x5C), and one whose trail byte is "a" (0x81 0x61).
const char kBackslashTrail[] = "\x81\x5c";
const char kLetterTrail[] = "\x81\x61";

// Copies out the bytes of each piece, so a whole list can be compared in one expectation, without
// relying on the text classes' own comparison operators.
std::vector<std::string> Texts(const StrList& list) {
  std::vector<std::string> texts;
  for (const CStrSTLMb& piece : list) texts.push_back(piece.Bytes());
  return texts;
}

// Length, GetLength and Len must agree, since the last two forward to the virtual Length. Size
// stays in bytes in both classes.
TEST(Text, CountsCharactersOrBytes) {
  struct Case {
    const char* name;
    std::string text;
    int characters;
    int bytes;
  };
  // The expected counts hold only while the Chinese literals are held as GBK, two bytes a
  // character: "中文" is 0xD6 0xD0 0xCE 0xC4, so 2 characters and 4 bytes. Saving this source in an
  // encoding of another width would break these rows.
  const Case cases[] = {
      {"two Chinese characters", "中文", 2, 4},
      {"empty", "", 0, 0},
      {"ASCII around a double-byte character", "a中b", 3, 4},
      {"trail byte is a backslash", std::string(kBackslashTrail) + "a", 2, 3},
      {"embedded NUL counts", std::string("a\0b", 3), 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CStrHelp text(c.text);
    const ByteStr bytes(c.text);
    EXPECT_EQ(c.characters, text.Length());
    EXPECT_EQ(c.characters, text.GetLength());
    EXPECT_EQ(c.characters, text.Len());
    EXPECT_EQ(c.bytes, text.Size());
    EXPECT_EQ(c.bytes, bytes.Length());
    EXPECT_EQ(c.bytes, bytes.Size());
  }
  EXPECT_EQ(std::wstring(L"\u4e2d\u6587"), CStrHelp("中文").WStr());
}

// Mid and MidB get the same numbers but count different units. For "中文" at 1 with count 1, Mid
// gives the second character, while MidB gives 0xD0, the trail byte of the first.
TEST(Text, CutsInCharactersOrBytesAndClampsAtTheEnd) {
  struct Case {
    const char* name;
    std::string text;
    unsigned pos, count;
    std::string mid;   // CStrHelp::Mid, in characters
    std::string midb;  // MidB, in bytes, in every class
  };
  const Case cases[] = {
      {"second character", "中文", 1, 1, "文", "\xd0"},
      {"whole text", "中文", 0, 2, "中文", "\xd6\xd0"},
      {"count past the end is cut", "中文", 1, 100, "文", "\xd0\xce\xc4"},
      {"position at the end", "中文", 2, 1, "", "\xce"},
      {"position past the end", "中文", 9, 1, "", ""},
      {"double-byte character last", "ab中", 2, 1, "中", "\xd6"},
      {"trail byte is a letter", std::string("x") + kLetterTrail, 1, 1, kLetterTrail, "\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CStrHelp text(c.text);
    EXPECT_EQ(c.mid, text.Mid(c.pos, c.count).Bytes());
    EXPECT_EQ(c.mid, text.SubStr(c.pos, c.count).Bytes());
    EXPECT_EQ(c.mid, text.Sub(c.pos, c.count).Bytes());
    EXPECT_EQ(c.midb, text.MidB(c.pos, c.count).Bytes());
    // In the byte form Mid and MidB cut alike, so one expected value serves both.
    EXPECT_EQ(c.midb, ByteStr(c.text).Mid(c.pos, c.count).Bytes());
  }
}

// The start and the window are counted in characters, but the result is a byte offset. In "中a中a" a
// start of 2 skips "中a" and finds the last "a" at character 3, which lies behind 2 + 1 + 2 = 5
// bytes. The byte form starts at byte 2 and finds the first "a" there.
TEST(Text, FindsCharacterPositionsAsByteOffsets) {
  struct Case {
    const char* name;
    std::string text, what;
    unsigned start, count;
    int characters;  // CStrHelp: start and count in characters, the result a byte offset
    int bytes;       // the byte form
  };
  // The bytes are 0x81 0x5C 0x5C. A byte search for a backslash stops at offset 1, inside the
  // character; a character search passes it and reports 2.
  const std::string two = std::string(kBackslashTrail) + "\\";  // the character, then a real backslash
  // A count matters only when it is above 0 and below the text's length in the units of that
  // class. "a中文b" has 4 characters but 6 bytes, so a count of 4 searches to the end in characters,
  // yet in bytes it bounds the window to [1, 5), which still just holds the match at 3.
  const Case cases[] = {
      {"at the start", "abc", "a", 0, 0, 0, 0},
      {"after a two-character word", "中文a", "a", 0, 0, 4, 4},
      {"start counts characters", "中a中a", "a", 2, 0, 5, 2},
      {"a trail byte is no backslash", two, "\\", 0, 0, 2, 1},
      {"a trail byte is no letter", std::string(kLetterTrail) + "a", "a", 0, 0, 2, 1},
      {"absent", "中文", "a", 0, 0, -1, -1},
      {"window holds the match", "abcd", "c", 1, 2, 2, 2},
      {"match reaches past the window", "abcd", "cd", 1, 2, -1, -1},
      {"count as long as the text searches to the end", "abcd", "cd", 1, 4, 2, 2},
      {"start past the end", "abc", "a", 7, 0, -1, -1},
      {"empty text found at the start", "abc", "", 1, 0, 1, 1},
      {"Chinese word in a character window", "a中文b", "文", 1, 2, 3, -1},
      {"Chinese word beyond the window", "a中文b", "文", 1, 1, -1, -1},
      {"Chinese word in a byte window", "a中文b", "文", 1, 4, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CStrHelp text(c.text);
    EXPECT_EQ(c.characters, text.Find(CStrHelp(c.what), c.start, c.count));
    // The C string overload must give the same answer as the text overload, because it only wraps
    // its argument and forwards.
    EXPECT_EQ(c.characters, text.Find(c.what.c_str(), c.start, c.count));
    const ByteStr bytes(c.text);
    EXPECT_EQ(c.bytes, bytes.Find(c.what.c_str(), c.start, c.count));
  }
}

// The second argument is the last position looked at, and the third limits how many units of the
// set are used. Results are byte offsets here too.
TEST(Text, FindsTheLastOfASet) {
  const std::string text = std::string("a\\") + kBackslashTrail + "b";  // a \ <char> b
  EXPECT_EQ(3, ByteStr(text).FindLastOf("\\"));   // inside the character: bytes know no characters
  EXPECT_EQ(1, CStrHelp(text).FindLastOf("\\"));  // the real backslash
  EXPECT_EQ(2, CStrHelp(text).FindLastOf(kBackslashTrail));
  // The search runs backwards from character 1, so the "a" at the end is not seen and the one at
  // offset 0 is found.
  EXPECT_EQ(0, CStrHelp("a中a").FindLastOf("a", 1));
  // Position 100 is pulled back to the last character, index 2, whose byte offset is 1 + 2 = 3.
  EXPECT_EQ(3, CStrHelp("a中a").FindLastOf("xa", 100));
  EXPECT_EQ(-1, CStrHelp("a中a").FindLastOf("xa", 100, 1));  // only "x" is in the set
  EXPECT_EQ(-1, CStrHelp("abc").FindLastOf(""));
  EXPECT_EQ(-1, CStrHelp("").FindLastOf("a"));
}

// In bytes, position 1 of "中文" lies inside the first character, so the byte form leaves the lead
// byte 0xD6 standing before the "x". The character form swaps whole characters.
TEST(Text, ReplacesARangeInCharactersOrBytes) {
  struct Case {
    const char* name;
    std::string text;
    unsigned pos, count;
    std::string characters, bytes;
  };
  const Case cases[] = {
      {"second character", "中文", 1, 1, "中x", "\xd6x\xce\xc4"},
      {"count past the end is cut", "中文", 1, 9, "中x", "\xd6x"},
      {"position past the end appends", "中文", 9, 1, "中文x", "中文x"},
      {"empty range inserts", "ab", 1, 0, "axb", "axb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStrHelp text(c.text);
    text.Replace("x", c.pos, c.count);
    EXPECT_EQ(c.characters, text.Bytes());
    ByteStr bytes(c.text);
    bytes.Replace("x", c.pos, c.count);
    EXPECT_EQ(c.bytes, bytes.Bytes());
  }
}

// The scan goes forward over the original text, trying the keys at each position and going on
// behind the match. In "aba", "ab" matches at 0 and the scan resumes at 2, so "ba", which would
// start at 1, is never tried.
TEST(Text, ReplaceExScansOnceInMapOrder) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> map;
    std::string want;
  };
  // The order of the pairs in a row does not count, because they go into a map first: "a" comes
  // before "ab" there, so "abc" becomes "1bc". The row with the text "b" stays unchanged although
  // its second key would match, since only the first key's length is compared with the text's.
  const Case cases[] = {
      {"inserted text is not scanned again", "aaa", {{"a", "aa"}}, "aaaaaa"},
      {"first key in map order wins", "abc", {{"ab", "2"}, {"a", "1"}}, "1bc"},
      {"overlapping keys", "aba", {{"ab", "X"}, {"ba", "Y"}}, "Xa"},
      {"several keys", "a中b中", {{"中", "zh"}, {"b", "B"}}, "azhBzh"},
      {"key to nothing", "a,b,", {{",", ""}}, "ab"},
      {"text shorter than the first key stays", "b", {{"ab", "X"}, {"b", "Y"}}, "b"},
      {"empty key is passed over", "aa", {{"", "x"}, {"a", "b"}}, "bb"},
      {"only an empty key changes nothing", "aa", {{"", "x"}}, "aa"},
      {"keys are bytes: a trail byte matches", kBackslashTrail, {{"\\", "/"}}, "\x81/"},
      {"no match", "abc", {{"x", "y"}}, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceMap map;
    for (const auto& entry : c.map) map.emplace(CStrSTLMb(entry.first), CStrSTLMb(entry.second));
    CStrHelp text(c.text);
    // The returned reference must be the very object that was changed, not a copy.
    EXPECT_EQ(&text, &text.ReplaceEx(map));
    EXPECT_EQ(c.want, text.Bytes());
  }
  CStrHelp text("aaa");
  // The two-text Replace goes through a map of one entry, so it too leaves inserted text alone and
  // ends instead of growing "aaa" for ever.
  text.Replace(CStrHelp("a"), CStrHelp("aa"));
  EXPECT_EQ("aaaaaa", text.Bytes());
}

// A piece is kept only if it holds at least one byte, so separators at the ends or side by side
// leave no empty entries.
TEST(Text, SplitDropsEmptyPieces) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> separators;
    std::vector<std::string> want;
  };
  // Two rows look alike but differ: "ab" is shorter than its first separator "abc", so the list is
  // empty although "b" occurs in it, while a list holding only an empty separator returns the
  // whole text as one piece.
  const Case cases[] = {
      {"separators at both ends and doubled", ";a;;b;", {";"}, {"a", "b"}},
      {"several separators", "a,b;c", {",", ";"}, {"a", "b", "c"}},
      {"list order decides", "a;;b", {";", ";;"}, {"a", "b"}},
      {"longer separator first", "a;;b;c", {";;", ";"}, {"a", "b", "c"}},
      {"no separator in the text", "中文", {";"}, {"中文"}},
      {"only separators", ";;;", {";"}, {}},
      {"text shorter than the first separator", "ab", {"abc", "b"}, {}},
      {"empty separator is passed over", "a;b", {"", ";"}, {"a", "b"}},
      {"only empty separators", "ab", {""}, {"ab"}},
      {"Chinese separator", "甲中乙", {"中"}, {"甲", "乙"}},
      {"separators are bytes: a trail byte matches", std::string("x") + kBackslashTrail + "y", {"\\"},
       {"x\x81", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrList separators;
    for (const std::string& s : c.separators) separators.emplace_back(s);
    EXPECT_EQ(c.want, Texts(CStrHelp(c.text).Split(separators)));
  }
  // The single-separator overload must match the first row, as it only wraps its argument in a
  // list.
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Texts(CStrHelp(";a;;b;").Split(CStrHelp(";"))));
}

// Unlike the cuts and searches, which accept empty input, these two operations throw. The class
// and method names in the messages are part of what is checked, so a change of their spelling
// fails here.
TEST(Text, ReplaceExAndSplitRefuseEmptyInput) {
  const char* replace_ex =
      "runtime_library::ns_string::CStrSTLFake<class runtime_library::ns_string::CStrSTLMb>::ReplaceEx";
  const char* split = "runtime_library::ns_string::CStrSTLFake<class runtime_library::ns_string::CStrSTLMb>::Split";
  // A usable map, so that the second case gets past the map check and fails on the empty text.
  ReplaceMap one;
  one.emplace(CStrSTLMb("a"), CStrSTLMb("b"));
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string prefix;
  };
  const Case cases[] = {
      {"empty map", [] { CStrHelp("a").ReplaceEx(ReplaceMap()); },
       ErrorTextBeforeLine("0 >= mapReplace.size(){0}", replace_ex)},
      {"replace in an empty text", [&one] { CStrHelp().ReplaceEx(one); },
       ErrorTextBeforeLine("0 >= m_Str.size(){0}", replace_ex)},
      {"empty separator list", [] { CStrHelp("a").Split(StrList()); },
       ErrorTextBeforeLine("0 >= vecstrComp.size()", split)},
      {"split an empty text", [] { CStrHelp("").Split(CStrHelp(";")); },
       ErrorTextBeforeLine("0 >= m_Str.size()", split)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const ExceptionError& e) {
      const std::string info = e.GetErrorInfo();
      // Only the beginning and the closing bracket are compared, so what stands between them may
      // vary.
      EXPECT_EQ(c.prefix, info.substr(0, c.prefix.size()));
      EXPECT_EQ(']', info.back());
    }
  }
}

// A count of 1 takes its byte unseen, so even a NUL is added; larger counts stop at the first NUL.
// The result is 1 in every row, also where nothing is added.
TEST(Text, AppendTakesBytesUpToANulAndAtMost2047) {
  struct Case {
    const char* name;
    std::string source;
    int n;
    std::string appended;
  };
  const std::string long_source(3000, 'z');
  const Case cases[] = {
      {"one byte, even a NUL", std::string("\0x", 2), 1, std::string("\0", 1)},
      {"up to the first NUL", std::string("ab\0cd", 5), 5, "ab"},
      {"exactly n bytes", "abcdef", 3, "abc"},
      {"none", "abc", 0, ""},
      {"negative count", "abc", -1, ""},
      {"cut at 2,047 bytes", long_source, 3000, std::string(2047, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text starts with one byte, so a call that replaced the text instead of extending it
    // would show.
    CStrHelp text("<");
    EXPECT_EQ(1, text.Append(c.source.data(), c.n));
    EXPECT_EQ("<" + c.appended, text.Bytes());
  }
  CStrHelp text("<");
  EXPECT_EQ(1, text.Append(nullptr, 4));
  EXPECT_EQ("<", text.Bytes());
}

// Modifiers return through the stored self reference. Had a copy taken over the reference of its
// source, second.Append would hand back first, and the address checks would fail.
TEST(Text, ModifiersReturnTheirOwnObjectAfterCopies) {
  CStrHelp first("中");
  CStrHelp second(first);
  EXPECT_EQ(&second, &second.Append(CStrHelp("文")));
  EXPECT_EQ("中", first.Bytes());
  CStrHelp third;
  third = second;
  EXPECT_EQ(&third, &third.Insert("a", 0));
  // Traced: "中文" becomes "a中文" by the insert, "b中文" by replacing character 0, and "b中文!" by the
  // chained append.
  EXPECT_EQ(&third, &third.Replace("b", 0, 1).Append(CStrHelp("!")));
  EXPECT_EQ("b中文!", third.Bytes());
  CStrHelp fourth = third.Mid(1, 1);  // what Mid hands out converts
  EXPECT_EQ(&fourth, &fourth.Assign(CStrHelp("x")));
  third = fourth;
  // Position 9 is past the end of "x", so the insert lands at the end and gives "xy".
  EXPECT_EQ(&third, &third.Insert(CStrHelp("y"), 9));
  EXPECT_EQ("xy", third.Bytes());
}

// Equality looks at all bytes, but the less-than operator compares C strings and stops at the
// first NUL. So "a\0x" and "a" are unequal, yet the former is not less than the latter.
TEST(Text, ComparesBytes) {
  const CStrHelp a("a"), b("b"), a2("a");
  EXPECT_TRUE(a == a2);
  EXPECT_FALSE(a != a2);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a.Differs(b));
  EXPECT_FALSE(a.Differs(a2));
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_FALSE(CStrHelp(std::string("a\0x", 3)) == a);  // the bytes differ
  EXPECT_FALSE(CStrHelp(std::string("a\0x", 3)) < a);   // the C strings are equal
  EXPECT_EQ("ab", (a + b).Bytes());
  EXPECT_STREQ("a", static_cast<const char*>(a));
  CStrHelp assigned;
  // The cast makes the argument a base-class text, so overload resolution picks the assignment
  // from an interface reference rather than the copy assignment.
  assigned = static_cast<const CStrSTLMb&>(b);
  EXPECT_EQ("b", assigned.Bytes());
  assigned = "中";
  EXPECT_EQ("中", assigned.Bytes());
}

}  // namespace
