// The scope of one datagram test.
#include "sdk/testing/udp_test_scope_win.h"

#include "common/windows_lean.h"
#include "sdk/udp/udp_server_win.h"
#include "sdk/udp/udp_trace_win.h"

namespace sdk_testing {

UdpTestScope::UdpTestScope() : trace_path_((dir_.path() / "wqsdk.log").string()) {
  WSADATA data;
  winsock_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  SetUdpTraceFile(trace_path_.c_str());
}

UdpTestScope::~UdpTestScope() {
  SetUdpTraceFile(nullptr);
  SetUdpTickSource(nullptr);
  if (winsock_) WSACleanup();
}

}  // namespace sdk_testing
