// The classic and the WSA socket-API variants.
#include "runtime/library/net/sock/sock_api_win.h"

#include <cstring>
#include <string>

#include <ws2tcpip.h>

#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/exception/exception.h"
#include "runtime/library/net/sock/sock_addr_text_win.h"
#include "runtime/library/net/sock/sock_transfer_result.h"
#include "runtime/library/string/sformat.h"

namespace runtime_library {
namespace ns_net {
namespace ns_sock {
namespace socket_version {
namespace {

using runtime_library::ns_string::SFormat;

// Carries out socket creation, accept, connect, send and receive on caller-filled parameter
// records, once with the classic Winsock calls and once with their WSA counterparts. Each transfer
// method makes its system call and hands the count, or a negative value for failure, to
// FinishTransfer, which maps it and writes the outcome into the record. Both Accept methods end in
// FinishAccept; the WSA Connect also waits out a connect under way through WaitForConnect. The
// thread's last socket error links these steps, so it is read right after a failed call and put
// back after work that could change it.
const char kAccept1[] = "runtime_library::ns_net::ns_sock::socket_version::CSockAPIWin1::Accept";
const char kAccept2[] = "runtime_library::ns_net::ns_sock::socket_version::CSockAPIWin2::Accept";
const char kConnect2[] = "runtime_library::ns_net::ns_sock::socket_version::CSockAPIWin2::Connect";

// The record's peer address length as passed to the system: never more than the record's 16-byte address,
// so a receive cannot write past it and a send cannot read past it.
int PeerLength(const SockTransferParam& param) {
  // The size is cast so that a signed length is not compared as unsigned; a length of 28 comes
  // back as 16, one of 16 or less as it is.
  const int32_t whole = static_cast<int32_t>(sizeof(param.addrPeer));
  return param.nPeerAddressLength < whole ? param.nPeerAddressLength : whole;
}

// Stores the mapped outcome of a call that reported `reported` bytes (negative: it failed).
int32_t FinishTransfer(SockTransferParam& param, int64_t reported, bool receive) {
  // The last error is fetched only when the count is outside 1 to nLength, so nothing that could
  // change it may run between the system call and this line.
  const bool success = reported > 0 && reported <= param.nLength;
  const TransferOutcome outcome = MapTransfer(reported, param.nLength, success ? 0 : WSAGetLastError(), receive);
  param.nBytesTransferred = outcome.bytes;
  param.nErrorCode = outcome.error;
  // Set but not cleared here: a later successful transfer leaves an earlier 1 in place.
  if (outcome.gone) param.nDisconnected = 1;
  return outcome.result;
}

// The numeric host of an IPv4 address that lies whole in `length` bytes at `address`; "" otherwise.
std::string NumericHost(const sockaddr* address, int length) {
  if (address == nullptr || length < static_cast<int>(sizeof(sockaddr_in))) return std::string();
  sockaddr_in peer;
  std::memcpy(&peer, address, sizeof(peer));
  SockAddrText text;
  SockAddrToText(peer, &text, NI_NUMERICHOST | NI_NUMERICSERV);
  return text.strHost;
}

// What both Accept forms do after the call: a failure other than would-block becomes the error record.
// The socket error stays the call's.
SOCKET FinishAccept(SOCKET accepted, const SockAcceptParam& param, const char* function) {
  if (accepted != INVALID_SOCKET) return accepted;
  const int error = WSAGetLastError();
  if (error == kSockWouldBlock) return INVALID_SOCKET;
  try {
    const int peer_length = param.pPeerAddressLength != nullptr ? *param.pPeerAddressLength : 0;
    const std::string reason = SFormat("return{%d} == accept(Svr{%s},Client{%s})", error,
                                       SockGetLocalIP(true).c_str(),
                                       NumericHost(param.pPeerAddress, peer_length).c_str());
    // Building the text makes further calls that may change the thread's error, so the code is put
    // back before the throw and again after the catch.
    WSASetLastError(error);
    RUNTIME_THROW(ExceptionError, reason, function);
  }
  RUNTIME_CATCH_SOCKET(function)
  WSASetLastError(error);
  return INVALID_SOCKET;
}

// The buffer points at the record's own memory, which must stay valid until an overlapped call
// completes. A negative length becomes 0, because -1 as u_long would be 4294967295.
WSABUF OneBuffer(const SockTransferParam& param) {
  WSABUF buffer;
  buffer.len = param.nLength > 0 ? static_cast<u_long>(param.nLength) : 0;
  buffer.buf = param.pBuffer;
  return buffer;
}

// The wait for a non-blocking connect under way: 1 connected, 0 time-out, -1 the wait failed; `*error`
// gets the connect's own error when it failed (refused, unreachable), and the result is then -2. The except
// set is watched too: a refused connect never becomes writable here, and a socket that did fail may test
// writable, so its pending error decides.
constexpr int kConnectFailed = -2;
int WaitForConnect(SOCKET socket, int32_t seconds, int* error) {
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(socket, &writable);
  FD_SET(socket, &failed);
  timeval limit;
  limit.tv_sec = seconds;
  limit.tv_usec = 0;
  // Winsock ignores the first argument. A limit of 0 seconds makes this a poll that returns at
  // once.
  const int ready = select(0, nullptr, &writable, &failed, &limit);
  if (ready <= 0) return ready < 0 ? -1 : 0;
  int pending = 0;
  int length = sizeof(pending);
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &length) != 0) {
    *error = WSAGetLastError();
    return kConnectFailed;
  }
  // select has cut both sets down to the ready sockets. With pending 10061 the result is -2 and
  // *error is 10061; with pending 0 and only the except set hit, 10061 is filled in.
  if (pending == 0 && FD_ISSET(socket, &writable)) return 1;
  *error = pending != 0 ? pending : WSAECONNREFUSED;
  return kConnectFailed;
}

}  // namespace

SOCKET CSockAPIWin1::Socket(SockSocketParam& param) {
  return socket(param.nAddressFamily, param.nType, param.nProtocol);
}

SOCKET CSockAPIWin1::Accept(SockAcceptParam& param) {
  return FinishAccept(accept(param.hListen, param.pPeerAddress, param.pPeerAddressLength), param, kAccept1);
}

int32_t CSockAPIWin1::Connect(SockConnectParam& param) {
  if (connect(param.hSocket, param.pPeerAddress, param.nPeerAddressLength) == 0) return 0;
  return WSAGetLastError();
}

// A partial send counts as success: 300 of 1000 bytes give result 0 and nBytesTransferred 300, and
// the caller has to send the rest.
int32_t CSockAPIWin1::Send(SockTransferParam& param) {
  param.nBytesTransferred = 0;
  return FinishTransfer(param, send(param.hSocket, param.pBuffer, param.nLength, static_cast<int>(param.dwFlags)),
                        false);
}

int32_t CSockAPIWin1::SendTo(SockTransferParam& param) {
  param.nBytesTransferred = 0;
  const int sent = sendto(param.hSocket, param.pBuffer, param.nLength, static_cast<int>(param.dwFlags),
                          reinterpret_cast<const sockaddr*>(&param.addrPeer), PeerLength(param));
  return FinishTransfer(param, sent, false);
}

int32_t CSockAPIWin1::Recv(SockTransferParam& param) {
  param.nBytesTransferred = 0;
  return FinishTransfer(param, recv(param.hSocket, param.pBuffer, param.nLength, static_cast<int>(param.dwFlags)),
                        true);
}

int32_t CSockAPIWin1::RecvFrom(SockTransferParam& param) {
  param.nBytesTransferred = 0;
  // recvfrom reads this as the room for the address and overwrites it with the address's size, so
  // the record's length must be set before the call and may differ after it.
  int length = PeerLength(param);
  const int got = recvfrom(param.hSocket, param.pBuffer, param.nLength, static_cast<int>(param.dwFlags),
                           reinterpret_cast<sockaddr*>(&param.addrPeer), &length);
  param.nPeerAddressLength = length;
  return FinishTransfer(param, got, true);
}

// socket() makes sockets overlapped by itself; here dwFlags must hold WSA_FLAG_OVERLAPPED for
// that.
SOCKET CSockAPIWin2::Socket(SockSocketParam& param) {
  return WSASocketA(param.nAddressFamily, param.nType, param.nProtocol, param.pProtocolInfo, param.nGroup,
                    param.dwFlags);
}

SOCKET CSockAPIWin2::Accept(SockAcceptParam& param) {
  const SOCKET accepted = WSAAccept(param.hListen, param.pPeerAddress, param.pPeerAddressLength,
                                    param.pfnCondition, param.dwCallbackData);
  return FinishAccept(accepted, param, kAccept2);
}

int32_t CSockAPIWin2::Connect(SockConnectParam& param) {
  int error = 0;
  try {
    if (WSAConnect(param.hSocket, param.pPeerAddress, param.nPeerAddressLength, param.pCallerData,
                   param.pCalleeData, param.pSocketQos, param.pGroupQos) == 0) {
      return 0;
    }
    error = WSAGetLastError();
    if (error == kSockWouldBlock) {
      const int waited = WaitForConnect(param.hSocket, param.nTimeoutSeconds, &error);
      // 1, 0 and -1 go straight back without a record. On -2 error has changed from 10035 to the
      // connect's own code, such as 10061, which the text and the return value then carry.
      if (waited != kConnectFailed) return waited;
    }
    const std::string reason = SFormat("return{%d} == connect(Client{%s},Svr{%s})", error,
                                       SockGetLocalIP(true).c_str(),
                                       NumericHost(param.pPeerAddress, param.nPeerAddressLength).c_str());
    WSASetLastError(error);
    RUNTIME_THROW(ExceptionError, reason, kConnect2);
  }
  RUNTIME_CATCH_SOCKET(kConnect2)
  WSASetLastError(error);
  return error;
}

int32_t CSockAPIWin2::Send(SockTransferParam& param) {
  param.nBytesTransferred = 0;
  WSABUF buffer = OneBuffer(param);
  DWORD sent = 0;
  // An overlapped call still under way returns non-zero with the last error 997, so it goes in as
  // -1 and comes out as result 1 with 0 bytes.
  const int rc = WSASend(param.hSocket, &buffer, 1, &sent, param.dwFlags, param.pOverlapped, param.pfnCompletion);
  return FinishTransfer(param, rc == 0 ? static_cast<int64_t>(sent) : -1, false);
}

int32_t CSockAPIWin2::SendTo(SockTransferParam& param) {
  param.nBytesTransferred = 0;
  WSABUF buffer = OneBuffer(param);
  DWORD sent = 0;
  const int rc = WSASendTo(param.hSocket, &buffer, 1, &sent, param.dwFlags,
                           reinterpret_cast<const sockaddr*>(&param.addrPeer), PeerLength(param), param.pOverlapped,
                           param.pfnCompletion);
  return FinishTransfer(param, rc == 0 ? static_cast<int64_t>(sent) : -1, false);
}

int32_t CSockAPIWin2::Recv(SockTransferParam& param) {
  param.nBytesTransferred = 0;
  WSABUF buffer = OneBuffer(param);
  DWORD got = 0;
  // WSARecv writes flags back through its pointer, so it gets a copy and the record takes the
  // result; a caller reusing the record has to set dwFlags anew to get the flags it first asked
  // for.
  DWORD flags = param.dwFlags;
  const int rc = WSARecv(param.hSocket, &buffer, 1, &got, &flags, param.pOverlapped, param.pfnCompletion);
  param.dwFlags = flags;
  return FinishTransfer(param, rc == 0 ? static_cast<int64_t>(got) : -1, true);
}

int32_t CSockAPIWin2::RecvFrom(SockTransferParam& param) {
  param.nBytesTransferred = 0;
  WSABUF buffer = OneBuffer(param);
  DWORD got = 0;
  DWORD flags = param.dwFlags;
  int length = PeerLength(param);
  const int rc = WSARecvFrom(param.hSocket, &buffer, 1, &got, &flags, reinterpret_cast<sockaddr*>(&param.addrPeer),
                             &length, param.pOverlapped, param.pfnCompletion);
  param.dwFlags = flags;
  param.nPeerAddressLength = length;
  // The DWORD count is widened to 64 bits, so a large one cannot turn negative and pass for a
  // failure.
  return FinishTransfer(param, rc == 0 ? static_cast<int64_t>(got) : -1, true);
}

}  // namespace socket_version
}  // namespace ns_sock
}  // namespace ns_net
}  // namespace runtime_library
