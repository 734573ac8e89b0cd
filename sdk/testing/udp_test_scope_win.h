// What every test of the service datagrams needs around it: WinSock started, and the datagram channel's
// trace file in a fresh folder instead of the built-in path. Both are undone when the scope ends, along with
// any receive clock a test installed.
#pragma once

#include <string>

#include "runtime/testing/winsock_session_win.h"
#include "testing/temp_dir.h"

namespace sdk_testing {

class UdpTestScope {
 public:
  UdpTestScope();
  ~UdpTestScope();
  UdpTestScope(const UdpTestScope&) = delete;
  UdpTestScope& operator=(const UdpTestScope&) = delete;

  bool winsock() const { return winsock_.started(); }  // false when WSAStartup failed
  const std::string& trace_path() const { return trace_path_; }
  const testing_support::TempDir& dir() const { return dir_; }  // holds the trace file "wqsdk.log"

 private:
  runtime_testing::WinsockSession winsock_;
  testing_support::TempDir dir_;
  std::string trace_path_;
};

}  // namespace sdk_testing
