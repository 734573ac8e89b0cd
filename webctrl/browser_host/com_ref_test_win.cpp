// The COM owners and the code-page conversions at the COM edge.
#include "webctrl/browser_host/com_ref_win.h"

#include <gtest/gtest.h>

#include "webctrl/testing/browser_double_win.h"

namespace {

using browser_double::FakeElement;

// Checks the string conversions against fixed GBK bytes and the COM owners against the reference
// count of a fake element. The count tests follow each step by number, so a missing or extra
// AddRef or Release shows at the line that caused it.
TEST(CodePageConversion, RoundTripsGbkThroughUtf16) {
  // The expected bytes hold only under ANSI code page 936, so the test stops here on any other.
  ASSERT_EQ(936u, GetACP());
  const std::string gbk = "\xB0\xEF\xD6\xFA ok";  // two Chinese characters, then ASCII
  const std::wstring wide = util::AnsiToWide(gbk);
  EXPECT_EQ(std::wstring(L"\u5e2e\u52a9 ok"), wide);
  EXPECT_EQ(gbk, util::WideToAnsi(wide.data(), wide.size()));
  EXPECT_EQ(std::string("帮助 ok"), gbk);  // the sources' literals are GBK too
}

TEST(CodePageConversion, EmptyAndNullReadAsEmpty) {
  EXPECT_EQ(std::wstring(), util::AnsiToWide(std::string()));
  EXPECT_EQ(std::wstring(), util::AnsiToWide(static_cast<const char*>(nullptr)));
  // A null pointer reads as empty even with a nonzero length, and so does a length of 0 with real
  // text.
  EXPECT_EQ(std::string(), util::WideToAnsi(nullptr, 3));
  EXPECT_EQ(std::string(), util::WideToAnsi(L"abc", 0));
  EXPECT_EQ(std::string(), util::BstrToAnsi(nullptr));
  // The explicit length keeps the embedded zero. BstrToAnsi takes the length from the BSTR, so all
  // three characters survive instead of stopping after the first.
  util::ScopedBstr embedded(std::wstring(L"a\0b", 3));
  EXPECT_EQ(std::string("a\0b", 3), util::BstrToAnsi(embedded.get()));
}

TEST(ComRef, SharesTakesAndQueriesWithBalancedCounts) {
  const LONG live = browser_double::LiveObjects();
  {
    auto element = FakeElement::Create(L"e");
    ASSERT_EQ(1, element->refs());
    {
      auto shared = util::ComRef<FakeElement>::Share(element.get());
      EXPECT_EQ(2, element->refs());
      auto as_html = shared.Query<IHTMLElement2>();
      ASSERT_TRUE(as_html);
      EXPECT_EQ(3, element->refs());
      // A failed query returns an empty owner and leaves the count at 3.
      EXPECT_FALSE(shared.Query<IHTMLDocument2>());
      EXPECT_EQ(3, element->refs());
      // Take gives up the reference without releasing it, so the count stays at 3 until the manual
      // Release brings it to 2. The end of the scope then drops as_html, leaving 1.
      FakeElement* taken = shared.Take();
      EXPECT_FALSE(shared);
      EXPECT_EQ(3, element->refs());
      taken->Release();
      EXPECT_EQ(2, element->refs());
    }
    EXPECT_EQ(1, element->refs());
    auto other = util::QueryFrom<IHTMLElement>(element.get());
    EXPECT_EQ(2, element->refs());
    other.Receive();  // an out slot releases what it held
    EXPECT_EQ(1, element->refs());
    EXPECT_FALSE(util::QueryFrom<IHTMLElement>(static_cast<IUnknown*>(nullptr)));
  }
  EXPECT_EQ(live, browser_double::LiveObjects());
}

TEST(ScopedVariant, HoldsOneValueAtATime) {
  util::ScopedVariant v;
  EXPECT_EQ(VT_EMPTY, v.value().vt);
  v.SetBstr(L"text");
  ASSERT_EQ(VT_BSTR, v.value().vt);
  EXPECT_EQ(std::wstring(L"text"), std::wstring(v.value().bstrVal));
  v.SetInt(-7);  // frees the string
  EXPECT_EQ(VT_I4, v.value().vt);
  EXPECT_EQ(-7, v.value().lVal);
}

}  // namespace
