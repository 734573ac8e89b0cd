// One control over the system's own browser object (Wine's embeds but loads no page): created, shown, moved,
// hidden and destroyed, through the library's slots.
#include <gtest/gtest.h>

#include "webctrl/testing/host_window_win.h"
#include "webctrl/testing/ole_apartment_win.h"
#include "webctrl/testing/web_ctrl_client_win.h"

namespace {

using namespace webctrl_testing;

TEST(WebCtrlOverTheSystemBrowser, EmbedsShowsMovesAndDestroys) {
  browser_double::OleApartment apartment;
  ASSERT_TRUE(SUCCEEDED(apartment.result()));
  browser_double::HostWindow host;
  ShowWindow(host.hwnd(), SW_SHOWNOACTIVATE);
  LoadedWebCtrl library;
  ASSERT_TRUE(library.create());

  Ctrl control = library.Create(kRequiredVersion, host.hwnd(), 0, 0, 320, 240);
  ASSERT_TRUE(control);
  HWND container = FindWindowExA(host.hwnd(), nullptr, "WebContainer", nullptr);
  ASSERT_TRUE(container);
  ASSERT_NE(nullptr, control.GetBrowser()) << "the system's browser object could not be embedded";
  EXPECT_TRUE(FindWindowExA(container, nullptr, "Shell Embedding", nullptr));

  control.Show();
  EXPECT_TRUE(control.IsVisible());
  EXPECT_TRUE(IsWindowVisible(container));
  control.Move(10, 10, 200, 100);
  RECT r{};
  GetClientRect(container, &r);
  EXPECT_EQ(200, r.right);
  EXPECT_EQ(100, r.bottom);
  control.Navigate("about:blank");  // no page engine here: the browser refuses, the control carries on
  control.SetSilent(true);
  control.Hide();
  EXPECT_FALSE(IsWindowVisible(container));
  Doc document = control.GetDocument();
  document.Release();
  control.Destroy();
  EXPECT_FALSE(IsWindow(container));
}

}  // namespace
