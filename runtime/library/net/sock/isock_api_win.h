// The swappable socket layer: one interface whose every operation takes one parameter record and returns a
// status, so a caller switches between the classic and the WSA calls by factory identifier. This header
// holds the records, the interface and its do-nothing base; the two Winsock variants are in sock_api_win.h.
#pragma once

#include <cstdint>

#include "common/windows_lean.h"

namespace runtime_library {
namespace ns_net {
namespace ns_sock {
namespace socket_version {

// Socket(): the last three fields are used by the WSA form only.
struct SockSocketParam {
  int32_t nAddressFamily;
  int32_t nType;
  int32_t nProtocol;
  LPWSAPROTOCOL_INFOA pProtocolInfo;
  GROUP nGroup;
  DWORD dwFlags;
};

// Accept(): the condition function and its data are for the WSA form only. The peer buffer and its length
// may be null.
struct SockAcceptParam {
  SOCKET hListen;
  sockaddr* pPeerAddress;
  int* pPeerAddressLength;
  LPCONDITIONPROC pfnCondition;
  DWORD_PTR dwCallbackData;
};

// Connect(): the classic form uses the first three fields; the time-out (seconds) bounds the WSA form's
// wait for a non-blocking connect.
struct SockConnectParam {
  SOCKET hSocket;
  const sockaddr* pPeerAddress;
  int32_t nPeerAddressLength;
  LPWSABUF pCallerData;
  LPWSABUF pCalleeData;
  LPQOS pSocketQos;
  LPQOS pGroupQos;
  int32_t nTimeoutSeconds;
};

// Every send and receive form. The WSA forms build exactly one buffer descriptor from buffer and length
// (the count must be 1); the receive WSA forms pass the flags in and out. The peer address is the target
// of SendTo and filled by RecvFrom (its length in and out: set it to 16 before receiving).
struct SockTransferParam {
  SOCKET hSocket;
  char* pBuffer;
  int32_t nLength;
  uint32_t nBufferCount;
  DWORD dwFlags;
  LPWSAOVERLAPPED pOverlapped;
  LPWSAOVERLAPPED_COMPLETION_ROUTINE pfnCompletion;
  uint32_t nBytesTransferred;  // out
  int32_t nErrorCode;          // out
  int32_t nDisconnected;       // out: set to 1 when the connection is gone, never cleared here
  sockaddr_in addrPeer;
  int32_t nPeerAddressLength;
};

// Slot order is declaration order; the destructor is the last declared (it takes g++'s two slots at the
// end, so slots 0 to 9 keep their places). Objects hold no lock: one object serves several threads as long
// as each uses its own records. No operation lets an exception out.
struct ISockAPI {
  virtual uint32_t GetVersion() = 0;                            // slot 0
  virtual SOCKET Socket(SockSocketParam& param) = 0;            // slot 1
  virtual SOCKET Accept(SockAcceptParam& param) = 0;            // slot 2
  virtual int32_t Connect(SockConnectParam& param) = 0;         // slot 3
  virtual int32_t Send(SockTransferParam& param) = 0;           // slot 4
  virtual int32_t SendTo(SockTransferParam& param) = 0;         // slot 5
  virtual int32_t Recv(SockTransferParam& param) = 0;           // slot 6
  virtual int32_t RecvFrom(SockTransferParam& param) = 0;       // slot 7
  virtual int32_t SendEx(SockTransferParam& param) = 0;         // slot 8
  virtual int32_t RecvEx(SockTransferParam& param) = 0;         // slot 9
  virtual ~ISockAPI() {}                                        // slot 10
};

// The do-nothing base, and the product type of the socket-API factory. Send and receive report 0 bytes;
// SendEx and RecvEx pick the connected form when the connected flag is set, else the address form (no
// operation of the family sets the flag, so they take the address forms).
class CSockAPIFake : public ISockAPI {
 public:
  CSockAPIFake() : m_nVersion(0) {}

  uint32_t GetVersion() override { return m_nVersion = 0; }
  SOCKET Socket(SockSocketParam&) override { return INVALID_SOCKET; }
  SOCKET Accept(SockAcceptParam&) override { return INVALID_SOCKET; }
  int32_t Connect(SockConnectParam&) override { return 0; }
  int32_t Send(SockTransferParam&) override { return 0; }
  int32_t SendTo(SockTransferParam&) override { return 0; }
  int32_t Recv(SockTransferParam&) override { return 0; }
  int32_t RecvFrom(SockTransferParam&) override { return 0; }
  int32_t SendEx(SockTransferParam& param) override { return m_nConnected ? Send(param) : SendTo(param); }
  int32_t RecvEx(SockTransferParam& param) override { return m_nConnected ? Recv(param) : RecvFrom(param); }

  uint32_t Version() const { return m_nVersion; }
  int32_t Connected() const { return m_nConnected; }

 protected:
  explicit CSockAPIFake(uint32_t version) : m_nVersion(version) {}

  uint32_t m_nVersion;
  int32_t m_nConnected = 0;
};

}  // namespace socket_version
}  // namespace ns_sock
}  // namespace ns_net
}  // namespace runtime_library
