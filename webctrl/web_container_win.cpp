// The container window class and its one window procedure.
#include "webctrl/web_container_win.h"

namespace webctrl {
namespace {

bool g_registered_here = false;

// The object arrives with WM_NCCREATE, the first message a child window gets that carries the creation
// parameters, and is kept in the window's user data until WM_NCDESTROY.
LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* handler = reinterpret_cast<ContainerMessageHandler*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  if (handler && handler->ProcessWindowMessage(window, message, wparam, lparam)) return 0;
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

void RegisterContainerClass() {
  const HINSTANCE host = GetModuleHandleA(nullptr);
  WNDCLASSA existing{};
  if (GetClassInfoA(host, kContainerClass, &existing)) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &ContainerProc;
  wc.hInstance = host;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = kContainerClass;
  g_registered_here = RegisterClassA(&wc) != 0;
}

void UnregisterContainerClass() {
  if (!g_registered_here) return;
  // Fails while a window of the class still exists (a host that freed the library without destroying its
  // controls); nothing better can be done for it then.
  if (UnregisterClassA(kContainerClass, GetModuleHandleA(nullptr))) g_registered_here = false;
}

HWND CreateContainerWindow(ContainerMessageHandler* handler, HWND parent, int x, int y, int width, int height) {
  return CreateWindowExA(0, kContainerClass, kContainerClass, WS_CHILD, x, y, width, height, parent, nullptr,
                         GetModuleHandleA(nullptr), handler);
}

}  // namespace webctrl
