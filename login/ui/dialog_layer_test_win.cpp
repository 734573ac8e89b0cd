// The dialog layer on real windows: modeless dialogs from the templates, their pre-translation, the flat
// button's frames, and the drop target that refuses everything.
#include <gtest/gtest.h>

#include <vector>

#include "common/windows_lean.h"
#include "login/dialogs/login_pass_dlg_win.h"
#include "login/dialogs/more_login_dlg_win.h"
#include "login/testing/host_window_win.h"
#include "login/ui/drop_target_win.h"
#include "login/ui/flat_button_win.h"
#include "login/ui/resource_ids.h"
#include "login/ui/veldra_client_app_win.h"

namespace {

using login_testing::HostWindow;
using login_testing::PumpUntil;

// Drives the dialogs, the flat button and the drop target through real Win32 calls. The
// DialogLayer tests each get a fresh host window to own their dialog; they send messages straight
// to a window, or build a MSG with Message and offer it to the application object's
// pre-translation. Button painting is checked by giving the button a bitmap of three plain colours
// and reading a pixel back after each state change. The drop target is called directly, without a
// window or an OLE drag.
MSG Message(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  MSG msg = {};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wparam;
  msg.lParam = lparam;
  return msg;
}

// A bitmap of three frames side by side, each `width` by `height`, in the three colours given.
HBITMAP ThreeFrames(int width, int height, const COLORREF colours[3]) {
  // The bitmap takes its colour format from the screen DC. A new memory DC holds a monochrome
  // bitmap, so one made compatible with that would lose the colours.
  const HDC screen = GetDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width * 3, height);
  const HDC memory = CreateCompatibleDC(screen);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  for (int frame = 0; frame < 3; ++frame) {
    // FillRect leaves out the right and bottom edges, so frames meet without overlap: at width 40,
    // frame 2 covers 80 to 119.
    const RECT rect = {frame * width, 0, (frame + 1) * width, height};
    const HBRUSH brush = CreateSolidBrush(colours[frame]);
    FillRect(memory, &rect, brush);
    DeleteObject(brush);
  }
  // A bitmap can be selected into one DC at a time, so it is taken out before the button's Paint
  // selects it.
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // The caller owns the bitmap until it passes it to SetBitmap.
  return bitmap;
}

COLORREF PixelOf(HWND window, int x, int y) {
  // RDW_UPDATENOW has the window painted before the call returns; otherwise the pixel could still
  // show the previous state.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

class DialogLayer : public ::testing::Test {
 protected:
  // As a fixture member it outlives the dialogs, which are locals of the test bodies, so an owner
  // is not destroyed before the window it owns.
  HostWindow host_{60, 60, 900, 500};
};

TEST_F(DialogLayer, ModelessDialogsComeFromTheTemplatesAndEndByHiding) {
  Veldra::CLoginPassDlg strip;
  EXPECT_EQ(IDD_LOGIN_PASS_DLG, strip.template_id());
  ASSERT_TRUE(strip.Create(host_.hwnd()));
  EXPECT_FALSE(strip.Create(host_.hwnd()));  // one window per dialog
  EXPECT_FALSE(strip.IsVisible());             // pop-ups stay hidden until shown
  // The host is the strip's owner, not its parent: the strip is a pop-up, not a child window.
  EXPECT_EQ(host_.hwnd(), GetWindow(strip.hwnd(), GW_OWNER));
  for (int id : {IDC_BUTTON_XUNYOU, IDC_BUTTON_MORE, IDC_BUTTON_OA}) {
    const HWND button = GetDlgItem(strip.hwnd(), id);
    ASSERT_NE(nullptr, button) << id;
    // The button type is a number in the low style bits, not a flag, so it is masked out and
    // compared whole.
    EXPECT_EQ(BS_OWNERDRAW, GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) << id;
  }
  char caption[32] = {};
  GetWindowTextA(GetDlgItem(strip.hwnd(), IDC_BUTTON_OA), caption, sizeof caption);
  EXPECT_STREQ("星澜OA", caption);

  strip.Show(SW_SHOW);
  EXPECT_TRUE(strip.IsVisible());
  // SendMessage returns after the dialog has handled the command, so visibility can be checked at
  // once. Both IDCANCEL and IDOK must hide the window and keep it, as the second Show relies on
  // it.
  SendMessageA(strip.hwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(strip.IsVisible());
  strip.Show(SW_SHOW);
  SendMessageA(strip.hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(strip.IsVisible());

  // Kept because hwnd() is null after Destroy, and IsWindow needs the old handle.
  const HWND window = strip.hwnd();
  strip.Destroy();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(nullptr, strip.hwnd());
  // A second Destroy must do no harm, and a size asked for without a window must come back as
  // zero.
  strip.Destroy();
  EXPECT_EQ(0, strip.WindowSize().cx);
}

TEST_F(DialogLayer, PreTranslationServesOnlyTheLibrarysDialogs) {
  ui::CVeldraClientApp& app = ui::CVeldraClientApp::Get();
  Veldra::CLoginPassDlg strip;
  ASSERT_TRUE(strip.Create(host_.hwnd()));
  strip.Show(SW_SHOW);
  const HWND button = GetDlgItem(strip.hwnd(), IDC_BUTTON_OA);
  SetFocus(button);

  struct Case { const char* name; MSG msg; bool consumed; };
  const Case cases[] = {
      {"Tab on a strip button", Message(button, WM_KEYDOWN, VK_TAB), true},
      {"a key for the strip itself", Message(strip.hwnd(), WM_KEYDOWN, 'A'), true},
      {"a mouse move over a button", Message(button, WM_MOUSEMOVE), true},
      {"a paint is no input", Message(strip.hwnd(), WM_PAINT), false},
      {"a key for the host's own window", Message(host_.hwnd(), WM_KEYDOWN, VK_TAB), false},
      {"no window", Message(nullptr, WM_KEYDOWN, VK_TAB), false},
  };
  // Taken by value because PreTranslateMessage wants a pointer to a MSG it may change.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.consumed, app.PreTranslateMessage(&c.msg));
  }
  EXPECT_FALSE(app.PreTranslateMessage(nullptr));
  const HWND window = strip.hwnd();
  strip.Destroy();
  // The handle now belongs to no dialog, so a late message for it must go back to the host's loop.
  MSG after = Message(window, WM_KEYDOWN, VK_TAB);
  EXPECT_FALSE(app.PreTranslateMessage(&after));
}

TEST_F(DialogLayer, FlatButtonPaintsTheFrameOfItsState) {
  Veldra::CLoginPassDlg strip;
  ASSERT_TRUE(strip.Create(host_.hwnd()));
  // Topmost and shown, because GetPixel reads what is on the screen and a covering window would
  // spoil the colour.
  SetWindowPos(strip.hwnd(), HWND_TOPMOST, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  ui::CFlatButton& button = strip.oa_button();
  ASSERT_NE(nullptr, button.hwnd());
  RECT client;
  GetClientRect(button.hwnd(), &client);
  const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  // Each frame is exactly as wide as the client area, since Paint steps through the bitmap by that
  // width. The button deletes the bitmap from here on.
  button.SetBitmap(ThreeFrames(client.right, client.bottom, colours));

  struct Step { const char* name; UINT message; ui::CFlatButton::State state; };
  const Step steps[] = {
      {"mouse over: hover", WM_MOUSEMOVE, ui::CFlatButton::kHover},
      {"mouse away: normal", WM_MOUSELEAVE, ui::CFlatButton::kNormal},
      {"mouse over again", WM_MOUSEMOVE, ui::CFlatButton::kHover},
      {"left button down: pressed", WM_LBUTTONDOWN, ui::CFlatButton::kPressed},
      {"moving while pressed stays pressed", WM_MOUSEMOVE, ui::CFlatButton::kPressed},
      {"left button up: hover", WM_LBUTTONUP, ui::CFlatButton::kHover},
  };
  // The steps form one sequence, each starting from the state the previous one left, so their
  // order matters: the move after the press would otherwise give hover.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Sent directly, so no message loop runs between the steps and a leave message posted by the
    // mouse tracking cannot slip in.
    SendMessageA(button.hwnd(), step.message, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(step.state, button.state());
    // The state's value doubles as the frame number, and so as the index of the expected colour.
    EXPECT_EQ(colours[step.state], PixelOf(button.hwnd(), client.right / 2, client.bottom / 2));
  }
  // A standard button captures the mouse when pressed; this makes sure no capture is left behind.
  ReleaseCapture();
}

TEST(DropTarget, RefusesEveryDrop) {
  ui::CMyDropTarget target;
  void* object = nullptr;
  EXPECT_EQ(S_OK, target.QueryInterface(IID_IUnknown, &object));
  EXPECT_EQ(static_cast<IDropTarget*>(&target), object);
  EXPECT_EQ(S_OK, target.QueryInterface(IID_IDropTarget, &object));
  EXPECT_EQ(E_NOINTERFACE, target.QueryInterface(IID_IDataObject, &object));
  EXPECT_EQ(nullptr, object);
  // A constant 1 both ways shows that no count is kept, so Release cannot destroy this stack
  // object.
  EXPECT_EQ(1u, target.AddRef());
  EXPECT_EQ(1u, target.Release());
  // Each call starts with an effect other than none, so the check proves that the target wrote it.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(S_OK, target.DragEnter(nullptr, 0, POINTL{1, 1}, &effect));
  EXPECT_EQ(DWORD(DROPEFFECT_NONE), effect);
  effect = DROPEFFECT_LINK;
  EXPECT_EQ(S_OK, target.DragOver(0, POINTL{2, 2}, &effect));
  EXPECT_EQ(DWORD(DROPEFFECT_NONE), effect);
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(S_OK, target.Drop(nullptr, 0, POINTL{3, 3}, &effect));
  EXPECT_EQ(DWORD(DROPEFFECT_NONE), effect);
  EXPECT_EQ(S_OK, target.DragLeave());
}

}  // namespace
