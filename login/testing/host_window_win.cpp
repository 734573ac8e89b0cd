// The tests' host window and message pump.
#include "login/testing/host_window_win.h"

namespace login_testing {
namespace {

// Gives tests a visible window to act as host, a message pump and a list of the windows a given
// one owns. All of it is tied to the calling thread: the pump takes only that thread's messages,
// the search sees only its windows, and a window has to be destroyed where it was made. Construct,
// pump, search and destroy on one thread.
const char kClassName[] = "VeldraTestHostWindow";

void RegisterOnce() {
  // The static runs the registration once per process; a second RegisterClassA with this name
  // would fail.
  static const bool registered = [] {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    window_class.lpszClassName = kClassName;
    return RegisterClassA(&window_class) != 0;
  }();
  (void)registered;
}

struct OwnedSearch {
  HWND owner;
  bool visible_only;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectOwned(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<OwnedSearch*>(context);
  // Only the direct owner counts: a dialog owned by an owned dialog is not collected.
  if (GetWindow(window, GW_OWNER) == search->owner && (!search->visible_only || IsWindowVisible(window))) {
    search->found.push_back(window);
  }
  return TRUE;
}

std::vector<HWND> Owned(HWND owner, bool visible_only) {
  OwnedSearch search{owner, visible_only, {}};
  EnumThreadWindows(GetCurrentThreadId(), &CollectOwned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void DispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

HostWindow::HostWindow(int x, int y, int width, int height, DWORD style) {
  RegisterOnce();
  hwnd_ = CreateWindowExA(0, kClassName, "host", style | WS_VISIBLE, x, y, width, height, nullptr,
                          nullptr, GetModuleHandleA(nullptr), nullptr);
}

HostWindow::~HostWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

POINT HostWindow::ClientOrigin() const {
  POINT origin = {0, 0};
  ClientToScreen(hwnd_, &origin);
  return origin;
}

bool PumpUntil(const std::function<bool()>& done, uint32_t timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    DispatchPending();
    // Tested after dispatching and before the time limit, so a limit of 0 still gives the
    // condition one try.
    if (done()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start > timeout_ms) return false;
    // Wakes after 5 ms even without a message, since another thread may meet the condition without
    // posting one.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void PumpFor(uint32_t ms) {
  PumpUntil([] { return false; }, ms);
}

std::vector<HWND> OwnedWindows(HWND owner) { return Owned(owner, false); }

std::vector<HWND> VisibleOwnedWindows(HWND owner) { return Owned(owner, true); }

SIZE WindowSize(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace login_testing
