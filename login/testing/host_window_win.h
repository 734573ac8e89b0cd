// The game's side of the login client's tests: a main window for the dialogs to sit on, a bounded message pump,
// and the dialogs the module made over the window.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "common/windows_lean.h"

namespace login_testing {

// A visible top-level window (captioned unless another style is given); destroyed with the object.
// Threads: the creating thread.
class HostWindow {
 public:
  HostWindow(int x, int y, int width, int height, DWORD style = WS_OVERLAPPEDWINDOW);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The client area's origin in screen coordinates.
  POINT ClientOrigin() const;

 private:
  HWND hwnd_ = nullptr;
};

// Dispatches the thread's messages, waking at least every 5 ms, until `done` holds; false when `timeout_ms`
// passed first.
bool PumpUntil(const std::function<bool()>& done, uint32_t timeout_ms);
// Dispatches the thread's messages for `ms` (for showing that something does NOT happen while timers tick).
void PumpFor(uint32_t ms);

// This thread's top-level windows owned by `owner`, in the system's order.
std::vector<HWND> OwnedWindows(HWND owner);
std::vector<HWND> VisibleOwnedWindows(HWND owner);

// The size of a window's rectangle.
SIZE WindowSize(HWND window);

}  // namespace login_testing
