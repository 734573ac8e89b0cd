// The two socket-API variants over Windows Sockets: the classic calls (version 0x11) and the WSA calls
// (version 0x22).
#pragma once

#include <cstdint>

#include "runtime/library/net/sock/isock_api_win.h"

namespace runtime_library {
namespace ns_net {
namespace ns_sock {
namespace socket_version {

// Transfer forms (both variants): result 0 with the byte count on success; 1 (try again) for would-block
// or I/O pending; the error code otherwise, with the disconnected flag set for reset, aborted, network
// reset and "not a socket"; a receive of 0 bytes is the peer closing (result 0, flag set).
// Accept (both): the accepted socket, or INVALID_SOCKET; a failure other than would-block writes the error
// record "return{code} == accept(Svr{this host},Client{peer})". The socket error is left as the call set it.

class CSockAPIWin1 : public CSockAPIFake {
 public:
  CSockAPIWin1() : CSockAPIFake(0x11) {}

  uint32_t GetVersion() override { return m_nVersion = 0x11; }
  SOCKET Socket(SockSocketParam& param) override;
  SOCKET Accept(SockAcceptParam& param) override;
  // 0 when connected, otherwise the error code (10035 for a non-blocking connect under way).
  int32_t Connect(SockConnectParam& param) override;
  int32_t Send(SockTransferParam& param) override;
  int32_t SendTo(SockTransferParam& param) override;
  int32_t Recv(SockTransferParam& param) override;
  int32_t RecvFrom(SockTransferParam& param) override;
};

class CSockAPIWin2 : public CSockAPIFake {
 public:
  CSockAPIWin2() : CSockAPIFake(0x22) {}

  uint32_t GetVersion() override { return m_nVersion = 0x22; }
  SOCKET Socket(SockSocketParam& param) override;
  SOCKET Accept(SockAcceptParam& param) override;
  // 0 when connected at once. A non-blocking connect under way is waited for up to the record's seconds:
  // 1 connected, 0 time-out, -1 the wait failed. A refused or failed connect (at once or during the wait)
  // writes the error record "return{code} == connect(Client{this host},Svr{peer})" and returns its code.
  int32_t Connect(SockConnectParam& param) override;
  int32_t Send(SockTransferParam& param) override;
  int32_t SendTo(SockTransferParam& param) override;
  int32_t Recv(SockTransferParam& param) override;
  int32_t RecvFrom(SockTransferParam& param) override;
};

}  // namespace socket_version
}  // namespace ns_sock
}  // namespace ns_net
}  // namespace runtime_library
