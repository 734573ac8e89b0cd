// The scope of one datagram test.
#include "sdk/testing/udp_test_scope_win.h"

#include "sdk/udp/udp_server_win.h"
#include "sdk/udp/udp_trace_win.h"

namespace sdk_testing {

UdpTestScope::UdpTestScope() : trace_path_((dir_.path() / "wqsdk.log").string()) {
  SetUdpTraceFile(trace_path_.c_str());
}

UdpTestScope::~UdpTestScope() {
  SetUdpTraceFile(nullptr);
  SetUdpTickSource(nullptr);
}

}  // namespace sdk_testing
