// Test helper: keeps Winsock started while it lives (start-ups nest, so any number may live at once).
#pragma once

#include "common/windows_lean.h"

namespace runtime_testing {

class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockSession() {
    if (started_) WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace runtime_testing
