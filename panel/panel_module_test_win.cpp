// The panel module through ZRWQIEClient.dll: its export and reference rules, its slots before and after
// Create, the results of Create, the SDK calls through the tests' fake SDK, the page of the real SDK, and a
// host's multithreaded apartment.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "common/windows_lean.h"
#include <objbase.h>

#include "panel/testing/panel_module_fixture_win.h"
#include "sdk/sdk_settings.h"
#include "sdk/testing/cipher_texts.h"

namespace panel_testing {
namespace {

// Formats the callback's address the way the fake SDK logs it after "cb=", so the expected logs
// can be built although the address differs from run to run. Sixteen characters hold "0x", eight
// digits and the terminator.
std::string CbText() {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(&TestNotify)));
  return text;
}

// GetModule hands out the one object without counting, so two calls leave the count at 1; AddRef
// makes it 2, and the two releases bring it to 1 and then 0, where the object ends.
TEST_F(PanelModuleTest, OneModulePerProcessUntilItsLastRelease) {
  EXPECT_EQ(library_->export_by_name(), library_->export_by_ordinal());
  Module first = library_->GetModule();
  ASSERT_TRUE(first);
  EXPECT_EQ(1, first.GetRefCount());
  Module again = library_->GetModule();
  EXPECT_EQ(first.get(), again.get());
  EXPECT_EQ(1, again.GetRefCount()) << "a later call adds no reference";
  EXPECT_EQ(2, first.AddRef());
  EXPECT_EQ(1, first.Release());
  ASSERT_EQ(0, CreatePanel(2));  // the fixture's module() is the same object
  EXPECT_EQ(2, first.GetWindowMode());
  EXPECT_EQ(0, first.Release());
  // Here and in the other tests that end the fixture's module, Forget follows the ending call and
  // comes before module() is used again.
  Forget();
  EXPECT_EQ(nullptr, PanelWindow()) << "the last release destroys the panel";

  Module fresh = module();
  EXPECT_EQ(1, fresh.GetRefCount());
  EXPECT_EQ(1, fresh.GetWindowMode()) << "a new module, in its initial state";
}

// The other way a module can end: no count is involved, yet the panel, the SDK client and the
// process-wide pointer must go just as after the last Release.
TEST_F(PanelModuleTest, TheDeletingDestructorEndsTheModuleToo) {
  ASSERT_EQ(0, CreatePanel());
  ASSERT_EQ(0, module().InitService(7, 3, 2, "player", "role", reinterpret_cast<const void*>(&TestNotify)));
  // The returned address is only compared as a value; the object behind it no longer exists.
  EXPECT_EQ(module().get(), module().DeletingDestructor(1));
  Forget();
  EXPECT_EQ(nullptr, PanelWindow());
  EXPECT_EQ(0, library_->SdkLiveClients());
  Module fresh = module();
  EXPECT_EQ(1, fresh.GetRefCount()) << "the process-wide pointer was cleared";
}

TEST_F(PanelModuleTest, WithoutAPanelEverySlotAnswersFalse) {
  // Starting at -1 shows that a failing GetPos or GetSize leaves its outputs untouched.
  int x = -1, y = -1;
  EXPECT_FALSE(module().GetPos(&x, &y));
  EXPECT_FALSE(module().GetSize(&x, &y));
  EXPECT_EQ(-1, x);
  EXPECT_EQ(-1, y);
  EXPECT_FALSE(module().SetPos(5, 5));
  EXPECT_FALSE(module().IsVisible());
  EXPECT_FALSE(module().ShowPanel(1, 1, true));
  EXPECT_FALSE(module().SetDraggable(true, true));
  EXPECT_FALSE(module().IsDraggable());
  EXPECT_FALSE(module().Reserved(1, 2));
  EXPECT_EQ(1, module().GetWindowMode());
}

TEST_F(PanelModuleTest, CreatesAChildPanelFromTheLayout) {
  ASSERT_EQ(0, CreatePanel());
  HWND panel = PanelWindow();
  ASSERT_NE(nullptr, panel);
  char title[32] = {};
  GetWindowTextA(panel, title, sizeof title);
  EXPECT_STREQ("Pellune", title);
  // WS_VISIBLE is in the mask but not in the expected value: Create leaves the panel hidden until
  // ShowPanel.
  EXPECT_EQ(static_cast<LONG>(WS_CHILD), GetWindowLongA(panel, GWL_STYLE) & (WS_CHILD | WS_POPUP | WS_VISIBLE));
  const RECT rect = InHost(panel);
  EXPECT_EQ(40, rect.left);
  EXPECT_EQ(30, rect.top);
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(module().GetSize(&width, &height));
  EXPECT_EQ(200, width);
  EXPECT_EQ(150, height);
  ASSERT_TRUE(module().GetPos(&x, &y));
  // The layout's 40,30 counts from the host's client area, while GetPos answers in screen
  // coordinates, so the expected point is converted first.
  POINT origin{40, 30};
  ClientToScreen(host_.hwnd(), &origin);
  EXPECT_EQ(origin.x, x) << "the window rectangle, in screen coordinates";
  EXPECT_EQ(origin.y, y);

  // 0x1001 is the control identifier of the close button inside the panel.
  HWND button = GetDlgItem(panel, 0x1001);
  ASSERT_NE(nullptr, button);
  const RECT button_rect = InHost(button);
  // The button's place in the layout counts from the panel's corner, so in the host it is 40 + 170
  // = 210 across and 30 + 8 = 38 down.
  EXPECT_EQ(40 + 170, button_rect.left);
  EXPECT_EQ(30 + 8, button_rect.top);
  EXPECT_EQ(16, button_rect.right - button_rect.left) << "one frame of the 64-pixel strip";
  char caption[16] = {};
  GetWindowTextA(button, caption, sizeof caption);
  EXPECT_STREQ("Close", caption);

  HWND container = Container();
  ASSERT_NE(nullptr, container);
  const RECT web = InHost(container);
  EXPECT_EQ(40 + 10, web.left);
  EXPECT_EQ(30 + 30, web.top);
  EXPECT_EQ(180, web.right - web.left);
  EXPECT_EQ(110, web.bottom - web.top);
  // The style bit is read because IsWindowVisible would also ask the parents and answer false
  // while the panel is hidden.
  EXPECT_TRUE(GetWindowLongA(container, GWL_STYLE) & WS_VISIBLE) << "shown, inside the panel that is not yet";
  EXPECT_EQ(1u, double_->browsers().size());

  // GetWindowRgn copies into a region that must already exist, and the copy is the caller's to
  // delete. It returns ERROR when the window has no region.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(ERROR, GetWindowRgn(panel, region));
  EXPECT_FALSE(PtInRegion(region, 0, 0)) << "the key-coloured corner is cut away";
  // In the top row x = 0 is cut and x = kCornerCut is kept; (199, 149) is the last pixel of the
  // 200 x 150 panel.
  EXPECT_TRUE(PtInRegion(region, kCornerCut, 0));
  EXPECT_TRUE(PtInRegion(region, 199, 149));
  DeleteObject(region);
}

// Mode 0 stands for the popup kind here. The host is then the panel's owner, not its parent, so
// the host is looked up with GW_OWNER.
TEST_F(PanelModuleTest, ModesOtherThanOneMakeAnOwnedPopup) {
  ASSERT_EQ(0, CreatePanel(0));
  HWND panel = PanelWindow();
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(static_cast<LONG>(WS_POPUP), GetWindowLongA(panel, GWL_STYLE) & (WS_CHILD | WS_POPUP));
  EXPECT_EQ(host_.hwnd(), GetWindow(panel, GW_OWNER));
  EXPECT_EQ(0, module().GetWindowMode());
}

// The results in the table: -1 when the layout does not load, and then no window exists; -3 when
// the skin is missing, with the window kept; 0 when only the close button's bitmap is missing.
TEST_F(PanelModuleTest, CreateReportsWhatIsMissing) {
  struct Case {
    const char* name;
    // Null means that no layout file is written at all; an empty text for a key, as in the second
    // row, writes a file whose key does not parse.
    const char* main_wnd;
    const char* close_btn;
    const char* web_ctrl;
    const char* remove;  // a skin file taken away, or null
    int want;
    bool window;
  };
  // Must outlive kCases, which keeps a pointer into it. The value is 14 + 1000 = 1014 characters
  // and so still fits the 1023-character value buffer. The layout therefore loads, and the failure
  // comes only when the path, cut to 259 bytes, names no bitmap: -3 and not -1.
  const std::string long_path = "40,30,200,150," + std::string(1000, 'p');
  const Case kCases[] = {
      {"no layout file", nullptr, nullptr, nullptr, nullptr, -1, false},
      {"no web control key", kMainWnd, kCloseBtn, "", nullptr, -1, false},
      {"a caption followed directly by the comma", kMainWnd, "170,8,16,16,Close,./WQ/close.bmp", kWebCtrl, nullptr,
       -1, false},
      {"no skin bitmap", kMainWnd, kCloseBtn, kWebCtrl, "WQ/main.bmp", -3, true},
      {"no close button bitmap", kMainWnd, kCloseBtn, kWebCtrl, "WQ/close.bmp", 0, true},
      {"a 1,000-character skin path", long_path.c_str(), kCloseBtn, kWebCtrl, nullptr, -3, true},
  };
  library_.reset();  // each case loads a library of its own
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PanelFolder folder(Sdk::kFake, true);
    if (c.main_wnd) folder.WriteLayout(c.main_wnd, c.close_btn, c.web_ctrl);
    folder.Write("WQ/main.bmp", BitmapFile(200, 150, [](int, int) { return kSkinColor; }));
    folder.Write("WQ/close.bmp", BitmapFile(64, 16, [](int, int) { return 0x101010u; }));
    if (c.remove) folder.Remove(c.remove);
    LoadedPanel library(folder.path());
    Module module = library.GetModule();
    ASSERT_TRUE(module);
    // With a null name the module reads the default layout file, the one WriteLayout has just put
    // into this case's folder.
    EXPECT_EQ(c.want, module.Create(host_.hwnd(), 1, nullptr));
    EXPECT_EQ(c.window, PanelWindow() != nullptr);
    if (c.window && c.want == 0) {
      // Without its bitmap the button must drop the owner-drawn style, or nothing would paint it.
      // The style is looked at under BS_TYPEMASK because the button types are numbers in the low
      // bits, not separate flags.
      HWND button = GetDlgItem(PanelWindow(), 0x1001);
      ASSERT_NE(nullptr, button);
      EXPECT_NE(BS_OWNERDRAW, GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) << "the button class draws it";
    }
    // Left unset on purpose of the check: only the answer counts, which must be true exactly when
    // a window exists.
    int x, y;
    EXPECT_EQ(c.window, module.GetPos(&x, &y));
    EXPECT_EQ(0, module.Release());
  }
}

TEST_F(PanelModuleTest, ReadsTheLayoutFileTheHostNames) {
  // The place 12,14 differs from the 40,30 of the default file, so the panel's position tells
  // which of the two was read.
  folder_->WriteLayout("12,14,200,150,./WQ/main.bmp", kCloseBtn, kWebCtrl, "other.ini");
  ASSERT_EQ(0, CreatePanel(1, "./other.ini"));
  EXPECT_EQ(12, InHost(PanelWindow()).left);
  EXPECT_EQ(14, InHost(PanelWindow()).top);
}

TEST_F(PanelModuleTest, ASecondCreateReplacesTheFirstPanel) {
  ASSERT_EQ(0, CreatePanel());
  ASSERT_EQ(0, CreatePanel());
  int panels = 0;
  // Each call continues behind the window found before, so the loop counts all panels that are
  // direct children of the host.
  for (HWND w = FindWindowExA(host_.hwnd(), nullptr, "ZRWQPANEL", nullptr); w;
       w = FindWindowExA(host_.hwnd(), w, "ZRWQPANEL", nullptr)) {
    ++panels;
  }
  EXPECT_EQ(1, panels);
  // The double keeps the browsers in order of creation, also those whose control is gone: index 0
  // belongs to the first panel.
  ASSERT_EQ(2u, double_->browsers().size());
  EXPECT_EQ(0u, double_->browsers()[0]->sink_count()) << "the first panel's web control was destroyed";
}

// Follows each argument to its place in the SDK calls. InitService(7, 3, 2, ...) gives gm=7, ar=3
// and ut=2; ShowPanel(4, 9, ...) gives page=4 and sv=9. The log is compared whole, so a second
// GetUrl caused by hiding would fail the test.
TEST_F(PanelModuleTest, HandsThePlayersIdentityToTheSdk) {
  ASSERT_EQ(0, CreatePanel());
  library_->SetSdkUrl("http://127.0.0.1:8/help?id=1");
  EXPECT_EQ(0, module().InitService(7, 3, 2, "player", "role", reinterpret_cast<const void*>(&TestNotify)));
  EXPECT_TRUE(module().ShowPanel(4, 9, true));
  EXPECT_TRUE(module().IsVisible());
  EXPECT_TRUE(module().ShowPanel(4, 9, false)) << "hiding asks for no address";
  EXPECT_FALSE(module().IsVisible());
  EXPECT_EQ(1, library_->SdkLiveClients());
  EXPECT_EQ("CreateWQClient #1\n"
            "initZRWQSDK #1 game=7 user_type=2 user=player cb=" + CbText() + "\n"
            "GetUrl #1 page=4 gm=7 ar=3 sv=9 ut=2 user=player rl=role capacity=512\n",
            library_->SdkLog());
  EXPECT_EQ("http://127.0.0.1:8/help?id=1\n", Navigations());
  EXPECT_EQ(0, module().Release());
  Forget();
  EXPECT_EQ(0, library_->SdkLiveClients());
  EXPECT_NE(std::string::npos, library_->SdkLog().find("FreeWQClient #1\n"));
}

// InitService answers -2 both when no client can be made and when the client refuses. The panel
// can still be shown, but it has no address to ask for, so nothing is navigated.
TEST_F(PanelModuleTest, AFailedInitialisationAsksForNoAddress) {
  struct Case {
    const char* name;
    bool refuse_create;
    int init_result;
    // Only the start of the log is given; the second row stops before the callback's address,
    // which is not a constant.
    const char* log;
  };
  const Case kCases[] = {
      {"no client", true, 0, "CreateWQClient refused\n"},
      {"the client refuses", false, -1, "CreateWQClient #1\ninitZRWQSDK #1 game=7 user_type=2 user=player cb="},
  };
  library_.reset();  // each case loads a library of its own
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PanelFolder folder(Sdk::kFake, true);
    folder.Write("WQ/main.bmp", BitmapFile(200, 150, [](int, int) { return kSkinColor; }));
    folder.Write("WQ/close.bmp", BitmapFile(64, 16, [](int, int) { return 0x101010u; }));
    folder.WriteLayout(kMainWnd, kCloseBtn, kWebCtrl);
    LoadedPanel library(folder.path());
    Module module = library.GetModule();
    ASSERT_EQ(0, module.Create(host_.hwnd(), 1, nullptr));
    // The SDK has an address ready, so an empty navigation list can only mean that it was not
    // asked.
    library.SetSdkUrl("http://127.0.0.1:8/help");
    library.FailSdkCreate(c.refuse_create);
    library.SetSdkInitResult(c.init_result);
    EXPECT_EQ(-2, module.InitService(7, 3, 2, "player", "role", reinterpret_cast<const void*>(&TestNotify)));
    EXPECT_TRUE(module.ShowPanel(1, 9, true));
    EXPECT_TRUE(module.IsVisible()) << "shown with an empty address";
    // Position 0 means that the log begins with the expected text.
    EXPECT_EQ(0, library.SdkLog().find(c.log));
    EXPECT_EQ(std::string::npos, library.SdkLog().find("GetUrl"));
    EXPECT_EQ(0, module.Release());
    EXPECT_EQ(0, library.SdkLiveClients()) << "the refused client went back to the SDK";
  }
  EXPECT_EQ("", Navigations());
}

// A second InitService frees client #1 before it makes #2. When #2 refuses, it stays as the one
// live client, but the earlier success no longer counts: ShowPanel must not ask for an address
// with either identity. A later successful call makes the panel usable again.
TEST_F(PanelModuleTest, AReplacedClientGoesBackAndAFailedOneClearsTheInitialisation) {
  ASSERT_EQ(0, CreatePanel());
  library_->SetSdkUrl("http://127.0.0.1:8/help");
  const void* cb = reinterpret_cast<const void*>(&TestNotify);
  ASSERT_EQ(0, module().InitService(7, 3, 2, "player", "role", cb));
  library_->SetSdkInitResult(-1);
  EXPECT_EQ(-2, module().InitService(8, 4, 1, "other", "role2", cb));
  EXPECT_EQ(1, library_->SdkLiveClients()) << "the first client went back when it was replaced";
  EXPECT_TRUE(module().ShowPanel(1, 9, true));
  EXPECT_EQ("CreateWQClient #1\n"
            "initZRWQSDK #1 game=7 user_type=2 user=player cb=" + CbText() + "\n"
            "FreeWQClient #1\n"
            "CreateWQClient #2\n"
            "initZRWQSDK #2 game=8 user_type=1 user=other cb=" + CbText() + "\n",
            library_->SdkLog());
  EXPECT_EQ("", Navigations());

  library_->SetSdkInitResult(0);
  ASSERT_EQ(0, module().InitService(8, 4, 1, "other", "role2", cb));
  EXPECT_TRUE(module().ShowPanel(2, 5, true));
  EXPECT_EQ("http://127.0.0.1:8/help\n", Navigations());
  EXPECT_EQ(1, library_->SdkLiveClients());
}

TEST_F(PanelModuleTest, ShowingBeforeInitialisingAsksForNoAddress) {
  ASSERT_EQ(0, CreatePanel());
  library_->SetSdkUrl("http://127.0.0.1:8/help");
  EXPECT_TRUE(module().ShowPanel(1, 9, true));
  EXPECT_TRUE(module().IsVisible());
  EXPECT_EQ("", library_->SdkLog());
  EXPECT_EQ("", Navigations());
}

// The limit from both sides: "abcde" with five characters is not navigated, "abcdef" with six is.
// ShowPanel answers true in both cases, so its result says nothing about navigation.
TEST_F(PanelModuleTest, NavigatesOnlyToAddressesLongerThanFiveCharacters) {
  ASSERT_EQ(0, CreatePanel());
  ASSERT_EQ(0, module().InitService(7, 3, 2, "player", "role", reinterpret_cast<const void*>(&TestNotify)));
  struct Case {
    const char* url;
    const char* navigated;
  };
  const Case kCases[] = {{"abcde", ""}, {"", ""}, {"abcdef", "abcdef\n"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    // The list grows through the whole test, so each case looks only at what was added after this
    // point.
    const size_t before = Navigations().size();
    library_->SetSdkUrl(c.url);
    EXPECT_TRUE(module().ShowPanel(1, 9, true));
    EXPECT_EQ(c.navigated, Navigations().substr(before));
  }
}

// No panel is created first: InitService does not depend on one. A null user is logged as an empty
// text and a null callback as address zero.
TEST_F(PanelModuleTest, NullTextsReachTheSdkAsEmpty) {
  ASSERT_EQ(0, module().InitService(1, 2, 3, nullptr, nullptr, nullptr));
  EXPECT_EQ("CreateWQClient #1\ninitZRWQSDK #1 game=1 user_type=3 user= cb=0x00000000\n", library_->SdkLog());
}

// Create answers -3 here too, although the skin loaded, so -3 alone does not tell which part is
// missing. The window stays usable, and a later ShowPanel succeeds once the control can be made.
TEST_F(PanelWithoutWebCtrlTest, ShowsItsSkinAndTriesTheWebControlAgainOnEachShow) {
  EXPECT_EQ(-3, CreatePanel());
  HWND panel = PanelWindow();
  ASSERT_NE(nullptr, panel) << "the window stays";
  library_->SetSdkUrl("http://127.0.0.1:8/help");
  ASSERT_EQ(0, module().InitService(7, 3, 2, "player", "role", reinterpret_cast<const void*>(&TestNotify)));
  EXPECT_TRUE(module().ShowPanel(1, 9, true));
  EXPECT_TRUE(IsWindowVisible(panel));
  EXPECT_EQ(nullptr, Container());
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(ERROR, GetWindowRgn(panel, region));
  DeleteObject(region);
  HDC screen = GetDC(nullptr);
  HDC canvas = CreateCompatibleDC(screen);
  // Made to match the screen and not `canvas`: a new memory DC holds a one-pixel monochrome
  // bitmap, and a bitmap compatible with it would have no colours.
  HBITMAP bits = CreateCompatibleBitmap(screen, 200, 150);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(canvas, bits);
  // The panel paints its background into the DC passed in wParam, so the skin can be checked
  // without reading the screen. The answer 1 says that the background is done.
  EXPECT_EQ(1, SendMessageA(panel, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas), 0));
  EXPECT_EQ(kSkinColor, GetPixel(canvas, 100, 100)) << "the skin shows";
  // The bitmap must be out of the DC before it is deleted, as GDI does not delete a selected one.
  SelectObject(canvas, old);
  DeleteObject(bits);
  DeleteDC(canvas);
  EXPECT_TRUE(module().ShowPanel(1, 9, true));
  EXPECT_EQ(nullptr, Container());

  // From here the control can be created, and the next show makes it and navigates. The one
  // address in the list also proves that the two earlier shows navigated nowhere.
  folder_->AddWebCtrl();
  EXPECT_TRUE(module().ShowPanel(1, 9, true));
  EXPECT_NE(nullptr, Container());
  EXPECT_EQ("http://127.0.0.1:8/help\n", Navigations());
}

TEST_F(PanelWithoutWebCtrlTest, AHostsMultithreadedApartmentSurvivesThePanel) {
  // The starting values differ from the expected ones, so a step that did not run cannot pass. The
  // thread only stores its results; they are checked on the test's own thread after the join.
  struct Outcome {
    HRESULT host = E_FAIL;
    int created = 0;
    int released = -1;
    HRESULT after = E_FAIL;
  } outcome;
  // COM is initialised per thread, so the multithreaded apartment needs a thread of its own. On
  // such a thread a request for a single-threaded apartment fails with RPC_E_CHANGED_MODE, and a
  // failed request must not be paired with an uninitialise. If the panel did that, the second
  // CoInitializeEx would return S_OK instead of S_FALSE.
  std::thread host([&] {
    outcome.host = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
      // The inner block ends the window and the module before the apartment is counted down.
      browser_double::HostWindow window(640, 480, browser_double::HostWindow::kPopup);
      Module module = library_->GetModule();
      outcome.created = module.Create(window.hwnd(), 1, nullptr);
      outcome.released = module.Release();
    }
    // Still initialised: this call only counts up (S_FALSE), so two uninitialisations balance.
    outcome.after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CoUninitialize();
    CoUninitialize();
  });
  host.join();
  EXPECT_EQ(S_OK, outcome.host);
  EXPECT_EQ(-3, outcome.created);
  EXPECT_EQ(0, outcome.released);
  EXPECT_EQ(S_FALSE, outcome.after) << "the panel uninitialised the host's apartment";
}

// The panel with the real WQSDKDLL.dll beside it, as it ships.
class PanelWithRealSdkTest : public PanelModuleTest {
 protected:
  // The one difference from the base fixture, so the panel code under test stays the same and only
  // the DLL beside it changes.
  Sdk SdkKind() const override { return Sdk::kReal; }
};

// The real SDK keeps no log, so the navigated address is the evidence: gm, ar, ut, sv and rl carry
// the arguments of InitService and ShowPanel. The list ends each address with a line break, hence
// the last character.
TEST_F(PanelWithRealSdkTest, ShowsTheSdksPageForThePlayer) {
  ASSERT_EQ(0, CreatePanel());
  ASSERT_EQ(0, module().InitService(7, 3, 2, "player", "role", reinterpret_cast<const void*>(&TestNotify)));
  EXPECT_TRUE(module().ShowPanel(4, 9, true));
  EXPECT_TRUE(module().IsVisible());
  // The player's id goes into the address enciphered with the SDK's default key.
  EXPECT_EQ(std::string(sdk_settings::kBasicChatPage) + "?co=1&tp=2&ut=2&id=" +
                sdk_testing::HexUnder(nullptr, "player") +
                "&gd=&gm=7&ar=3&sv=9&rl=role&ranid=0\n",
            Navigations());
  EXPECT_EQ(0, module().Release());
  Forget();
}

}  // namespace
}  // namespace panel_testing
