// ZRWebCtrlZRWQ.dll as a host sees it: the export, every slot of the control, the version check, the
// container window and the control's lifecycle, over the browser double.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webctrl/testing/web_ctrl_fixture_win.h"

namespace {

using namespace webctrl_testing;
using browser_double::FakeBrowser;
using browser_double::FakeDocument;
using Strings = std::vector<std::string>;

TEST_F(WebCtrlTest, ExportsTheFactoryAtOrdinalOne) {
  // MAKEINTRESOURCEA(1) asks for the export by ordinal instead of by name, and both ways must lead
  // to the same function.
  EXPECT_EQ(library_.create(), reinterpret_cast<const void*>(GetProcAddress(library_.module(), MAKEINTRESOURCEA(1))));
  Ctrl control = NewControl();
  ASSERT_TRUE(control);
  HWND container = Container();
  ASSERT_TRUE(container);
  char text[64] = {};
  GetWindowTextA(container, text, sizeof(text));
  EXPECT_EQ(std::string("WebContainer"), text);
  const LONG style = GetWindowLongA(container, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_FALSE(style & WS_VISIBLE);
  EXPECT_EQ(0, GetWindowLongA(container, GWL_EXSTYLE));
  RECT r{};
  GetWindowRect(container, &r);
  // GetWindowRect reports screen coordinates. Passing the RECT as two POINTs converts both corners
  // to the host's client area, so left and top can be compared with the position given at
  // creation.
  MapWindowPoints(HWND_DESKTOP, host_.hwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(20, r.top);
  EXPECT_EQ(300, r.right - r.left);
  EXPECT_EQ(200, r.bottom - r.top);
  WNDCLASSA wc{};
  // The class belongs to the host's executable, not to the library's module, so it is looked up
  // under GetModuleHandleA(nullptr).
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "WebContainer", &wc));
  EXPECT_EQ(0u, wc.style);
  EXPECT_EQ(0, wc.cbClsExtra);
  EXPECT_EQ(0, wc.cbWndExtra);
  control.Destroy();
  EXPECT_FALSE(IsWindow(container));
}

TEST_F(WebCtrlTest, EveryControlSlotDoesItsJob) {
  Ctrl control = NewControl();
  FakeBrowser* browser = double_->last();
  ASSERT_NE(nullptr, browser);
  // Embedding has already logged its own calls. Dropping them lets each list below be compared as
  // a whole.
  browser->ClearCalls();

  EXPECT_FALSE(control.IsVisible());
  control.Show();
  EXPECT_TRUE(control.IsVisible());
  control.Show();  // already visible: nothing more
  control.Hide();
  EXPECT_FALSE(control.IsVisible());
  control.Hide();
  // Four calls leave three verbs: the first Show() activates in place (-5) and then shows (-1),
  // the first Hide() hides (-3), and the repeated calls return early on the visibility flag.
  EXPECT_EQ((Strings{"DoVerb -5", "DoVerb -1", "DoVerb -3"}), browser->calls());
  browser->ClearCalls();

  control.Move(5, 6, 120, 80);
  RECT r{};
  GetWindowRect(Container(), &r);
  EXPECT_EQ(120, r.right - r.left);
  EXPECT_EQ(80, r.bottom - r.top);
  ASSERT_FALSE(browser->calls().empty());
  // The browser's rectangle is relative to the container, so it starts at 0,0 although the
  // container moved to 5,6. Only the last entry is compared, because the resize can send WM_SIZE
  // and set the same rectangle before Move() does.
  EXPECT_EQ("SetObjectRects 0,0,120,80", browser->calls().back());
  browser->ClearCalls();

  control.Navigate("http://127.0.0.1/help");
  control.Navigate("");
  control.Navigate(nullptr);
  control.GoBack();
  control.GoForward();
  control.Stop();
  control.Refresh();
  // Seven calls give five entries, since an empty and a null address are turned away before they
  // reach the browser.
  EXPECT_EQ((Strings{"Navigate2 http://127.0.0.1/help", "GoBack", "GoForward", "Stop", "Refresh"}),
            browser->calls());
  EXPECT_TRUE(browser->last_navigation_plain());
  browser->ClearCalls();

  EXPECT_FALSE(control.IsBusy());
  browser->SetBusy(true);
  EXPECT_TRUE(control.IsBusy());
  EXPECT_FALSE(control.GetSilent());
  control.SetSilent(true);
  EXPECT_TRUE(browser->silent());
  EXPECT_TRUE(control.GetSilent());
  control.SetOffline(true);
  EXPECT_TRUE(control.GetOffline());
  control.SetOffline(false);
  EXPECT_FALSE(browser->offline());
  // The getters in between add no entry to the log, so the list holds just the three property
  // writes.
  EXPECT_EQ((Strings{"put_Silent true", "put_Offline true", "put_Offline false"}), browser->calls());

  EXPECT_EQ(0, control.GetUserData());
  control.SetUserData(-42);
  EXPECT_EQ(-42, control.GetUserData());

  // The browser is lent without a reference.
  const LONG refs = browser->refs();
  void* lent = control.GetBrowser();
  // The cast selects the IWebBrowser2 part of the double, whose address can differ from the start
  // of the object. A plain void pointer comparison would not make that adjustment.
  EXPECT_EQ(static_cast<IWebBrowser2*>(browser), lent);
  EXPECT_EQ(refs, browser->refs());

  TestSink sink;
  control.SetEventSink(&sink);
  browser->FireNavigateComplete2(nullptr, L"http://127.0.0.1/x");
  EXPECT_EQ(1u, sink.events.size());
  // A null sink detaches the current one, so the second event must leave the count at 1.
  control.SetEventSink(nullptr);
  browser->FireNavigateComplete2(nullptr, L"http://127.0.0.1/y");
  EXPECT_EQ(1u, sink.events.size());

  // A null frame gives no document. The browser's own IDispatch is accepted as a frame further
  // down, and each wrapper obtained there is released by the caller.
  EXPECT_FALSE(control.GetFrameDocument(nullptr));
  EXPECT_FALSE(control.GetDocument());  // the browser shows no document yet
  auto document = FakeDocument::Create();
  browser->SetDocument(document.get());
  Doc top = control.GetDocument();
  EXPECT_TRUE(top);
  top.Release();
  Doc frame = control.GetFrameDocument(browser->AsDispatch());
  EXPECT_TRUE(frame);
  frame.Release();

  control.Destroy();
}

TEST_F(WebCtrlTest, NavigatesToTheAddressAsUtf16) {
  Ctrl control = NewControl();
  // The bytes are the GBK form of the two characters in the expected wide string. The question
  // mark ends the last hex escape.
  control.Navigate("http://127.0.0.1/\xB0\xEF\xD6\xFA?q=1");
  ASSERT_EQ(1u, double_->last()->navigations().size());
  EXPECT_EQ(std::wstring(L"http://127.0.0.1/\u5e2e\u52a9?q=1"), double_->last()->navigations()[0]);
  control.Destroy();
}

TEST_F(WebCtrlTest, EmbedsTheBrowserWhenTheContainerIsCreated) {
  Ctrl control = NewControl();
  FakeBrowser* browser = double_->last();
  ASSERT_NE(nullptr, browser);
  const Strings& calls = browser->calls();
  // The bound also protects the begin() + 4 range below. The first four entries are compared
  // exactly, and the later activation calls are left open.
  ASSERT_GE(calls.size(), 11u);
  EXPECT_EQ((Strings{"SetClientSite", "InitNew", "Advise", "DoVerb -5"}), Strings(calls.begin(), calls.begin() + 4));
  EXPECT_FALSE(browser->site_answered_ui_handler());  // the control installs it on each document instead
  ASSERT_NE(nullptr, browser->window());
  EXPECT_EQ(Container(), GetParent(browser->window()->hwnd()));
  EXPECT_EQ(300, browser->object_rect().right);
  EXPECT_EQ(200, browser->object_rect().bottom);
  // calls is a reference to the double's live log, so it is empty from here on and then records
  // the teardown alone: closing without saving (1) comes first and the event connection is dropped
  // last.
  browser->ClearCalls();
  control.Destroy();
  EXPECT_EQ((Strings{"Close 1", "SetClientSite(null)", "UIDeactivate", "InPlaceDeactivate", "Unadvise"}),
            browser->calls());
}

// The default handling of WM_CLOSE would destroy the window and leave the host with a control that
// lost its browser. The container answers 0 itself and stays.
TEST_F(WebCtrlTest, IgnoresWmCloseOnTheContainer) {
  Ctrl control = NewControl();
  HWND container = Container();
  EXPECT_EQ(0, SendMessageA(container, WM_CLOSE, 0, 0));
  EXPECT_TRUE(IsWindow(container));
  control.Destroy();
}

// A message box of the version check, read when it activates and then closed.
struct SeenBox {
  HWND window;
  std::string caption;
  std::string text;
  bool has_owner;
};
// A hook procedure gets no context pointer, so the running test lends its list through this
// global. It is null outside that test, and the hook then records nothing.
std::vector<SeenBox>* g_boxes = nullptr;

// For HCBT_ACTIVATE wparam is the window being activated. Other codes give it other meanings, so
// box is used as a window only after the code has been checked.
LRESULT CALLBACK ReadAndCloseBox(int code, WPARAM wparam, LPARAM lparam) {
  HWND box = reinterpret_cast<HWND>(wparam);
  char kind[16] = {};
  if (code == HCBT_ACTIVATE) GetClassNameA(box, kind, sizeof(kind));
  // Other windows get activated when a box closes; a box may be activated more than once.
  const bool seen = g_boxes && !g_boxes->empty() && g_boxes->back().window == box;
  // #32770 is the system's dialog class, which message boxes use. Comparing with the last recorded
  // window keeps a second activation of the same box from being counted twice.
  if (code == HCBT_ACTIVATE && g_boxes && !seen && std::string(kind) == "#32770") {
    char caption[64] = {};
    char text[1100] = {};
    GetWindowTextA(box, caption, sizeof(caption));
    // 0xFFFF is the control id that a message box gives its static text.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
    // Stored before the box is destroyed: destroying it activates another window, which can call
    // this hook again, and the text could not be read afterwards.
    g_boxes->push_back(SeenBox{box, caption, text, GetWindow(box, GW_OWNER) != nullptr});
    // Closing it with OK would cost 2 s under a display without a window manager (Wine waits for the
    // hidden window's state); destroying it ends the box at once.
    DestroyWindow(box);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(WebCtrlTest, RefusesAnotherVersionWithAMessageBox) {
  struct Case {
    const char* name;
    uint16_t required[4];
    bool null;
    bool created;
    const char* text;
  };
  // The comparison is exact, and the spacing around the version numbers differs from row to row,
  // so each message is spelled out in full.
  const Case cases[] = {
      {"no requirement", {}, true, true, nullptr},
      {"equal", {0, 3, 0, 1}, false, true, nullptr},
      {"newer build and revision", {0, 3, 9, 9}, false, true, nullptr},
      {"newer minor", {0, 4, 0, 0}, false, false,
       "当前加载的 ZRWEBCTRL.dll 版本是 0.3.0.1\n程序需要加载的 ZRWEBCTRL.dll 版本是0.4.0.0\n"},
      {"older minor", {0, 2, 0, 0}, false, false,
       "当前加载的 ZRWEBCTRL.dll版本是  0.3.0.1\n程序需要加载的 ZRWEBCTRL.dll 版本是 0.2.0.0\n"},
      {"newer major", {1, 0, 0, 0}, false, false,
       "当前加载的 ZRWEBCTRL.dll 版本是 0.3.0.1\n程序需要加载的 ZRWEBCTRL.dll 版本是1.0.0.0\n"},
  };
  std::vector<SeenBox> boxes;
  g_boxes = &boxes;
  // The hook covers this thread alone. That is enough because Create() opens the box on the
  // calling thread and does not return until it is closed, so the record is complete by then.
  HHOOK hook = SetWindowsHookExA(WH_CBT, &ReadAndCloseBox, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    // Taken before the call so that a refused version can be shown to have made no browser.
    const size_t browsers = double_->browsers().size();
    Ctrl control = library_.Create(c.null ? nullptr : c.required, host_.hwnd(), 0, 0, 100, 100);
    EXPECT_EQ(c.created, static_cast<bool>(control));
    if (c.text) {
      ASSERT_EQ(1u, boxes.size());
      EXPECT_EQ(std::string("\xB4\xED\xCE\xF3"), boxes[0].caption);  // GBK for the caption's two characters
      EXPECT_EQ(std::string(c.text), boxes[0].text);
      EXPECT_FALSE(boxes[0].has_owner);
      EXPECT_EQ(browsers, double_->browsers().size());  // nothing was created
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    control.Destroy();
  }
  UnhookWindowsHookEx(hook);
  g_boxes = nullptr;
}

// A control in use: over a document, with a sink, shown.
class WebCtrlInUseTest : public WebCtrlOverDocumentTest {
 protected:
  // The base comes first because it makes control_. Setting the sink needs an embedded site, since
  // the control ignores a sink without one.
  void SetUp() override {
    WebCtrlOverDocumentTest::SetUp();
    control_.SetEventSink(&sink_);
    control_.Show();
  }
  // The order matters: the fixture's own reference to the document has to go before the final
  // check, or it could pass for one the control kept.
  void TearDown() override {
    WebCtrlOverDocumentTest::TearDown();
    top_.Reset();
    ExpectEverythingGivenBack();
  }
  TestSink sink_;
};

// The control leaves traces in the browser, on the document and, after DocumentComplete, in the
// document window's key routing. The document outlives the control here, so a UI handler left on
// it would dangle.
TEST_F(WebCtrlInUseTest, GivesBackEveryReferenceAfterDestroy) {
  Doc top = control_.GetDocument();
  ASSERT_TRUE(top);
  EXPECT_EQ(S_OK, top.InstallUIHandler());
  EXPECT_NE(nullptr, top_->ui_handler());
  top.Release();
  browser_->FireDocumentComplete(nullptr, L"http://127.0.0.1/done");
  control_.Destroy();
  EXPECT_EQ(1, browser_->refs());  // the double's own
  EXPECT_EQ(nullptr, browser_->client_site());
  EXPECT_EQ(0u, browser_->sink_count());
  EXPECT_EQ(nullptr, top_->ui_handler());
}

TEST_F(WebCtrlInUseTest, EverySlotIsSafeAfterTheParentWentFirst) {
  control_.SetUserData(7);
  host_.Destroy();  // takes the container with it
  EXPECT_EQ(1, browser_->refs());
  EXPECT_EQ(0u, browser_->sink_count());

  // The visibility flag is still true from SetUp, so Show() returns at once and Hide() just clears
  // the flag. The calls after it find neither window, site nor browser.
  control_.Show();
  control_.Hide();
  EXPECT_FALSE(control_.IsVisible());
  control_.Move(0, 0, 10, 10);
  control_.Navigate("http://127.0.0.1/late");
  control_.GoBack();
  control_.GoForward();
  control_.Stop();
  control_.Refresh();
  EXPECT_FALSE(control_.IsBusy());
  control_.SetSilent(true);
  EXPECT_FALSE(control_.GetSilent());
  control_.SetOffline(true);
  EXPECT_FALSE(control_.GetOffline());
  // User data lives in the object itself and so survives the loss of the window.
  EXPECT_EQ(7, control_.GetUserData());
  control_.SetEventSink(&sink_);
  EXPECT_EQ(nullptr, control_.GetBrowser());
  EXPECT_FALSE(control_.GetFrameDocument(browser_->AsDispatch()));
  EXPECT_FALSE(control_.GetDocument());
  EXPECT_TRUE(browser_->navigations().empty());
  control_.Destroy();
  EXPECT_TRUE(sink_.events.empty());
}

// A failed browser creation does not fail the control: the container exists, visibility is still
// tracked, and the getters fall back to false or null.
TEST_F(WebCtrlTest, WithoutABrowserTheControlStillAnswers) {
  double_->FailCreation(REGDB_E_CLASSNOTREG);
  Ctrl control = NewControl();
  ASSERT_TRUE(control);
  EXPECT_TRUE(Container());
  control.Show();
  EXPECT_TRUE(control.IsVisible());
  control.Navigate("http://127.0.0.1/");
  control.Move(1, 2, 30, 40);
  EXPECT_FALSE(control.IsBusy());
  EXPECT_FALSE(control.GetSilent());
  EXPECT_FALSE(control.GetOffline());
  EXPECT_EQ(nullptr, control.GetBrowser());
  EXPECT_FALSE(control.GetDocument());
  control.Destroy();

  // Here even the window is missing. The object is returned all the same and must still be ended
  // with Destroy().
  Ctrl orphan = library_.Create(kRequiredVersion, nullptr, 0, 0, 10, 10);  // a child window needs a parent
  ASSERT_TRUE(orphan);
  orphan.Show();
  EXPECT_EQ(nullptr, orphan.GetBrowser());
  TestSink sink;
  orphan.SetEventSink(&sink);
  orphan.Destroy();
}

// Windows does not drop a class when the library that registered it is unloaded. A class left
// behind would keep a procedure address inside freed code, and the next load would find the name
// taken.
TEST_F(WebCtrlTest, FreeingTheLibraryTakesItsWindowClassAlong) {
  const HINSTANCE host = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(host, "WebContainer", &wc));
  // Used and destroyed first, because a class cannot be unregistered while a window of it exists.
  NewControl().Destroy();
  library_.Free();
  EXPECT_FALSE(GetClassInfoA(host, "WebContainer", &wc));

  LoadedWebCtrl again;
  ASSERT_TRUE(again.module());
  ASSERT_TRUE(GetClassInfoA(host, "WebContainer", &wc));
  Ctrl control = again.Create(kRequiredVersion, host_.hwnd(), 0, 0, 50, 50);
  ASSERT_TRUE(control);
  control.Show();
  EXPECT_TRUE(GetWindowLongA(Container(), GWL_STYLE) & WS_VISIBLE);
  // MAKELPARAM puts the width 40 in the low word and the height 30 in the high word, which gives
  // the rectangle 0,0,40,30.
  SendMessageA(Container(), WM_SIZE, 0, MAKELPARAM(40, 30));  // messages reach the new procedure
  EXPECT_EQ("SetObjectRects 0,0,40,30", double_->last()->calls().back());
  control.Destroy();
}

TEST_F(WebCtrlTest, LeavesAClassItDidNotRegister) {
  // The fixture's library has registered the class already, so it must go before the test can
  // register one of its own under that name.
  library_.Free();
  const HINSTANCE host = GetModuleHandleA(nullptr);
  WNDCLASSA mine{};
  mine.lpfnWndProc = DefWindowProcA;
  mine.hInstance = host;
  mine.lpszClassName = "WebContainer";
  ASSERT_TRUE(RegisterClassA(&mine));
  {
    // The inner scope loads the library and lets it go again, so the check below sees the state
    // after both.
    LoadedWebCtrl loaded;
    ASSERT_TRUE(loaded.module());
  }
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(host, "WebContainer", &wc));
  // The unchanged procedure shows that this is still the test's class and not a replacement under
  // the same name. It is unregistered at the end so that later loads can register theirs.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(DefWindowProcA), wc.lpfnWndProc);
  UnregisterClassA("WebContainer", host);
}

}  // namespace
