// The document view through its slots: title, frames, elements, the UI handler, and its references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webctrl/testing/web_ctrl_fixture_win.h"

namespace {

using namespace webctrl_testing;
using browser_double::FakeBrowser;
using browser_double::FakeDocument;
using browser_double::FakeElement;

// The tests drive a document view through the `Doc` wrapper, over fake documents, and compare what
// comes back with what the fakes recorded. The base fixture supplies the control and its top
// document `top_`, and tests add frames or elements to it before taking the view. A null text from
// a slot reads as "(null)", which keeps a failure apart from an empty string. Each test releases
// its views before it ends, because teardown checks that everything was given back.
class WebDocumentTest : public WebCtrlOverDocumentTest {
 protected:
  void TearDown() override {
    // The order matters: the fixture's own references to the fakes must be gone before the last
    // check, or they would count as not given back.
    WebCtrlOverDocumentTest::TearDown();
    frames_.clear();
    top_.Reset();
    ExpectEverythingGivenBack();
  }
  // Adds frames to the top document with these titles (wide).
  void AddFrames(std::initializer_list<std::wstring> titles) {
    for (const std::wstring& title : titles) {
      frames_.push_back(FakeDocument::Create());
      frames_.back()->SetTitle(title);
      top_->AddFrame(frames_.back().get());
    }
  }

  // Keeps the fake frames reachable, so that a test can read their reference counts after the view
  // has used them.
  std::vector<util::ComRef<FakeDocument>> frames_;
};

TEST_F(WebDocumentTest, ReadsTheTitleInTheCodePage) {
  top_->SetTitle(L"\u5e2e\u52a9 Help");
  Doc view = control_.GetDocument();
  ASSERT_TRUE(view);
  // Each of the two Chinese characters becomes two bytes, so the expected text holds only with GBK
  // as the ANSI code page.
  EXPECT_EQ(std::string("\xB0\xEF\xD6\xFA Help"), view.Title());
  top_->SetTitle(L"");
  // An empty title is a real result, unlike the failed read below, which gives null.
  EXPECT_EQ(std::string(), view.Title());
  top_->FailTitle();
  EXPECT_EQ("(null)", view.Title());
  view.Release();
}

TEST_F(WebDocumentTest, GivesAFrameOnlyForAnIndexInRange) {
  AddFrames({L"frame 0", L"frame 1", L"frame 2"});
  Doc view = control_.GetDocument();
  EXPECT_EQ(3, view.FrameCount());
  struct Case {
    const char* name;
    int index;
    const char* title;
  };
  // With three frames the valid indexes are 0 to 2. The count itself, 3, is the nearest value that
  // must be refused.
  const Case cases[] = {
      {"-1", -1, nullptr}, {"first", 0, "frame 0"}, {"last", 2, "frame 2"}, {"the count", 3, nullptr},
      {"far out", 0x7FFFFFFF, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc frame = view.Frame(c.index);
    EXPECT_EQ(c.title != nullptr, static_cast<bool>(frame));
    if (frame) {
      EXPECT_EQ(std::string(c.title), frame.Title());
    }
    // Also runs for the refused indexes, where the wrapper holds no view.
    frame.Release();
  }
  EXPECT_EQ(VT_I4, top_->last_frame_index_type());
  // Once the frame collection fails the count is 0, so index 0, which worked above, is now out of
  // range too.
  top_->FailFrames();
  EXPECT_EQ(0, view.FrameCount());
  EXPECT_FALSE(view.Frame(0));
  view.Release();
}

TEST_F(WebDocumentTest, FindsTheLastFrameWhoseTitleMatchesIgnoringCase) {
  // GBK B0 41 and B0 61: two characters whose trail bytes differ only in letter case.
  const std::wstring upper_trail = util::AnsiToWide("\xB0\x41");
  AddFrames({L"Help", L"other", L"HELP", upper_trail});
  Doc view = control_.GetDocument();
  struct Case {
    const char* name;
    const char* title;
    const char* found;
  };
  // "help" fits both frame 0 and frame 2, and their different spelling shows which one was
  // returned. The trail byte rows fail if case is folded byte by byte, since 0x41 would then equal
  // 0x61 and two different characters would match.
  const Case cases[] = {
      {"case ignored, last match wins", "help", "HELP"},
      {"no match", "Hel", nullptr},
      {"same trail byte matches", "\xB0\x41", "\xB0\x41"},
      {"trail byte of the other case does not", "\xB0\x61", nullptr},
      {"null title", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc frame = view.FindFrameByTitle(c.title);
    EXPECT_EQ(c.found != nullptr, static_cast<bool>(frame));
    if (frame) {
      EXPECT_EQ(std::string(c.found), frame.Title());
    }
    frame.Release();
  }
  view.Release();
}

TEST_F(WebDocumentTest, ReadsAndWritesElementsFoundOnce) {
  FakeElement* evaluate = top_->AddElement(L"evaluate");
  evaluate->SetInnerHtml(L"yes");
  top_->AddElement(L"empty")->SetInnerHtml(L"");
  top_->AddElement(L"bare");  // no content at all
  // Two elements share this id, and an ambiguous id must behave like a missing one in every call
  // below.
  top_->AddElement(L"twice")->SetInnerHtml(L"a");
  top_->AddElement(L"twice")->SetInnerHtml(L"b");
  Doc view = control_.GetDocument();

  // Only an element that is unique and has content gives a text; no content, no element, two
  // elements and a null id all give null.
  EXPECT_EQ("yes", view.ElementHtml("evaluate"));
  EXPECT_EQ("", view.ElementHtml("empty"));
  EXPECT_EQ("(null)", view.ElementHtml("bare"));
  EXPECT_EQ("(null)", view.ElementHtml("missing"));
  EXPECT_EQ("(null)", view.ElementHtml("twice"));
  EXPECT_EQ("(null)", view.ElementHtml(nullptr));

  view.SetElementText("evaluate", "\xB0\xEF\xD6\xFA no");
  view.SetElementText("missing", "x");
  view.SetElementText("twice", "x");
  view.SetElementText("evaluate", nullptr);
  // Of the four calls only the first may write: the others name a missing id, an ambiguous id and
  // a null text.
  ASSERT_EQ(1u, evaluate->text_writes().size());
  EXPECT_EQ(std::wstring(L"\u5e2e\u52a9 no"), evaluate->text_writes()[0]);
  for (const auto& element : top_->elements()) {
    if (element.get() != evaluate) {
      EXPECT_TRUE(element->text_writes().empty());
    }
  }

  util::ScopedVariant value;
  value.SetBstr(L"42");
  EXPECT_TRUE(view.SetAttribute("evaluate", "data-n", value.get()));
  EXPECT_EQ(0, evaluate->last_attribute_flags());
  EXPECT_FALSE(view.SetAttribute("missing", "data-n", value.get()));
  EXPECT_FALSE(view.SetAttribute("twice", "data-n", value.get()));
  util::ScopedVariant read;
  EXPECT_TRUE(view.GetAttribute("evaluate", "data-n", read.get()));
  ASSERT_EQ(VT_BSTR, read.value().vt);
  EXPECT_EQ(std::wstring(L"42"), read.value().bstrVal);
  util::ScopedVariant absent;
  // True reports that the element exists, not the attribute; the absent attribute shows only in
  // the variant's type.
  EXPECT_TRUE(view.GetAttribute("evaluate", "other", absent.get()));
  EXPECT_EQ(VT_NULL, absent.value().vt);
  EXPECT_FALSE(view.GetAttribute("missing", "data-n", absent.get()));
  EXPECT_TRUE(view.GetAttribute("evaluate", "data-n", nullptr));  // exists; nothing to read into
  // The lookup passes the id as a string and leaves the index empty.
  EXPECT_EQ(VT_BSTR, top_->last_item_name_type());
  EXPECT_EQ(VT_EMPTY, top_->last_item_index_type());
  view.Release();
}

TEST_F(WebDocumentTest, InstallsTheControlsSiteAsTheUIHandler) {
  Doc view = control_.GetDocument();
  EXPECT_EQ(S_OK, view.InstallUIHandler());
  ASSERT_NE(nullptr, top_->ui_handler());
  EXPECT_EQ(S_OK, top_->ui_handler()->ShowContextMenu(0, nullptr, nullptr, nullptr));  // no menu shown
  view.Release();

  // A frame named in an event gets its own view.
  auto frame_document = FakeDocument::Create();
  frame_document->SetTitle(L"inner");
  auto frame_browser = FakeBrowser::Create();
  frame_browser->SetDocument(frame_document.get());
  Doc frame = control_.GetFrameDocument(frame_browser->AsDispatch());
  ASSERT_TRUE(frame);
  EXPECT_EQ("inner", frame.Title());
  EXPECT_EQ(S_OK, frame.InstallUIHandler());
  EXPECT_NE(nullptr, frame_document->ui_handler());
  frame.Release();
  // A document also offers IDispatch, but it does not answer for IWebBrowser2, so there is no view
  // to give.
  EXPECT_FALSE(control_.GetFrameDocument(static_cast<IHTMLDocument2*>(top_.get())));  // not a browser
  frame_browser->SetDocument(nullptr);
  frame_document->Unload();
}

TEST_F(WebDocumentTest, AViewOutlivesItsControl) {
  top_->SetTitle(L"kept");
  Doc view = control_.GetDocument();
  // The view was taken first and holds its own references to the document and the site, so both
  // calls below still work.
  control_.Destroy();
  EXPECT_EQ("kept", view.Title());
  EXPECT_EQ(S_OK, view.InstallUIHandler());  // the site is still there for it
  top_->Unload();
  view.Release();
}

TEST_F(WebDocumentTest, EarlierMatchesAndFramesAreGivenBack) {
  AddFrames({L"same", L"same", L"same"});
  Doc view = control_.GetDocument();
  // Taken after the view exists, so the later comparison covers only what the search and the frame
  // views add.
  const LONG live = browser_double::LiveObjects();
  std::vector<LONG> refs;
  // Counts are compared with this baseline rather than with fixed numbers, since the fakes already
  // have other holders.
  for (const auto& frame : frames_) refs.push_back(frame->refs());
  Doc match = view.FindFrameByTitle("SAME");
  ASSERT_TRUE(match);
  EXPECT_EQ(refs[0], frames_[0]->refs());  // earlier matches were let go
  EXPECT_EQ(refs[1], frames_[1]->refs());
  EXPECT_LT(refs[2], frames_[2]->refs());  // the view holds the last
  EXPECT_FALSE(match.Frame(0));  // a frame without frames of its own
  match.Release();
  Doc second = view.Frame(1);
  second.Release();
  // With both frame views released, each frame is back at its baseline, including frame 1, which
  // was matched and later opened by index.
  for (size_t i = 0; i < frames_.size(); ++i) EXPECT_EQ(refs[i], frames_[i]->refs());
  EXPECT_EQ(live, browser_double::LiveObjects());
  view.Release();
}

}  // namespace
