// The HTML dialog over the browser double: where it starts, its site's answers, the element bindings, the
// keyboard route, the browser dialog's message hook, and every reference given back.
#include "login/ui/html_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "login/dialogs/oauth_dlg_win.h"
#include "login/testing/browser_double_scope_win.h"
#include "login/testing/host_window_win.h"
#include "login/ui/resource_ids.h"
#include "webctrl/testing/browser_double_win.h"

namespace {

using browser_double::BrowserDouble;
using browser_double::FakeBrowser;
using browser_double::FakeDocument;
using browser_double::FakeElement;
using login_testing::HostWindow;

// A dialog of the tests' own with two bound elements, counting the clicks that reach it.
class BoundDialog : public ui::HtmlDialog {
 public:
  BoundDialog() : ui::HtmlDialog(IDD_MORE_LOGIN_DLG, IDR_HTML_BLANK, IDC_BROWSER) {}
  // Destroying here, while the object is still a BoundDialog, lets the messages of the closing
  // window reach its handlers; the base destructors then find no window and do nothing.
  ~BoundDialog() override { Destroy(); }
  int ok_clicks = 0;
  int route_clicks = 0;
  bool keep_bindings_on_navigation = false;

 protected:
  std::vector<ElementBinding> ElementBindings() override {
    // SetUp adds no element called "absent", so each binding pass also takes the branch of
    // BindElements that skips an id the page lacks.
    return {{L"ButtonOK", [this] { ++ok_clicks; }}, {L"xl", [this] { ++route_clicks; }}, {L"absent", [] {}}};
  }
  void OnBeforeNavigate2(IDispatch* frame, const char* url) override {
    // The base handler is what unbinds, so leaving the call out keeps the clicks bound across a
    // navigation.
    if (!keep_bindings_on_navigation) ui::HtmlDialog::OnBeforeNavigate2(frame, url);
  }
};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class HtmlDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scope_.ready());
    double_ = &scope_.browsers();
    document_ = FakeDocument::Create();
    ok_ = document_->AddElement(L"ButtonOK");
    route_ = document_->AddElement(L"xl");
    double_->SetStartDocument(document_.get());
  }
  void TearDown() override {
    // The fixture's own document reference goes first, so that it is not still held while the
    // scope counts.
    document_.Reset();
    EXPECT_TRUE(scope_.EndAndCountBack()) << "a reference of the browser was kept";
  }

  // Members are destroyed in reverse order, so the scope, declared first, outlives the host window
  // and the document.
  login_testing::BrowserDoubleScope scope_;
  BrowserDouble* double_ = nullptr;
  util::ComRef<FakeDocument> document_;
  // Plain pointers that hold no reference of their own; they are not to be used once TearDown has
  // released the document.
  FakeElement* ok_ = nullptr;
  FakeElement* route_ = nullptr;
  HostWindow host_{80, 80, 700, 500};
};

TEST_F(HtmlDialogTest, StartsOnItsResourcePageInABrowserThatFillsIt) {
  BoundDialog dialog;
  ASSERT_TRUE(dialog.Create(host_.hwnd()));
  FakeBrowser* browser = double_->last();
  ASSERT_NE(nullptr, browser);
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  // 5010 is IDR_HTML_BLANK. The path expected is the executable's, so this holds when
  // ResourceModule() names the test program itself.
  EXPECT_EQ("res://" + std::string(exe) + "/5010", dialog.ResourceUrl());
  ASSERT_EQ(1u, browser->navigations().size());
  EXPECT_EQ(Wide(dialog.ResourceUrl()), browser->navigations()[0]);
  EXPECT_TRUE(browser->last_navigation_plain());
  EXPECT_TRUE(browser->site_answered_ui_handler()) << "the site itself suppresses the context menu";

  ASSERT_NE(nullptr, browser->window());
  EXPECT_EQ(browser->window()->hwnd(), dialog.BrowserWindow());
  // GetDlgItem finds the browser by its control id because OnInitDialog writes IDC_BROWSER (102)
  // into the window's GWLP_ID.
  EXPECT_EQ(dialog.BrowserWindow(), GetDlgItem(dialog.hwnd(), IDC_BROWSER));
  // Resize sets the outer size, frame included, so the expected values are read from the client
  // area and not taken as 320 and 210. The resulting WM_SIZE makes OnMessage pass the new
  // rectangle to the site.
  dialog.Resize(320, 210);
  RECT client;
  GetClientRect(dialog.hwnd(), &client);
  EXPECT_EQ(client.right, browser->object_rect().right);
  EXPECT_EQ(client.bottom, browser->object_rect().bottom);

  dialog.Navigate("http://127.0.0.1/page?a=1");
  ASSERT_EQ(2u, browser->navigations().size());
  EXPECT_EQ(L"http://127.0.0.1/page?a=1", browser->navigations()[1]);
  EXPECT_TRUE(browser->last_navigation_plain());
  dialog.Navigate(nullptr);
  EXPECT_EQ(2u, browser->navigations().size());

  auto handler = util::QueryFrom<IDocHostUIHandler>(browser->client_site());
  ASSERT_TRUE(handler);
  util::ComRef<IDropTarget> target;
  ASSERT_EQ(S_OK, handler->GetDropTarget(nullptr, target.Receive()));
  // Starting from COPY shows that DragOver writes the refusal; an effect left untouched would fail
  // the check.
  DWORD effect = DROPEFFECT_COPY;
  target->DragOver(0, POINTL{1, 1}, &effect);
  EXPECT_EQ(DWORD(DROPEFFECT_NONE), effect);
  // The test's own references to the drop target and the site go before the window does, so they
  // cannot keep either alive during the checks after Destroy.
  target.Reset();
  handler.Reset();

  dialog.Destroy();
  EXPECT_EQ(nullptr, browser->client_site()) << "the site was taken back";
  EXPECT_EQ(1, browser->refs()) << "only the double holds the browser";
}

TEST_F(HtmlDialogTest, BindsElementClicksOnTopLevelPagesUntilTheNextNavigation) {
  BoundDialog dialog;
  ASSERT_TRUE(dialog.Create(host_.hwnd()));
  FakeBrowser* browser = double_->last();
  ASSERT_NE(nullptr, browser);

  // A second browser object plays the frame: its IUnknown differs from the hosted browser's, and
  // IsTopLevel compares exactly that.
  const util::ComRef<FakeBrowser> frame = FakeBrowser::Create();
  browser->FireDocumentComplete(frame->AsDispatch(), L"http://127.0.0.1/frame.html");
  EXPECT_FALSE(ok_->has_onclick()) << "a frame's page binds nothing";

  // IsTopLevel refuses a null dispatch, so the binding expected here relies on the double
  // reporting the browser itself when the test passes null.
  browser->FireDocumentComplete(nullptr, L"http://127.0.0.1/index.html");
  ASSERT_TRUE(ok_->has_onclick());
  ASSERT_TRUE(route_->has_onclick());
  // Unequal click counts, two and one, would expose handlers bound to each other's elements.
  EXPECT_TRUE(route_->Click());
  EXPECT_TRUE(route_->Click());
  EXPECT_TRUE(ok_->Click());
  EXPECT_EQ(2, dialog.route_clicks);
  EXPECT_EQ(1, dialog.ok_clicks);

  browser->FireBeforeNavigate2(nullptr, L"http://127.0.0.1/next.html");
  EXPECT_FALSE(ok_->has_onclick()) << "taken back before the page changes";
  EXPECT_FALSE(route_->has_onclick());

  dialog.keep_bindings_on_navigation = true;
  browser->FireDocumentComplete(nullptr, L"http://127.0.0.1/index.html");
  browser->FireBeforeNavigate2(nullptr, L"javascript://");
  EXPECT_TRUE(route_->has_onclick()) << "a subclass may keep them";
  // No unbinding came between the two completions, so the second BindElements starts with a
  // handler in place; it clears the old set before it builds the new one.
  browser->FireDocumentComplete(nullptr, L"http://127.0.0.1/index.html");
  EXPECT_TRUE(route_->has_onclick()) << "bound once, not twice";

  // OnDestroy calls UnbindElements directly, so keep_bindings_on_navigation has no say here, and
  // the count stays at the two earlier clicks.
  dialog.Destroy();
  EXPECT_FALSE(route_->has_onclick()) << "taken back when the window goes";
  EXPECT_FALSE(route_->Click());
  EXPECT_EQ(2, dialog.route_clicks);
}

TEST_F(HtmlDialogTest, KeyboardInputGoesToTheBrowserFirst) {
  BoundDialog dialog;
  ASSERT_TRUE(dialog.Create(host_.hwnd()));
  FakeBrowser* browser = double_->last();
  ASSERT_NE(nullptr, browser);
  MSG key = {dialog.BrowserWindow(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  // S_OK means the browser consumed the key, so PreTranslateMessage returns true without asking
  // the dialog manager.
  browser->SetAcceleratorResult(S_OK);
  EXPECT_TRUE(dialog.PreTranslateMessage(&key));
  ASSERT_EQ(1u, browser->accelerator_messages().size());
  EXPECT_EQ(UINT(WM_KEYDOWN), browser->accelerator_messages()[0]);
  MSG mouse = {dialog.BrowserWindow(), WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
  // WM_MOUSEMOVE lies outside WM_KEYFIRST to WM_KEYLAST, so it skips the browser and goes to the
  // base class. The result is not checked, as it is the dialog manager's.
  dialog.PreTranslateMessage(&mouse);
  EXPECT_EQ(1u, browser->accelerator_messages().size()) << "only keyboard input is offered to the browser";
}

TEST_F(HtmlDialogTest, TheBrowserDialogsHookHandsBrowserKeysToTheDialogManager) {
  Veldra::COauthDlg dialog;
  ASSERT_TRUE(dialog.Create(host_.hwnd()));
  ASSERT_TRUE(Veldra::COauthDlg::HookInstalled());
  FakeBrowser* browser = double_->last();
  ASSERT_NE(nullptr, browser);
  ASSERT_NE(nullptr, browser->window());
  const HWND browser_window = browser->window()->hwnd();
  // Both messages are posted, not sent, because they must travel through the queue to meet the
  // hook. They come out in posting order, so once WM_USER + 7 has arrived the key has been dealt
  // with.
  PostMessageA(browser_window, WM_KEYDOWN, 'A', 0);
  PostMessageA(browser_window, WM_USER + 7, 0, 0);
  login_testing::PumpUntil([&] { return browser->window()->Received(WM_USER + 7); }, 2000);
  const std::vector<UINT>& got = browser->window()->messages();
  EXPECT_EQ(1, std::count(got.begin(), got.end(), UINT(WM_KEYDOWN))) << "the dialog manager dispatched it once";
  EXPECT_TRUE(browser->window()->Received(WM_NULL)) << "and the hook blanked it for the host's own dispatch";
  EXPECT_TRUE(browser->window()->Received(WM_USER + 7)) << "other messages pass";
  dialog.Destroy();
  EXPECT_FALSE(Veldra::COauthDlg::HookInstalled());
}

TEST_F(HtmlDialogTest, NoBrowserOutsideASingleThreadedApartment) {
  // 99 cannot pass for the expected zero if the thread never stores its result.
  size_t browsers = 99;
  bool created = false;
  // A thread's apartment type is fixed while COM is initialised on it, so the multithreaded case
  // gets a thread of its own.
  std::thread([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
      // The inner block destroys the dialog, then the host, then the double, before COM is closed
      // on this thread.
      BrowserDouble other;
      HostWindow host(50, 50, 300, 200);
      BoundDialog dialog;
      created = dialog.Create(host.hwnd());
      browsers = other.browsers().size();
      dialog.Navigate("http://127.0.0.1/");
      EXPECT_EQ(nullptr, dialog.BrowserWindow());
      EXPECT_FALSE(dialog.Document());
    }
    // Joining at once keeps the captured locals alive for the thread and makes its results
    // readable below.
    CoUninitialize();
  }).join();
  EXPECT_TRUE(created) << "the dialog itself still comes";
  EXPECT_EQ(0u, browsers);
}

}  // namespace
