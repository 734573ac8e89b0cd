// The DOM helpers over documents of the browser double.
#include "webctrl/browser_host/dom_win.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "webctrl/browser_host/callback_dispatch_win.h"
#include "webctrl/testing/browser_double_win.h"
#include "webctrl/testing/ole_apartment_win.h"

namespace {

using browser_double::FakeBrowser;
using browser_double::FakeDocument;
using browser_double::FakeElement;
using namespace browser_host;

// Runs the DOM helpers against fake documents, elements and browsers, whose failures can be
// switched on one at a time. Most lookups are compared by element id or by interface pointer, and
// larger sets of inputs sit in tables whose case names are traced on failure. Tests on the DomTest
// fixture must also drop every fake object they create, since the fixture compares the live count
// before and after.
IHTMLDocument2* Html(FakeDocument* d) { return static_cast<IHTMLDocument2*>(d); }

// A null element, a failing get_id and a null id all read as "(none)", so a failed lookup can be
// compared as plain text in a table.
std::wstring IdOf(IHTMLElement* element) {
  util::ScopedBstr id;
  if (!element || FAILED(element->get_id(id.Receive())) || !id.get()) return L"(none)";
  return id.get();
}

// Takes the live object count before each test and expects the same count afterwards, so a leaked
// reference fails the test. Locals of the test body are already gone when TearDown runs, while the
// apartment, being a member, outlives that check.
class DomTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = browser_double::LiveObjects(); }
  void TearDown() override { EXPECT_EQ(live_, browser_double::LiveObjects()); }
  browser_double::OleApartment apartment_;
  LONG live_ = 0;
};

TEST_F(DomTest, FindsOneElementByIdOrName) {
  auto doc = FakeDocument::Create();
  doc->AddElement(L"first");
  doc->AddElement(L"evaluate");
  // Id and name differ on purpose: looking up "named" must return the element whose id is "other".
  doc->AddElement(L"other")->SetName(L"named");
  doc->AddElement(L"twice");
  doc->AddElement(L"twice");
  struct Case {
    const char* name;
    const wchar_t* key;
    const wchar_t* want;
  };
  const Case cases[] = {
      {"by id", L"evaluate", L"evaluate"},
      {"by name", L"named", L"other"},
      {"missing", L"absent", L"(none)"},
      {"ids are compared exactly", L"EVALUATE", L"(none)"},
      {"a duplicated id answers a collection, not an element", L"twice", L"(none)"},
      {"empty", L"", L"(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto element = FindElement(Html(doc.get()), c.key);
    EXPECT_EQ(std::wstring(c.want), IdOf(element.get()));
    // The double records the variant types of its last lookup: the key is passed as a string and
    // the index is left empty.
    EXPECT_EQ(VT_BSTR, doc->last_item_name_type());
    EXPECT_EQ(VT_EMPTY, doc->last_item_index_type());
  }
  EXPECT_FALSE(FindElement(nullptr, L"first"));
  // "first" does exist in this document, so the empty result below can only come from the failing
  // calls.
  doc->FailAll();
  EXPECT_FALSE(FindElement(Html(doc.get()), L"first"));
}

TEST_F(DomTest, ReachesEachFrameDocumentByIndex) {
  auto top = FakeDocument::Create();
  util::ComRef<FakeDocument> frames[3] = {FakeDocument::Create(), FakeDocument::Create(), FakeDocument::Create()};
  for (int i = 0; i < 3; ++i) {
    frames[i]->SetTitle(L"frame " + std::to_wstring(i));
    top->AddFrame(frames[i].get());
  }
  auto collection = Frames(Html(top.get()));
  ASSERT_TRUE(collection);
  EXPECT_EQ(3, FrameCount(collection.get()));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto document = FrameDocument(collection.get(), i);
    // Compares interface pointers, so a helper that returned the wrong frame's document would be
    // caught.
    EXPECT_EQ(Html(frames[i].get()), document.get());
    EXPECT_EQ(VT_I4, top->last_frame_index_type());
  }
  // With three frames the valid indexes are 0 to 2; -1 and 3 are the nearest values outside on
  // each side.
  EXPECT_FALSE(FrameDocument(collection.get(), -1));
  EXPECT_FALSE(FrameDocument(collection.get(), 3));
  EXPECT_FALSE(FrameDocument(nullptr, 0));
  EXPECT_EQ(0, FrameCount(nullptr));
  top->FailFrames();
  EXPECT_FALSE(Frames(Html(top.get())));
}

TEST_F(DomTest, FindsTheDocumentOfABrowser) {
  auto browser = FakeBrowser::Create();
  EXPECT_FALSE(DocumentOfBrowser(browser->AsDispatch()));  // no document yet
  auto doc = FakeDocument::Create();
  browser->SetDocument(doc.get());
  EXPECT_EQ(Html(doc.get()), DocumentOfBrowser(browser->AsDispatch()).get());
  // The document is still set here, so the empty result comes from the failing call and not from a
  // missing document.
  browser->FailDocument();
  EXPECT_FALSE(DocumentOfBrowser(browser->AsDispatch()));
  EXPECT_FALSE(DocumentOfBrowser(Html(doc.get())));  // a document is not a browser
  EXPECT_FALSE(DocumentOfBrowser(nullptr));
}

TEST_F(DomTest, ReadsTextsAndTellsAMissingOneFromAnEmptyOne) {
  auto doc = FakeDocument::Create();
  doc->SetTitle(L"\u5e2e\u52a9");
  FakeElement* full = doc->AddElement(L"full");
  full->SetInnerHtml(L"<b>yes</b>");
  full->SetInnerText(L"yes");
  FakeElement* empty = doc->AddElement(L"empty");
  empty->SetInnerHtml(L"");
  FakeElement* none = doc->AddElement(L"none");

  // A marker value, so that a read which fails without writing can be told from one that writes an
  // empty string.
  std::wstring text = L"unchanged";
  EXPECT_TRUE(ReadTitle(Html(doc.get()), &text));
  EXPECT_EQ(std::wstring(L"\u5e2e\u52a9"), text);
  EXPECT_TRUE(ReadInnerHtml(full, &text));
  EXPECT_EQ(std::wstring(L"<b>yes</b>"), text);
  EXPECT_TRUE(ReadInnerText(full, &text));
  EXPECT_EQ(std::wstring(L"yes"), text);
  // Empty inner HTML is a successful read: it returns true and overwrites the earlier "yes" with
  // an empty string.
  EXPECT_TRUE(ReadInnerHtml(empty, &text));
  EXPECT_EQ(std::wstring(), text);
  text = L"unchanged";
  // This element was never given inner HTML, so the read returns false and must leave the caller's
  // string alone.
  EXPECT_FALSE(ReadInnerHtml(none, &text));
  EXPECT_EQ(std::wstring(L"unchanged"), text);
  EXPECT_FALSE(ReadInnerHtml(nullptr, &text));
  doc->FailTitle();
  EXPECT_FALSE(ReadTitle(Html(doc.get()), &text));
}

// Uses no fixture, because it compares plain strings and creates no COM objects.
TEST(EqualsIgnoringCase, ComparesCharactersNotBytes) {
  struct Case {
    const char* name;
    std::wstring a;
    std::wstring b;
    bool equal;
  };
  // GBK B0 41 and B0 61 are two characters whose trail bytes are 'A' and 'a': a byte-wise case-blind
  // comparison takes them for one.
  const std::wstring upper_trail = util::AnsiToWide("\xB0\x41");
  const std::wstring lower_trail = util::AnsiToWide("\xB0\x61");
  // Each byte pair must decode to a single character, otherwise the trail-byte case in the table
  // would not test what its name says.
  ASSERT_EQ(1u, upper_trail.size());
  ASSERT_EQ(1u, lower_trail.size());
  const Case cases[] = {
      {"same", L"Help", L"Help", true},
      {"case differs", L"Help", L"hELP", true},
      {"Chinese same", L"\u5e2e\u52a9", L"\u5e2e\u52a9", true},
      {"trail bytes differ only in case", upper_trail, lower_trail, false},
      {"a soft hyphen is a character", L"Help", L"He\u00adlp", false},
      {"prefix", L"Help", L"Helpful", false},
      {"both empty", L"", L"", true},
      {"one empty", L"", L"a", false},
      {"non-ASCII case", L"\u00c9t\u00e9", L"\u00e9T\u00c9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.equal, EqualsIgnoringCase(c.a, c.b));
  }
}

// The root measures 400 by 120 and the body 300 by 150. Standards mode takes the larger of each
// dimension separately, giving 400 from the root and 150 from the body, while quirks mode gives
// the body's 300 by 150.
TEST_F(DomTest, ReadsThePageSizeAsTheLargerOfBodyAndRoot) {
  struct Case {
    const char* name;
    const wchar_t* mode;
    bool has_root;
    bool has_body;
    bool body_fails;
    bool root_fails;
    bool ok;
    int32_t w;
    int32_t h;
  };
  const Case cases[] = {
      {"quirks mode reads the body only", L"BackCompat", true, true, false, false, true, 300, 150},
      {"standards mode takes the larger of each", L"CSS1Compat", true, true, false, false, true, 400, 150},
      {"mode compared ignoring case", L"css1compat", true, true, false, false, true, 400, 150},
      {"no body counts as 0", L"CSS1Compat", true, false, false, false, true, 400, 120},
      {"no root counts as 0", L"CSS1Compat", false, true, false, false, true, 300, 150},
      {"neither gives 0 by 0", L"CSS1Compat", false, false, false, false, true, 0, 0},
      {"an unreadable body ends the read", L"BackCompat", true, true, true, false, false, 0, 0},
      {"an unreadable root ends the read", L"CSS1Compat", true, true, false, true, false, 0, 0},
      {"an unreadable root in quirks mode is not read", L"BackCompat", true, true, false, true, true, 300, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = FakeDocument::Create();
    doc->SetCompatMode(c.mode);
    // A missing root or body is a different case from one that fails to read: the first counts as
    // 0, the second makes the whole read fail.
    if (c.has_root) {
      FakeElement* root = doc->AddElement(L"html");
      root->SetScrollSize(400, 120);
      if (c.root_fails) root->FailScrollSize();
      doc->SetDocumentElement(root);
    }
    if (c.has_body) {
      FakeElement* body = doc->AddElement(L"body");
      body->SetScrollSize(300, 150);
      if (c.body_fails) body->FailScrollSize();
      doc->SetBody(body);
    }
    // Starting from -1 proves that the "neither" case really writes 0 by 0 instead of leaving the
    // outputs alone.
    int32_t w = -1;
    int32_t h = -1;
    EXPECT_EQ(c.ok, ReadPageSize(Html(doc.get()), &w, &h));
    // The outputs are checked only on success, so the zeros in the failing rows of the table are
    // fillers and not expectations.
    if (c.ok) {
      EXPECT_EQ(c.w, w);
      EXPECT_EQ(c.h, h);
    }
  }
  // With no document the helper must return before it writes through the outputs, which are null
  // here.
  EXPECT_FALSE(ReadPageSize(nullptr, nullptr, nullptr));
}

TEST_F(DomTest, AClickRunsTheBoundFunctionUntilThePageGoes) {
  auto doc = FakeDocument::Create();
  FakeElement* button = doc->AddElement(L"ButtonOK");
  int clicks = 0;
  {
    // The inner scope drops the test's own reference, so during the clicks below only the
    // element's binding keeps the handler alive.
    auto handler = CallbackDispatch::Create([&clicks] { ++clicks; });
    EXPECT_EQ(S_OK, SetOnClick(button, handler.get()));
  }
  EXPECT_TRUE(button->Click());
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(2, clicks);
  doc->Unload();  // the page lets go of its handlers: the function object goes with it
  EXPECT_FALSE(button->Click());
  // A null element is answered with an error code and is not dereferenced.
  EXPECT_EQ(E_POINTER, SetOnClick(nullptr, nullptr));
}

TEST_F(DomTest, ACallbackThatThrowsStillAnswers) {
  auto handler = CallbackDispatch::Create([] { throw std::runtime_error("boom"); });
  DISPPARAMS none{};
  VARIANT result;
  // A stale type is planted here, so that VT_EMPTY after the call shows that Invoke initialised
  // the result even though the function threw.
  result.vt = VT_I4;
  EXPECT_EQ(S_OK, handler->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr));
  EXPECT_EQ(VT_EMPTY, result.vt);
  util::ComRef<IUnknown> unknown;
  EXPECT_EQ(S_OK, handler->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown.Receive())));
  util::ComRef<IUnknown> other;
  // Only IUnknown and IDispatch are offered, so a request for another interface is refused.
  EXPECT_EQ(E_NOINTERFACE, handler->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(other.Receive())));
}

}  // namespace
