// Window-message helpers for the plug-in's tests and test host: a message-only window that hands one
// message number to a callback (the socket notifications), and a bounded pump of the thread's messages.
#pragma once

#include <cstdint>
#include <functional>

#include "common/windows_lean.h"

namespace mer_testing {

// A message-only window; `message` arriving with (wparam, lparam) goes to `on_message`.
class MessageWindow {
 public:
  MessageWindow(UINT message, std::function<void(uint32_t wparam, uint32_t lparam)> on_message);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  UINT message_;
  std::function<void(uint32_t, uint32_t)> on_message_;
};

// Dispatches the thread's messages (waking at least every 10 ms, calling `each_pass` after every pass)
// until `done` holds; false when `timeout_ms` passed first.
bool PumpUntil(const std::function<bool()>& done, uint32_t timeout_ms,
               const std::function<void()>& each_pass = nullptr);

}  // namespace mer_testing
