// A test of the panel library as its host uses it: a folder with the library, the fake SDK (or the real one)
// and the web control, a standard layout with its skins, the browser double in place of the system's browser
// and a shown host window for the panel.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/windows_lean.h"
#include "panel/testing/bitmap_file.h"
#include "panel/testing/panel_host_win.h"
#include "webctrl/testing/browser_double_win.h"
#include "webctrl/testing/host_window_win.h"
#include "webctrl/testing/ole_apartment_win.h"

namespace panel_testing {

// The standard layout: a 200 x 150 panel at (40, 30) whose skin has its top-left corner cut away, a 16 x 16
// close button from a four-frame strip, the web control inside.
inline constexpr char kMainWnd[] = "40,30,200,150,./WQ/main.bmp";
inline constexpr char kCloseBtn[] = "170,8,16,16,Close ,./WQ/close.bmp";
inline constexpr char kWebCtrl[] = "10,30,180,110";
inline constexpr COLORREF kSkinColor = 0x336699;
inline constexpr int kCornerCut = 4;  // pixels with x + y below this are the key colour

inline void __cdecl TestNotify(int, const char*) {}

class PanelModuleTest : public ::testing::Test {
 protected:
  virtual bool WithWebCtrl() const { return true; }
  virtual Sdk SdkKind() const { return Sdk::kFake; }

  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(apartment_.result()));
    live_ = browser_double::LiveObjects();
    double_ = std::make_unique<browser_double::BrowserDouble>();
    ASSERT_EQ(S_OK, double_->registration());
    ASSERT_TRUE(host_.hwnd());
    host_.Show();
    ASSERT_EQ(nullptr, GetModuleHandleA("ZRWebCtrlZRWQ.dll")) << "left loaded by an earlier test";
    folder_ = std::make_unique<PanelFolder>(SdkKind(), WithWebCtrl());
    folder_->Write("WQ/main.bmp", BitmapFile(200, 150, [](int x, int y) {
      return x + y < kCornerCut ? kMagenta : kSkinColor;
    }));
    folder_->Write("WQ/close.bmp", BitmapFile(64, 16, [](int x, int) { return 0x101010u * (1 + x / 16); }));
    folder_->WriteLayout(kMainWnd, kCloseBtn, kWebCtrl);
    library_ = std::make_unique<LoadedPanel>(folder_->path());
    ASSERT_NE(nullptr, library_->module()) << "ZRWQIEClient.dll did not load with its SDK";
  }

  void TearDown() override {
    if (module_) {
      int left = module_.GetRefCount();
      while (left > 0) left = module_.Release();
    }
    library_.reset();
    EXPECT_EQ(nullptr, GetModuleHandleA("ZRWebCtrlZRWQ.dll")) << "the panel did not free the web control";
    EXPECT_EQ(nullptr, GetModuleHandleA("WQSDKDLL.dll"));
    host_.Destroy();
    double_.reset();
    EXPECT_EQ(live_, browser_double::LiveObjects()) << "a browser reference was not given back";
  }

  // The module, got on first use on the calling thread; released at the end unless Forget() said the test
  // ended it.
  Module& module() {
    if (!module_) module_ = library_->GetModule();
    return module_;
  }
  void Forget() { module_ = Module(); }

  int CreatePanel(int mode = 1, const char* layout_path = nullptr) {
    return module().Create(host_.hwnd(), mode, layout_path);
  }
  // The panel's window: a child of the host, or a popup it owns.
  HWND PanelWindow() const {
    if (HWND child = FindWindowExA(host_.hwnd(), nullptr, "ZRWQPANEL", nullptr)) return child;
    for (HWND w = FindWindowExA(nullptr, nullptr, "ZRWQPANEL", nullptr); w;
         w = FindWindowExA(nullptr, w, "ZRWQPANEL", nullptr)) {
      if (GetWindow(w, GW_OWNER) == host_.hwnd()) return w;
    }
    return nullptr;
  }
  HWND Container() const {
    HWND panel = PanelWindow();
    return panel ? FindWindowExA(panel, nullptr, "WebContainer", nullptr) : nullptr;
  }
  // A window's rectangle in the host's client coordinates.
  RECT InHost(HWND window) const {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, host_.hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // Every address the browsers of the double were navigated to, in order.
  std::string Navigations() const {
    std::string text;
    for (const auto& browser : double_->browsers()) {
      for (const std::wstring& url : browser->navigations()) text += std::string(url.begin(), url.end()) + "\n";
    }
    return text;
  }

  browser_double::OleApartment apartment_;
  std::unique_ptr<browser_double::BrowserDouble> double_;
  browser_double::HostWindow host_{640, 480, browser_double::HostWindow::kPopup};
  std::unique_ptr<PanelFolder> folder_;
  std::unique_ptr<LoadedPanel> library_;
  Module module_;
  LONG live_ = 0;
};

// The same, with no web control in the panel's folder.
class PanelWithoutWebCtrlTest : public PanelModuleTest {
 protected:
  bool WithWebCtrl() const override { return false; }
};

}  // namespace panel_testing
