// The "ZRWQPANEL" window: its class, its creation and what it passes on to its parent.
#include "panel/skin_wnd_win.h"

namespace panel {

// Creates windows of one shared class and hands their commands, colour requests and Enter to the
// parent. The creation overloads end in the CreateEx that takes a position and size, which
// registers the class if needed, creates the window and then calls OnInit. Commands and Enter are
// posted, so the parent handles them later; colour requests are sent, because the answer is needed
// at once.
bool CSkinWnd::Create(DWORD style, const char* title, int x, int y, int width, int height, HWND parent) {
  return CreateEx(0, style, title, x, y, width, height, parent);
}

bool CSkinWnd::Create(DWORD style, const char* title, const RECT& rect, HWND parent) {
  return CreateEx(0, style, title, rect, parent);
}

bool CSkinWnd::CreateEx(DWORD ex_style, DWORD style, const char* title, const RECT& rect, HWND parent) {
  return CreateEx(ex_style, style, title, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                  parent);
}

bool CSkinWnd::CreateEx(DWORD ex_style, DWORD style, const char* title, int x, int y, int width, int height,
                        HWND parent) {
  const HINSTANCE host = GetModuleHandleA(nullptr);
  WNDCLASSA existing{};
  if (!GetClassInfoA(host, kPanelClass, &existing)) {
    // The class procedure is the system's own, so the class outlives this library safely.
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = host;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = null_brush_;
    wc.lpszClassName = kPanelClass;
    RegisterClassA(&wc);
  }
  if (!CWndBase::CreateEx(ex_style, style, kPanelClass, title, x, y, width, height, parent, 0)) return false;
  return OnInit() >= 0;
}

LRESULT CSkinWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The high word is the notification code, so this passes commands with code 0, such as a button
  // click. 0x11003 has code 1 and goes to the base.
  if (message == WM_COMMAND && wparam <= 0xFFFF) {
    PostMessageA(GetParentHwnd(), message, wparam, lparam);
    return 0;
  }
  return CWndBase::WindowProc(message, wparam, lparam);
}

LRESULT CSkinWnd::OnCtlColor(WPARAM wparam, LPARAM lparam, int kind) {
  // The kind is an offset in the run of colour messages: 3 gives WM_CTLCOLORBTN.
  return SendMessageA(GetParentHwnd(), WM_CTLCOLORMSGBOX + static_cast<UINT>(kind), wparam, lparam);
}

void CSkinWnd::OnChar(UINT character, UINT repeat, LPARAM lparam) {
  if (character == VK_RETURN) {
    PostMessageA(GetParentHwnd(), WM_CHAR, character, lparam);
    return;
  }
  CWndBase::OnChar(character, repeat, lparam);
}

}  // namespace panel
