// The browser's events as the host's sink receives them, and the page's keys routed to the browser.
#include <gtest/gtest.h>

#include <exdispid.h>

#include <string>
#include <vector>

#include "webctrl/testing/web_ctrl_fixture_win.h"

namespace {

using namespace webctrl_testing;
using browser_double::FakeBrowser;
using browser_double::FakeDocument;

// No reference is added for d, so the result borrows it: d has to outlive the call, and
// VariantClear on the result would release a reference nobody took. A null d still gives
// VT_DISPATCH, which is a different argument from VT_EMPTY.
VARIANT DispatchArg(IDispatch* d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = d;
  return v;
}

// One control with sink_ attached, plus a raw pointer to the browser double that was created for
// it. The pointer comes from double_->last(), so it has to be read right after NewControl(),
// before another browser is made.
class WebCtrlEventsTest : public WebCtrlTest {
 protected:
  void SetUp() override {
    WebCtrlTest::SetUp();
    control_ = NewControl();
    browser_ = double_->last();
    ASSERT_NE(nullptr, browser_);
    control_.SetEventSink(&sink_);
  }
  // Runs before the members are destroyed, so the control is gone before the sink it borrows.
  // Destroy() on an empty Ctrl has to be harmless, because one test below empties control_ first.
  void TearDown() override { control_.Destroy(); }

  Ctrl control_{nullptr};
  FakeBrowser* browser_ = nullptr;
  TestSink sink_;
};

TEST_F(WebCtrlEventsTest, EachEventReachesItsSinkSlot) {
  util::ComRef<FakeBrowser> frame = FakeBrowser::Create();
  VARIANT_BOOL cancel = VARIANT_FALSE;
  // Two of the calls name a separate frame and two pass null. A null frame reaches the sink as the
  // browser's own IDispatch, as the table below expects.
  browser_->FireBeforeNavigate2(frame->AsDispatch(), L"http://127.0.0.1/before");
  browser_->FireNavigateComplete2(nullptr, L"http://127.0.0.1/navigated");
  browser_->FireDocumentComplete(nullptr, L"http://127.0.0.1/complete");
  browser_->FireNavigateError(frame->AsDispatch(), L"http://127.0.0.1/error", 404, &cancel);
  browser_->FireWindowClosing(false, &cancel);  // not an event of the control
  ASSERT_EQ(4u, sink_.events.size());
  // Rows stand in firing order, while slot is the sink's own numbering: navigated is slot 2 and
  // complete is slot 1, so the expected sequence is 0, 2, 1, 3.
  const struct {
    int slot;
    IDispatch* frame;
    const char* url;
  } want[] = {
      {0, frame->AsDispatch(), "http://127.0.0.1/before"},
      {2, browser_->AsDispatch(), "http://127.0.0.1/navigated"},
      {1, browser_->AsDispatch(), "http://127.0.0.1/complete"},
      {3, frame->AsDispatch(), "http://127.0.0.1/error"},
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i].slot, sink_.events[i].slot);
    EXPECT_EQ(control_.get(), sink_.events[i].control);
    EXPECT_EQ(want[i].frame, sink_.events[i].frame);
    EXPECT_EQ(std::string(want[i].url), sink_.events[i].url);
  }
  EXPECT_EQ(404, sink_.events[3].status);
}

// Each of the two characters becomes two GBK bytes, so the conversion has to run under that code
// page. In the expected literal the dot ends the last hex escape, which would otherwise swallow
// following hex digits.
TEST_F(WebCtrlEventsTest, AGbkAddressArrivesAsCodePageBytes) {
  browser_->FireDocumentComplete(nullptr, L"http://127.0.0.1/\u5e2e\u52a9.html");
  ASSERT_EQ(1u, sink_.events.size());
  EXPECT_EQ(std::string("http://127.0.0.1/\xB0\xEF\xD6\xFA.html"), sink_.events[0].url);
}

TEST_F(WebCtrlEventsTest, NavigateErrorCancelMakesTheRoundTrip) {
  // in is what the browser passes, seen is the bool the sink receives, set is what the sink writes
  // and out is what the browser reads back. In the first row VARIANT_FALSE arrives as false, the
  // sink writes true, and the browser must get VARIANT_TRUE, which is -1 and not 1.
  struct Case {
    const char* name;
    VARIANT_BOOL in;
    bool set;
    bool seen;
    VARIANT_BOOL out;
  };
  const Case cases[] = {
      {"sink cancels", VARIANT_FALSE, true, false, VARIANT_TRUE},
      {"sink clears", VARIANT_TRUE, false, true, VARIANT_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second case would find two events and index 0 would still be the first
    // case's.
    sink_.events.clear();
    sink_.set_cancel = c.set;
    VARIANT_BOOL cancel = c.in;
    browser_->FireNavigateError(nullptr, L"http://127.0.0.1/e", 500, &cancel);
    ASSERT_EQ(1u, sink_.events.size());
    EXPECT_EQ(c.seen, sink_.events[0].cancel_in);
    EXPECT_EQ(c.out, cancel);
  }
  // The sink's slot for this event has no cancel parameter. Starting from VARIANT_TRUE makes a
  // stray reset visible, since set_cancel is still false from the last row.
  VARIANT_BOOL before = VARIANT_TRUE;  // BeforeNavigate2's cancel is left as the browser gave it
  browser_->FireBeforeNavigate2(nullptr, L"http://127.0.0.1/b", &before);
  EXPECT_EQ(VARIANT_TRUE, before);
}

// The number of arguments decides whether an event is delivered. DocumentComplete takes a frame
// and an address, and NavigateError takes five arguments but gets four here, so both calls are
// dropped.
TEST_F(WebCtrlEventsTest, AnEventWithTheWrongArgumentsReachesNoSink) {
  util::ScopedVariant url;
  url.SetBstr(L"http://127.0.0.1/direct");
  browser_->FireRaw(DISPID_DOCUMENTCOMPLETE, {DispatchArg(browser_->AsDispatch())});  // one fewer
  browser_->FireRaw(DISPID_NAVIGATEERROR, {DispatchArg(nullptr), url.value(), url.value(), url.value()});
  EXPECT_TRUE(sink_.events.empty());
  // With the right count, an argument of the wrong type does not drop the event: an empty address
  // arrives as an empty string and an empty frame as null.
  VARIANT empty;
  VariantInit(&empty);
  browser_->FireRaw(DISPID_DOCUMENTCOMPLETE, {DispatchArg(browser_->AsDispatch()), empty});
  browser_->FireRaw(DISPID_NAVIGATECOMPLETE2, {empty, url.value()});
  ASSERT_EQ(2u, sink_.events.size());
  EXPECT_EQ("", sink_.events[0].url);  // an empty VARIANT is no address
  EXPECT_EQ("http://127.0.0.1/direct", sink_.events[1].url);
  EXPECT_EQ(nullptr, sink_.events[1].frame);
}

// CallSink keeps the exception away from the browser, so the event still returns S_OK. The sink
// has recorded both calls although it threw in them, and the later Navigate shows that the control
// goes on working.
TEST_F(WebCtrlEventsTest, ASinkThatThrowsDoesNotStopTheControl) {
  sink_.throw_in_calls = true;
  EXPECT_EQ(S_OK, browser_->FireDocumentComplete(nullptr, L"http://127.0.0.1/1"));
  EXPECT_EQ(S_OK, browser_->FireNavigateComplete2(nullptr, L"http://127.0.0.1/2"));
  EXPECT_EQ(2u, sink_.events.size());
  control_.Navigate("http://127.0.0.1/3");
  EXPECT_EQ(1u, browser_->navigations().size());
}

// Slot 1 is OnDocumentComplete, so the control is deleted while the browser is still inside its
// event call. The call must nevertheless return S_OK without touching the deleted object.
TEST_F(WebCtrlEventsTest, ASinkMayDestroyTheControlFromAnEvent) {
  sink_.destroy_on_slot = 1;
  EXPECT_EQ(S_OK, browser_->FireDocumentComplete(nullptr, L"http://127.0.0.1/bye"));
  control_ = Ctrl(nullptr);  // already destroyed by the sink
  // The one reference left is the double's own; a higher count would mean that the control or its
  // site leaked one.
  EXPECT_EQ(1, browser_->refs());
  EXPECT_EQ(0u, browser_->sink_count());
  EXPECT_FALSE(Container());
}

class WebCtrlKeysTest : public WebCtrlOverDocumentTest {
 protected:
  // Sends `message` to `window`; true when the browser's accelerator handling was asked about it.
  bool Routed(HWND window, UINT message, LRESULT* result = nullptr) {
    // SendMessageA returns after the window procedure has run, so comparing the count before and
    // after tells whether this one message was offered to the browser.
    const size_t before = browser_->accelerator_messages().size();
    const LRESULT r = SendMessageA(window, message, VK_TAB, 0);
    if (result) *result = r;
    return browser_->accelerator_messages().size() > before;
  }
};

TEST_F(WebCtrlKeysTest, KeyMessagesOfTheDocumentGoToTheBrowserFirst) {
  HWND page = top_->window()->hwnd();
  EXPECT_FALSE(Routed(page, WM_KEYDOWN));  // nothing is routed before a document completes
  browser_->FireDocumentComplete(nullptr, L"http://127.0.0.1/page");
  struct Case {
    const char* name;
    UINT message;
    bool routed;
  };
  // The routed range runs from WM_KEYDOWN (0x0100) to WM_SYSDEADCHAR (0x0107), both included. The
  // first and last rows probe 0x00FF and 0x0108, one step outside either end.
  const Case cases[] = {
      {"below the key range", WM_KEYDOWN - 1, false}, {"WM_KEYDOWN", WM_KEYDOWN, true},
      {"WM_CHAR", WM_CHAR, true},                     {"WM_SYSKEYDOWN", WM_SYSKEYDOWN, true},
      {"WM_SYSDEADCHAR", WM_SYSDEADCHAR, true},       {"above the key range", WM_SYSDEADCHAR + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.routed, Routed(page, c.message));
  }
  // A key the browser takes is consumed; one it leaves reaches the page's own procedure.
  browser_->SetAcceleratorResult(S_OK);
  // Starts at 0 so that the 1 checked below can only come from the routing. With S_OK the page's
  // message list must not grow; with S_FALSE the key must be its latest entry.
  LRESULT result = 0;
  const size_t seen = top_->window()->messages().size();
  EXPECT_TRUE(Routed(page, WM_KEYDOWN, &result));
  EXPECT_EQ(1, result);
  EXPECT_EQ(seen, top_->window()->messages().size());
  browser_->SetAcceleratorResult(S_FALSE);
  EXPECT_TRUE(Routed(page, WM_KEYUP));
  EXPECT_EQ(WM_KEYUP, top_->window()->messages().back());
}

TEST_F(WebCtrlKeysTest, ANewDocumentWindowTakesOverAndDestroyLetsGo) {
  browser_->FireDocumentComplete(nullptr, L"http://127.0.0.1/top");
  auto frame_document = FakeDocument::Create();
  auto frame_browser = FakeBrowser::Create();
  frame_browser->SetDocument(frame_document.get());
  HWND frame_page = frame_document->CreateWindowIn(Container());
  ASSERT_TRUE(frame_page);
  browser_->FireDocumentComplete(frame_browser->AsDispatch(), L"http://127.0.0.1/frame");
  EXPECT_TRUE(Routed(frame_page, WM_KEYDOWN));
  EXPECT_FALSE(Routed(top_->window()->hwnd(), WM_KEYDOWN));  // the old window has its procedure back
  // The same window completes a second time. Following it again must keep the routing working and
  // not hook the window on top of itself.
  browser_->FireDocumentComplete(frame_browser->AsDispatch(), L"http://127.0.0.1/frame-again");
  EXPECT_TRUE(Routed(frame_page, WM_KEYDOWN));

  // The frame's window outlives the control: after Destroy its keys reach nothing of the library.
  HWND outside = frame_document->CreateWindowIn(host_.hwnd());
  // This window is a child of the host, not of the container, so Destroy() does not take it along.
  // Its procedure has to be put back, or the next key would run into a deleted control.
  browser_->FireDocumentComplete(frame_browser->AsDispatch(), L"http://127.0.0.1/outside");
  EXPECT_TRUE(Routed(outside, WM_KEYDOWN));
  control_.Destroy();
  EXPECT_EQ(0, SendMessageA(outside, WM_KEYDOWN, VK_TAB, 0));
  EXPECT_EQ(WM_KEYDOWN, frame_document->window()->messages().back());
  frame_browser->SetDocument(nullptr);
}

// The followed window dies while the control still holds routing state for it. Neither the next
// document nor Destroy() may try to restore a procedure on that handle, which Windows can give to
// another window.
TEST_F(WebCtrlKeysTest, ADocumentWindowDestroyedFirstIsForgotten) {
  browser_->FireDocumentComplete(nullptr, L"http://127.0.0.1/top");
  top_->DestroyWindow();
  browser_->FireDocumentComplete(nullptr, L"http://127.0.0.1/again");  // no window to follow now
  control_.Destroy();
  EXPECT_EQ(1, browser_->refs());
}

}  // namespace
