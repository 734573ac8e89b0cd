// The browser dialog over the browser double: when a page shows it, where it goes, how it fits itself to the
// page in both compatibility modes and stays put while nothing changes, the codes it hands to the host, and
// its fall-back to the own-account route.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/windows_lean.h"
#include <commctrl.h>

#include "login/dialogs/partner_login_test_fixture_win.h"

namespace {

using login_testing::PartnerLoginTest;
using login_testing::PumpFor;
using login_testing::PumpUntil;
using login_testing::WindowSize;

// The tests drive the dialog by firing events at the browser double or by changing the page behind
// it, then read the window, the recorded sink calls, the History entry and the posted messages.
// The fixture starts a new module for every test, with a page body of 301 by 201. Docking and
// fitting hang on timers, so checks of those pump the message loop first. The constant below has
// to equal the one the dialog posts to the chooser.
constexpr UINT kOpenPageFailed = WM_USER + 101;

// Counts the moves and sizings a window is asked for.
class PositionCounter {
 public:
  // The subclass holds the address of this object, so the counter must stay in place until the
  // destructor removes it by the same procedure and id.
  explicit PositionCounter(HWND window) : window_(window) { SetWindowSubclass(window_, &Proc, 1, reinterpret_cast<DWORD_PTR>(this)); }
  ~PositionCounter() { RemoveWindowSubclass(window_, &Proc, 1); }
  int changes() const { return changes_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR self) {
    if (message == WM_WINDOWPOSCHANGING) {
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lparam);
      // A request with both flags set only shows, hides or restacks the window and is not counted;
      // a move alone lacks SWP_NOMOVE and counts once. The message comes before the change, so
      // requests are counted, whatever comes of them.
      if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        ++reinterpret_cast<PositionCounter*>(self)->changes_;
      }
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }
  HWND window_;
  int changes_ = 0;
};

bool PeekPosted(HWND window, UINT message) {
  MSG msg;
  return PeekMessageA(&msg, window, message, message, PM_REMOVE) != FALSE;
}

TEST_F(PartnerLoginTest, OnlyARealPageShowsTheDialog) {
  struct Case { const char* name; std::wstring url; bool failed_first; bool shown; bool fitted; bool wait_hidden; };
  // The addresses of 15 and 16 characters sit on the two sides of the length limit. The resource
  // page is fitted, but the handler returns before hiding the wait dialog, hence wait_hidden is
  // false there.
  const Case cases[] = {
      {"about:blank", L"about:blank", false, false, false, true},
      {"15 characters", L"http://a.b/cdef", false, false, false, true},
      {"16 characters", L"http://a.b/cdefg", false, true, true, true},
      {"a resource page is fitted, not shown", L"res://C:\\game\\VeldraClient.dll/5010", false, false, true, false},
      {"after a failed navigation", L"http://login.xunyou.example/auth", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oauth()->PrepareForPartnerPage(true);
    module_->ShowWaitDlg(400, 300, SW_SHOW);
    if (c.failed_first) {
      VARIANT_BOOL cancel = VARIANT_FALSE;
      browser_->FireNavigateError(nullptr, L"http://login.xunyou.example/gone", 404, &cancel);
      module_->ShowWaitDlg(400, 300, SW_SHOW);
    }
    browser_->FireDocumentComplete(nullptr, c.url);
    EXPECT_EQ(c.shown, OauthVisible());
    EXPECT_EQ(c.shown, oauth()->shown());
    EXPECT_EQ(c.wait_hidden, !IsWindowVisible(wait()));
    // No messages are pumped after the event, so the fitting timer has not yet given an unfitted
    // window the page's size.
    EXPECT_EQ(c.fitted ? 301 : 10, WindowSize(oauth()->hwnd()).cx);
    EXPECT_EQ(c.fitted ? 201 : 10, WindowSize(oauth()->hwnd()).cy);
  }
}

TEST_F(PartnerLoginTest, APageIsCentredOverTheHostWithTruncatingDivisions) {
  RECT host;
  GetWindowRect(host_.hwnd(), &host);
  ASSERT_EQ(801, host.right - host.left);
  ASSERT_EQ(450, host.bottom - host.top);
  const POINT origin = host_.ClientOrigin();
  struct Case { const char* name; LONG width; LONG height; int x; int y; };
  // 801 less 301 is 500, half of it 250. For the wide page -201 / 2 gives -100 where rounding down
  // would give -101, and 99 / 2 gives 49, so y is 196.
  const Case cases[] = {
      // x = origin + (801 - w) / 2; y = origin + 450 / 2 - h / 2 + 20
      {"odd page", 301, 201, 250, 225 - 100 + 20},
      {"wider than the host: toward zero", 1002, 99, -100, 225 - 49 + 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    body_->SetScrollSize(c.width, c.height);
    browser_->FireDocumentComplete(nullptr, L"http://login.xunyou.example/auth?page");
    const RECT rect = oauth()->WindowRect();
    EXPECT_EQ(origin.x + c.x, rect.left);
    EXPECT_EQ(origin.y + c.y, rect.top);
    EXPECT_EQ(c.width, rect.right - rect.left);
    int cx = 0, cy = 0;
    oauth()->GetSize(&cx, &cy);
    EXPECT_EQ(c.width, cx);
    EXPECT_EQ(c.height, cy);
  }
}

TEST_F(PartnerLoginTest, TheFittingTimerFollowsThePageInBothCompatibilityModes) {
  // A border gives the window a frame: the fitted size is the page plus the frame.
  SetWindowLongPtrA(oauth()->hwnd(), GWL_STYLE, GetWindowLongPtrA(oauth()->hwnd(), GWL_STYLE) | WS_BORDER);
  // SWP_FRAMECHANGED makes Windows work out the frame again; without it the client area would stay
  // as it was before the border was added.
  SetWindowPos(oauth()->hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT client;
  GetClientRect(oauth()->hwnd(), &client);
  const SIZE window = WindowSize(oauth()->hwnd());
  const int dw = window.cx - client.right;
  const int dh = window.cy - client.bottom;
  ASSERT_GT(dw, 0);

  struct Case { const char* name; const wchar_t* mode; LONG root_w, root_h, body_w, body_h; LONG want_w, want_h; };
  // In the first case the width comes from the root (400 over 350) and the height from the body
  // (320 over 300). Wanted sizes differ from one case to the next, so a window left at the
  // previous size cannot pass.
  const Case cases[] = {
      {"standards mode: the larger of both", L"CSS1Compat", 400, 300, 350, 320, 400, 320},
      {"the mode's letter case does not matter", L"css1compat", 410, 300, 350, 320, 410, 320},
      {"quirks mode: the body alone", L"BackCompat", 500, 500, 350, 321, 350, 321},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document_->SetCompatMode(c.mode);
    root_->SetScrollSize(c.root_w, c.root_h);
    body_->SetScrollSize(c.body_w, c.body_h);
    EXPECT_TRUE(PumpUntil([&] { return WindowSize(oauth()->hwnd()).cx == c.want_w + dw &&
                                       WindowSize(oauth()->hwnd()).cy == c.want_h + dh; }, 3000));
    int cx = 0, cy = 0;
    oauth()->GetSize(&cx, &cy);
    EXPECT_EQ(c.want_w + dw, cx);
    EXPECT_EQ(c.want_h + dh, cy);
  }

  // A size that cannot be read leaves the window as it is.
  document_->SetCompatMode(L"CSS1Compat");
  // The body now offers 200 by 100; using it alone would shrink the window, so the width of 350
  // kept from the last case shows that the failed read stopped the fit.
  root_->FailScrollSize();
  body_->SetScrollSize(200, 100);
  PumpFor(60);
  EXPECT_EQ(350 + dw, WindowSize(oauth()->hwnd()).cx);
}

TEST_F(PartnerLoginTest, AFramesBlankPageDoesNotLeaveTheDialogShrunk) {
  browser_->FireDocumentComplete(nullptr, L"http://login.xunyou.example/auth?page");
  ASSERT_TRUE(OauthVisible());
  ASSERT_EQ(301, WindowSize(oauth()->hwnd()).cx);
  const util::ComRef<browser_double::FakeBrowser> frame = browser_double::FakeBrowser::Create();
  browser_->FireDocumentComplete(frame->AsDispatch(), L"about:blank");
  // Checked before messages are pumped, or the timer could already have restored the size. The
  // early return for about:blank leaves the remembered page size reset, which makes the next tick
  // fit the window again.
  EXPECT_EQ(10, WindowSize(oauth()->hwnd()).cx) << "every completed document shrinks the window first";
  EXPECT_TRUE(PumpUntil([&] { return WindowSize(oauth()->hwnd()).cx == 301; }, 3000))
      << "and the fitting timer gives the page its size back";
  EXPECT_EQ(201, WindowSize(oauth()->hwnd()).cy);
  EXPECT_TRUE(OauthVisible());
}

TEST_F(PartnerLoginTest, NothingMovesWhileNothingChanges) {
  module_->SetPos(0, 30, 40);
  const POINT origin = host_.ClientOrigin();
  ASSERT_TRUE(PumpUntil([&] {
    const RECT rect = oauth()->WindowRect();
    return rect.left == origin.x + 30 && rect.top == origin.y + 40 && WindowSize(oauth()->hwnd()).cx == 301;
  }, 3000)) << "docked at its offset and fitted to the page";
  // Attached once the window has settled, so the first docking and fitting do not count.
  PositionCounter counter(oauth()->hwnd());
  PumpFor(150);  // both 1 ms timers tick many times
  EXPECT_EQ(0, counter.changes()) << "neither docking nor fitting moves a window that is in place";

  // Just the width changes, from 301 to 320. The tick that sees it sizes the window and remembers
  // the page, so later ticks ask for nothing.
  body_->SetScrollSize(320, 201);
  EXPECT_TRUE(PumpUntil([&] { return WindowSize(oauth()->hwnd()).cx == 320; }, 3000));
  EXPECT_EQ(1, counter.changes()) << "one sizing for one change of the page";
}

TEST_F(PartnerLoginTest, AFailedNavigationFallsBackToTheOwnAccountRoute) {
  chooser()->OnLoginXunyou(nullptr);
  oauth()->Show(SW_SHOWNA);
  sink_.Clear();
  VARIANT_BOOL cancel = VARIANT_FALSE;
  // Too short to count as a partner's page, so the error is ignored and the History entry stays at
  // the route started above.
  browser_->FireNavigateError(nullptr, L"http://a.b/cd", 404, &cancel);  // 13 characters
  EXPECT_FALSE(oauth()->navigation_failed());
  EXPECT_FALSE(PeekPosted(chooser()->hwnd(), kOpenPageFailed));
  EXPECT_TRUE(sink_.Calls().empty());
  EXPECT_EQ("xy", History());

  module_->ShowWaitDlg(300, 300, SW_SHOW);
  browser_->FireNavigateError(nullptr, L"http://login.xunyou.example/gone", 404, &cancel);
  EXPECT_TRUE(oauth()->navigation_failed());
  EXPECT_EQ(VARIANT_FALSE, cancel) << "the error page is not cancelled";
  EXPECT_TRUE(PeekPosted(chooser()->hwnd(), kOpenPageFailed)) << "the chooser is told to show its message";
  EXPECT_EQ(std::vector<std::string>{"0:oa"}, sink_.Calls());
  EXPECT_EQ("oa", History());
  EXPECT_FALSE(OauthVisible());
  EXPECT_FALSE(IsWindowVisible(wait()));
}

TEST_F(PartnerLoginTest, ThePageCannotCloseTheDialog) {
  VARIANT_BOOL cancel = VARIANT_FALSE;
  EXPECT_EQ(S_OK, browser_->FireWindowClosing(false, &cancel));
  EXPECT_EQ(VARIANT_TRUE, cancel);
  EXPECT_EQ(std::vector<std::string>{"0:oa"}, sink_.Calls());
  EXPECT_TRUE(IsWindow(oauth()->hwnd()));
}

TEST_F(PartnerLoginTest, ScriptLinksKeepThePagesBindings) {
  browser_double::FakeElement* ok = document_->AddElement(L"ButtonOK");
  browser_double::FakeElement* cancel = document_->AddElement(L"ButtonCancel");
  browser_->FireDocumentComplete(nullptr, L"http://login.xunyou.example/auth?page");
  ASSERT_TRUE(ok->has_onclick());
  ASSERT_TRUE(cancel->has_onclick());
  EXPECT_TRUE(ok->Click());
  EXPECT_TRUE(cancel->Click());
  EXPECT_TRUE(OauthVisible()) << "both do nothing";
  // The whole address is compared: the bare form skips the base class and keeps the handlers,
  // while one more character lets the base class drop them.
  browser_->FireBeforeNavigate2(nullptr, L"javascript://");
  EXPECT_TRUE(ok->has_onclick());
  browser_->FireBeforeNavigate2(nullptr, L"javascript://x");
  EXPECT_FALSE(ok->has_onclick());
}

TEST_F(PartnerLoginTest, TheRenrenRefusalEndsInTheOwnAccountRoute) {
  chooser()->OnLoginRenren(nullptr);
  sink_.Clear();
  // The refusal is searched for inside the address, so the trailing x=1 does not matter, and it is
  // acted on before the page is fitted or shown.
  browser_->FireDocumentComplete(nullptr,
                                 L"http://graph.renren.example/oauth/login_success.html?error=login_denied&x=1");
  EXPECT_EQ(std::vector<std::string>{"0:oa"}, sink_.Calls());
  EXPECT_FALSE(OauthVisible());
}

TEST_F(PartnerLoginTest, CodesReachTheHostFromTheTopLevelRedirectOfTheActiveRoute) {
  chooser()->OnLoginXunyou(nullptr);
  sink_.Clear();
  const util::ComRef<browser_double::FakeBrowser> frame = browser_double::FakeBrowser::Create();
  // Three addresses that must give nothing: a frame's, one whose host is not the route's though
  // its path names the partner, and error_code=5, which ends in the text code=5 but is no code.
  browser_->FireDocumentComplete(frame->AsDispatch(), L"http://back.xunyou.example/return?code=Frame1");
  browser_->FireDocumentComplete(nullptr, L"http://ads.example/xunyou/return?code=Foreign");
  browser_->FireDocumentComplete(nullptr, L"http://back.xunyou.example/return?error_code=5");
  EXPECT_TRUE(sink_.Calls().empty());
  browser_->FireDocumentComplete(nullptr, L"http://back.xunyou.example/return?code=AbC9&state=1");
  EXPECT_EQ(std::vector<std::string>{"1:AbC9&state=1|xy"}, sink_.Calls());
  EXPECT_EQ("", oauth()->code()) << "DocumentComplete reports without storing";

  chooser()->OnLogin17173(nullptr);
  sink_.Clear();
  // The address that worked for the route before is refused once another route is active. For the
  // new route the code ends at the ampersand, whereas the one above ran on to the end of the
  // address.
  browser_->FireNavigateComplete2(nullptr, L"http://back.xunyou.example/return?code=Old");
  browser_->FireNavigateComplete2(nullptr, L"http://passport.37wanwan.example/back?code=WwCode&x=1");
  EXPECT_EQ(std::vector<std::string>{"1:WwCode|17"}, sink_.Calls());
  EXPECT_EQ("WwCode", oauth()->code()) << "NavigateComplete2 stores the code";
}

TEST_F(PartnerLoginTest, APageVerifierIsConvertedToTheCodePage) {
  chooser()->OnLoginKaixin(nullptr);
  oauth()->SetCode("tok:sec");
  // The verifier is the eight characters after the full-width colon, AB中文CDEF; GH is cut off. The
  // count goes by characters, not by bytes of the converted text.
  root_->SetInnerText(L"开心网你获取到的授权码是：AB中文CDEFGH");
  sink_.Clear();
  browser_->FireDocumentComplete(nullptr, L"http://api.kaixin001.example/oauth/authorize?oauth_token=tok");
  EXPECT_EQ(std::vector<std::string>{"1:tok:sec:AB中文CDEF|kx"}, sink_.Calls());
}

}  // namespace
