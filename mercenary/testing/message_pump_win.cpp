// The tests' message-only window and message pump.
#include "mercenary/testing/message_pump_win.h"

namespace mer_testing {
namespace {

const char kClassName[] = "MerTestingMessageWindow";

// The static initialiser runs once per process, so later windows reuse the class. Its result is
// dropped: a failed registration shows up as a null handle() instead.
void RegisterOnce() {
  static const bool registered = [] {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = kClassName;
    return RegisterClassA(&window_class) != 0;
  }();
  (void)registered;
}

}  // namespace

MessageWindow::MessageWindow(UINT message, std::function<void(uint32_t, uint32_t)> on_message)
    : message_(message), on_message_(std::move(on_message)) {
  RegisterOnce();
  window_ = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!window_) return;
  // The object pointer goes in before the procedure is swapped, so Procedure finds its object;
  // messages sent during creation went to DefWindowProcA.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
}

MessageWindow::~MessageWindow() {
  // Messages sent during destruction still reach Procedure, while the members are alive.
  if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK MessageWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self && message == self->message_ && self->on_message_) {
    self->on_message_(static_cast<uint32_t>(wparam), static_cast<uint32_t>(lparam));
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

bool PumpUntil(const std::function<bool()>& done, uint32_t timeout_ms, const std::function<void()>& each_pass) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    if (GetTickCount() - start > timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // Runs after the queue is drained, even when no message came, and before `done` is asked
    // again.
    if (each_pass) each_pass();
  }
  return true;
}

}  // namespace mer_testing
