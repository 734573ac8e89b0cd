// The chooser's page and its elements, its size and keys and its failure message; the strip's three buttons;
// the wait dialog's picture and placement. Over the module and the browser double.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "login/dialogs/login_pass_dlg_win.h"
#include "login/dialogs/partner_login_test_fixture_win.h"
#include "login/routes/partner_routes.h"
#include "login/ui/veldra_client_app_win.h"
#include "login/veldra_config.h"

namespace {

using login_testing::PartnerLoginTest;
using login_testing::PumpUntil;
using login_testing::WindowSize;

// Drives the module's dialogs with window messages, clicks on fake page elements and browser
// events, then checks what the host's sink heard, where the browsers were sent and which windows
// show. The chooser tests give a fake page its elements and body size before firing its
// completion, because the chooser reads both from the finished page. The strip tests send the
// strip the command of a button click, and the wait dialog tests use the base fixture alone. Sink
// calls and navigations pile up within a test, so a check either clears them first or counts the
// earlier ones in.
std::string CurrentDirectory() {
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, directory);
  return directory;
}

class ChooserTest : public PartnerLoginTest {
 protected:
  // The chooser's page with an element for every id it binds, completed in its browser.
  void LoadChooserPage(const std::vector<std::wstring>& ids) {
    // Load a page once per test: elements_ is only appended to, and Element returns the first
    // match.
    page_ = browser_double::FakeDocument::Create();
    page_body_ = page_->AddElement(L"body");
    page_->SetBody(page_body_);
    page_body_->SetScrollSize(300, 200);
    for (const std::wstring& id : ids) elements_.push_back(page_->AddElement(id));
    // The document has to be in place before the event, since the chooser's handler asks for it
    // and returns early when there is none.
    chooser_browser_->SetDocument(page_.get());
    chooser_browser_->FireDocumentComplete(nullptr, L"file:///C:/game/web/index.html");
  }
  // Null for an id that was not passed to LoadChooserPage.
  browser_double::FakeElement* Element(const std::wstring& id) const {
    for (browser_double::FakeElement* element : elements_) {
      if (element->id() == id) return element;
    }
    return nullptr;
  }
  void TearDown() override {
    page_.Reset();
    PartnerLoginTest::TearDown();
  }

  util::ComRef<browser_double::FakeDocument> page_;
  browser_double::FakeElement* page_body_ = nullptr;
  std::vector<browser_double::FakeElement*> elements_;
};

TEST_F(ChooserTest, OpensThePageUnderTheCurrentDirectory) {
  const std::vector<std::string> navigations = NavigationsOf(chooser_browser_, 0);
  ASSERT_EQ(2u, navigations.size());
  EXPECT_EQ(0u, navigations[0].find("res://")) << "the blank start page first";
  EXPECT_EQ(CurrentDirectory() + "\\web\\index.html", navigations[1]);
}

TEST_F(ChooserTest, ALongCurrentDirectoryGivesTheWholePathOrNone) {
  const std::string base = dir_.path().string();
  // The padding length below is an unsigned subtraction. With a base of at most 189 characters,
  // the shorter directory of 241 still leaves 51 to fill, so it cannot wrap.
  ASSERT_LT(base.size() + 10, 200u);
  // The page's part, "\web\index.html", has 15 characters. A directory of 241 gives a path of 256,
  // which is under MAX_PATH (260); one of 250 would give 265, and the chooser then opens nothing.
  struct Case { const char* name; size_t directory_length; bool opened; };
  const Case cases[] = {
      {"a path of 256 characters", 256 - 15, true},
      {"a path longer than MAX_PATH allows", 250, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string directory = base + "\\" + std::string(c.directory_length - base.size() - 1, 'd');
    ASSERT_EQ(c.directory_length, directory.size());
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    testing_support::ScopedCurrentDir cwd{directory};
    ASSERT_EQ(directory, CurrentDirectory());
    // The chooser reads the current directory while its dialog is initialised, so the restart has
    // to follow the change.
    ASSERT_NO_FATAL_FAILURE(Restart());
    // Starting at index 1 skips the blank start page and leaves the chooser's own page or nothing.
    const std::vector<std::string> navigations = NavigationsOf(chooser_browser_, 1);
    if (c.opened) {
      EXPECT_EQ(std::vector<std::string>{directory + "\\web\\index.html"}, navigations);
    } else {
      EXPECT_TRUE(navigations.empty()) << "no cut path";
    }
  }
}

TEST_F(ChooserTest, EachRouteElementRunsItsStarter) {
  std::vector<std::wstring> ids;
  for (const Veldra::PartnerRoute* route = Veldra::PartnerRoutesBegin(); route != Veldra::PartnerRoutesEnd(); ++route) {
    // Widened one character at a time, just as the chooser builds its bindings, so both sides
    // arrive at the same id.
    ids.emplace_back(route->element.begin(), route->element.end());
  }
  // The fourteen types of the login-type table and "gd", which only the page can start.
  ASSERT_EQ(15u, ids.size());
  LoadChooserPage(ids);
  const std::string settings = (dir_.path() / "Corvane.ini").string();
  for (const Veldra::PartnerRoute* route = Veldra::PartnerRoutesBegin(); route != Veldra::PartnerRoutesEnd(); ++route) {
    SCOPED_TRACE(std::string(route->element));
    // A null key deletes the whole History section, so the value read after the click cannot be
    // left over from the route before.
    WritePrivateProfileStringA("History", nullptr, nullptr, settings.c_str());
    sink_.Clear();
    browser_double::FakeElement* element = Element(std::wstring(route->element.begin(), route->element.end()));
    ASSERT_NE(nullptr, element);
    ASSERT_TRUE(element->has_onclick());
    EXPECT_TRUE(element->Click());
    // The "xl" worker hands its result over in a window message, and the busy counter drops only
    // when the chooser handles it; without pumping, this would never come true.
    ASSERT_TRUE(PumpUntil([&] { return !chooser()->IsBusy(); }, 15000));
    EXPECT_EQ(std::string(route->reported), History());
    // Every route reports itself but "gd", whose channel the fixture lacks.
    const std::vector<std::string> want =
        route->type == "gd" ? std::vector<std::string>{} : std::vector<std::string>{"0:" + std::string(route->reported)};
    EXPECT_EQ(want, sink_.Calls());
  }
}

TEST_F(ChooserTest, TheDialogElementsOkCancelCloseAndMove) {
  LoadChooserPage({L"ButtonOK", L"ButtonCancel", L"close", L"move_wnd"});
  for (const wchar_t* inert : {L"close", L"move_wnd"}) {
    chooser()->Show(SW_SHOWNA);
    EXPECT_TRUE(Element(inert)->Click());
    EXPECT_TRUE(chooser()->IsVisible()) << "nothing happens";
  }
  for (const wchar_t* ending : {L"ButtonOK", L"ButtonCancel"}) {
    // Shown again each round, because the button before it left the dialog hidden.
    chooser()->Show(SW_SHOWNA);
    EXPECT_TRUE(Element(ending)->Click());
    EXPECT_FALSE(chooser()->IsVisible()) << "the dialog's own OK and Cancel end it";
  }
  // None of these four elements stands for a login route, so the host hears nothing and no login
  // type is stored.
  EXPECT_TRUE(sink_.Calls().empty());
  EXPECT_EQ("<missing>", History());
}

TEST_F(ChooserTest, TakesThePagesSizeLessTwoRows) {
  // No bound elements are needed here, just the body's scroll size: 300 by 200 makes a dialog of
  // 300 by 198.
  LoadChooserPage({});
  EXPECT_EQ(300, WindowSize(chooser()->hwnd()).cx);
  EXPECT_EQ(198, WindowSize(chooser()->hwnd()).cy);
  page_body_->SetScrollSize(420, 260);
  chooser_browser_->FireDocumentComplete(nullptr, L"res://C:\\game\\VeldraClient.dll/5010");
  EXPECT_EQ(1, WindowSize(chooser()->hwnd()).cx) << "a resource page only shrinks it";
  EXPECT_EQ(1, WindowSize(chooser()->hwnd()).cy);
  chooser_browser_->FireDocumentComplete(nullptr, L"file:///C:/game/web/index.html");
  EXPECT_EQ(420, WindowSize(chooser()->hwnd()).cx);
  EXPECT_EQ(258, WindowSize(chooser()->hwnd()).cy);
}

TEST_F(ChooserTest, ShiftDoesNotReachThePage) {
  const HWND page = chooser_browser_->window()->hwnd();
  // Addressed to the browser's own window, as typed keys would be, and handed straight to the
  // application's filter without passing through the message queue.
  MSG shift = {page, WM_KEYDOWN, VK_SHIFT, 0};
  EXPECT_TRUE(ui::CVeldraClientApp::Get().PreTranslateMessage(&shift)) << "swallowed";
  EXPECT_TRUE(chooser_browser_->accelerator_messages().empty()) << "not even the browser sees it";
  // The counter-check: a key that does arrive shows that the empty record above is due to Shift
  // and not to a broken path to the browser.
  MSG other = {page, WM_KEYDOWN, 'A', 0};
  ui::CVeldraClientApp::Get().PreTranslateMessage(&other);
  EXPECT_EQ(std::vector<UINT>{WM_KEYDOWN}, chooser_browser_->accelerator_messages()) << "other keys reach it";
}

// The failure message box, read when it activates and then closed at once.
struct SeenBox {
  std::string caption;
  std::string text;
  bool has_owner;
};
// A hook procedure gets no context argument, so the test leaves its list here. Null outside the
// test that installs the hook, and then nothing is recorded.
std::vector<SeenBox>* g_boxes = nullptr;

// For HCBT_ACTIVATE, wparam is the window about to become active. Every call is passed on to the
// next hook and its answer returned, so this procedure never vetoes an action itself.
LRESULT CALLBACK ReadAndCloseBox(int code, WPARAM wparam, LPARAM lparam) {
  const HWND box = reinterpret_cast<HWND>(wparam);
  char kind[16] = {};
  if (code == HCBT_ACTIVATE) GetClassNameA(box, kind, sizeof kind);
  // The class #32770 belongs to dialogs in general, so the box is told apart by also having a
  // control 0xFFFF, the one its text is read from.
  if (code == HCBT_ACTIVATE && g_boxes && std::string(kind) == "#32770" && GetDlgItem(box, 0xFFFF)) {
    char caption[64] = {};
    char text[256] = {};
    GetWindowTextA(box, caption, sizeof caption);
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    // Caption, text and owner are copied before the window is destroyed, as they cannot be read
    // afterwards.
    g_boxes->push_back(SeenBox{caption, text, GetWindow(box, GW_OWNER) != nullptr});
    DestroyWindow(box);  // ends the box at once (OK would wait for the window manager)
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(ChooserTest, AFailedPageIsReportedInAMessageBox) {
  std::vector<SeenBox> boxes;
  g_boxes = &boxes;
  // Installed before the error is fired: MessageBoxA runs its own message loop and returns only
  // once the box is gone, so without the hook the test would hang in it.
  const HHOOK hook = SetWindowsHookExA(WH_CBT, &ReadAndCloseBox, nullptr, GetCurrentThreadId());
  ASSERT_NE(nullptr, hook);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  browser_->FireNavigateError(nullptr, L"http://login.veldra.invalid/", 0, &cancel);
  EXPECT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 5000)) << "the chooser shows it once the post arrives";
  // The hook goes first and the pointer after it, so that no later activation can write to the
  // local list.
  UnhookWindowsHookEx(hook);
  g_boxes = nullptr;
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("打开登录页面失败!请重新选择!", boxes[0].text);
  EXPECT_EQ("", boxes[0].caption);
  EXPECT_FALSE(boxes[0].has_owner);
  EXPECT_EQ(std::vector<std::string>{"0:oa"}, sink_.Calls()) << "and the login falls back to the own account";
}

class StripTest : public PartnerLoginTest {
 protected:
  Veldra::CLoginPassDlg* strip() const { return module_->login_pass_dlg(); }
  // SendMessage to a window of the same thread calls its procedure directly, so the strip has
  // dealt with the click when this returns.
  void Press(int id) {
    SendMessageA(strip()->hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(strip()->hwnd(), id)));
  }
};

TEST_F(StripTest, ThePartnerButtonOpensItsPageAndTakesItsCode) {
  Press(5003);
  // Inside the redirect parameter even the dots are escaped, as %2E, while the partner's own
  // address stays plain.
  EXPECT_EQ(std::vector<std::string>{"http://login.xunyou.example/auth?app_key=xy-id&redirect_url="
                                     "http%3A%2F%2Fback%2Exunyou%2Eexample%2Freturn"},
            Navigations());
  EXPECT_EQ(std::vector<std::string>{"0:xy"}, sink_.Calls());
  EXPECT_TRUE(OauthVisible());
  EXPECT_FALSE(IsWindowVisible(wait())) << "no wait dialog";
  EXPECT_EQ("<missing>", History()) << "no settings write";
  sink_.Clear();
  // The page the partner redirects to carries the code in its query; the browser dialog credits it
  // to "xy" because the strip made that route active.
  browser_->FireDocumentComplete(nullptr, L"http://back.xunyou.example/return?code=StripCode");
  EXPECT_EQ(std::vector<std::string>{"1:StripCode|xy"}, sink_.Calls()) << "the route is the active one";

  // No busy guard either.
  chooser()->EnterBusy();
  // A raised counter stops the chooser's guarded starters, but the strip navigates again: the
  // second entry joins the one from the first press.
  Press(5003);
  EXPECT_EQ(2u, Navigations().size());
  chooser()->LeaveBusy();
}

TEST_F(StripTest, TheChooserButtonShowsAndHidesTheChooserInTurn) {
  // The strip goes by its own flag, which starts as false, and not by the window's state; hiding
  // the chooser first makes the two agree.
  chooser()->Show(SW_HIDE);
  Press(5004);
  EXPECT_TRUE(chooser()->IsVisible());
  EXPECT_TRUE(OauthVisible()) << "the browser dialog is shown too";
  EXPECT_TRUE(strip()->chooser_visible());
  Press(5004);
  EXPECT_FALSE(chooser()->IsVisible());
  EXPECT_FALSE(strip()->chooser_visible());
  EXPECT_EQ((std::vector<std::string>{"0:more", "0:more"}), sink_.Calls());
}

TEST_F(StripTest, TheOwnAccountButtonHidesTheBrowserDialog) {
  // Shown first, so that the press has something to hide.
  oauth()->Show(SW_SHOWNA);
  Press(5005);
  EXPECT_FALSE(OauthVisible());
  EXPECT_EQ(std::vector<std::string>{"0:oa"}, sink_.Calls());
  EXPECT_TRUE(Navigations().empty());
}

TEST_F(PartnerLoginTest, TheWaitDialogTakesItsPicturesSizeOrABlankOne) {
  EXPECT_FALSE(module_->wait_dlg().loaded());
  EXPECT_EQ(253, WindowSize(wait()).cx);
  EXPECT_EQ(61, WindowSize(wait()).cy);

  // A 120 by 40 picture of 24-bit pixels.
  const int width = 120, height = 40;
  // Bitmap rows are padded to a multiple of four bytes. Here 120 * 3 = 360 is one already, so the
  // pixels take 360 * 40 = 14400 bytes.
  const uint32_t row = (width * 3 + 3) & ~3u;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4D42;
  // The pixels follow the two headers directly: 14 + 40 = 54 bytes in, for a file of 14454 bytes.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + row * height;
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  bytes.append(row * height, '\x7f');
  dir_.MakeDir("web\\images");
  dir_.Write("web\\images\\waitinfo.bmp", bytes);
  // Started again now that the picture exists; the module from the fixture's set-up came up
  // without it.
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(module_->wait_dlg().loaded());
  EXPECT_EQ(width, WindowSize(wait()).cx);
  EXPECT_EQ(height, WindowSize(wait()).cy);
  module_->ShowWaitDlg(400, 300, SW_SHOW);
  // An empty update region means that the pending paint was handled.
  EXPECT_TRUE(PumpUntil([&] { return GetUpdateRect(wait(), nullptr, FALSE) == FALSE; }, 3000)) << "it paints";
}

TEST_F(PartnerLoginTest, TheWaitDialogIsCentredOnItsPointForShowOnly) {
  module_->ShowWaitDlg(300, 201, SW_SHOW);
  RECT rect;
  GetWindowRect(wait(), &rect);
  // Integer division rounds the halves down: 253 / 2 = 126 and 61 / 2 = 30, so the corner lands at
  // 174, 171.
  EXPECT_EQ(300 - 253 / 2, rect.left);
  EXPECT_EQ(201 - 61 / 2, rect.top);
  EXPECT_TRUE(IsWindowVisible(wait()));
  module_->ShowWaitDlg(500, 400, SW_SHOWNA);
  GetWindowRect(wait(), &rect);
  EXPECT_EQ(300 - 253 / 2, rect.left) << "another command does not move it";
  EXPECT_TRUE(IsWindowVisible(wait()));
  module_->ShowWaitDlg(500, 0, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(wait())) << "a zero coordinate hides it";
}

}  // namespace
