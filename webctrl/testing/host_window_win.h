// A plain top-level window for a test to embed things in; destroyed with the scope unless the test destroyed
// it first (hwnd() is then null).
#pragma once

#include "common/windows_lean.h"

namespace browser_double {

class HostWindow {
 public:
  static constexpr DWORD kPopup = WS_POPUP | WS_CLIPCHILDREN;
  explicit HostWindow(int width = 640, int height = 480, DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN) {
    static const ATOM kClass = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &HostWindow::Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "BrowserDoubleHost";
      return RegisterClassA(&wc);
    }();
    (void)kClass;
    hwnd_ = CreateWindowExA(0, "BrowserDoubleHost", "host", style, 0, 0, width, height, nullptr, nullptr,
                            GetModuleHandleA(nullptr), this);
  }
  ~HostWindow() { Destroy(); }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // Shows the window without activating it. Under Xvfb without a window manager Wine waits 2 s when a shown
  // window with a caption, or one that was activated, is destroyed; a shown kPopup host costs nothing.
  void Show() { ShowWindow(hwnd_, SW_SHOWNOACTIVATE); }
  void Destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
    } else if (message == WM_NCDESTROY) {
      if (auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA))) self->hwnd_ = nullptr;
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }
  HWND hwnd_ = nullptr;
};

}  // namespace browser_double
