// Conversion between code page 936 and UTF-16, at the sizes that cross the old stack buffer.
#include "runtime/core/unicode/unicode_win.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/testing/recording_lib_log_sink.h"

namespace {

// Runs both conversion directions from tables and checks two results per row: the text left in the
// output and the returned size. The text follows the count, while the size covers the whole source
// plus its terminator, so the two part ways when a count cuts the source. A last test chains both
// directions and checks the log and the traced names.
typedef runtime_core::unicode::CUnicodeWin32<0, 0, 0, 0> Unicode;

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}
std::wstring Repeat(const std::wstring& piece, size_t times) {
  std::wstring out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The library converts with CP_ACP, so the double-byte rows hold only on this system code page; a
// failure here explains failures there.
TEST(CUnicodeWin32, TestsRunAtCodePage936) { EXPECT_EQ(936u, GetACP()); }

struct M2WCase {
  const char* name;
  std::string source;
  int count;
  std::wstring want;
  int needed;
};

TEST(CUnicodeWin32, M2WConvertsTheWholeSourceOrItsFirstBytes) {
  const M2WCase cases[] = {
      {"empty source: empty text, the terminator is needed", "", 0, L"", 1},
      {"3 bytes: no terminator in the text", "abc", 0, L"abc", 4},
      {"first 2 bytes of 3", "abc", 2, L"ab", 4},
      {"a count beyond the source is cut at its end", "abc", 10, L"abc", 4},
      {"GBK characters", "\xd6\xd0\xce\xc4", 0, L"\u4e2d\u6587", 3},
      {"3,000 bytes", std::string(3000, 'x'), 0, std::wstring(3000, L'x'), 3001},
      {"5,000 bytes: far beyond 2,048 units", std::string(5000, 'y'), 0, std::wstring(5000, L'y'), 5001},
      {"1,500 CJK characters (3,000 bytes)", Repeat("\xd6\xd0", 1500), 0, std::wstring(1500, L'\u4e2d'), 1501},
  };
  for (const M2WCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Old text in the output shows that it is replaced, not appended to; the empty source must
    // leave it empty.
    std::wstring out = L"previous";
    EXPECT_EQ(c.needed, Unicode::M2W(c.source, out, c.count));
    EXPECT_TRUE(out == c.want) << "got " << out.size() << " units";
  }
}

struct W2MCase {
  const char* name;
  std::wstring source;
  int count;
  std::string want;
  int needed;
};

TEST(CUnicodeWin32, W2MConvertsTheWholeSourceOrItsFirstUnits) {
  // Sizes are in bytes here: the third row converts one unit to 2 bytes yet returns 2 * 2 + 1 = 5,
  // and the last returns 1,500 * (1 + 2) + 1 = 4,501.
  const W2MCase cases[] = {
      {"empty source", L"", 0, "", 1},
      {"ASCII", L"abc", 0, "abc", 4},
      {"first unit of two CJK characters", L"\u4e2d\u6587", 1, "\xd6\xd0", 5},
      {"1,500 CJK characters give 3,000 bytes", std::wstring(1500, L'\u4e2d'), 0, Repeat("\xd6\xd0", 1500), 3001},
      {"3,000 mixed units", Repeat(std::wstring(L"a\u6587"), 1500), 0, Repeat("a\xce\xc4", 1500), 4501},
  };
  for (const W2MCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "previous";
    EXPECT_EQ(c.needed, Unicode::W2M(c.source, out, c.count));
    EXPECT_EQ(c.want, out);
  }
}

TEST(CUnicodeWin32, RoundTripsWithoutTraces) {
  runtime_testing::RecordingLibLogSink sink;
  // One piece is 11 bytes or 9 units, so 400 of them give 4,400 bytes and 3,600 units, above 2,048
  // in both directions.
  const std::string text = Repeat("\xd6\xd0\xce\xc4 mixed ", 400);
  std::wstring wide;
  std::string back;
  Unicode::M2W(text, wide);
  Unicode::W2M(wide, back);
  EXPECT_EQ(text, back);
  EXPECT_TRUE(sink.Records().empty());
  EXPECT_STREQ("runtime_core::unicode::CUnicodeWin32<0,0,0,0>::M2W", Unicode::Names().m2w);
  EXPECT_STREQ("runtime_core::unicode::CUnicodeWin32<0,0,0,0>::W2M", Unicode::Names().w2m);
}

}  // namespace
