// How a send or receive call's outcome becomes the socket API's result: success, try again, the peer gone,
// or an error code. Only computes; the error codes are Winsock's numbers.
#pragma once

#include <cstdint>

namespace runtime_library {
namespace ns_net {
namespace ns_sock {
namespace socket_version {

// Winsock error codes the mapping knows.
enum : int32_t {
  kSockIoPending = 997,          // WSA_IO_PENDING
  kSockNotSocket = 10038,        // WSAENOTSOCK
  kSockWouldBlock = 10035,       // WSAEWOULDBLOCK
  kSockNetReset = 10052,         // WSAENETRESET
  kSockConnAborted = 10053,      // WSAECONNABORTED
  kSockConnReset = 10054,        // WSAECONNRESET
};

// Result 1: try again.
constexpr int32_t kSockTryAgain = 1;

struct TransferOutcome {
  int32_t result;        // 0 success (or, receiving, the peer closed), 1 try again, otherwise the error code
  uint32_t bytes;        // bytes transferred: the reported count on success, else 0
  int32_t error;         // 0 on success, else the error read after the call
  bool gone;             // the connection is gone: the record's disconnected flag becomes 1 (else it stays)
};

// `reported` is the byte count the call gave (negative for its failure value), `length` the buffer's
// length, `error` the socket error read right after a call that did not succeed. Success is
// 0 < reported <= length. Would-block and I/O pending try again; reset, aborted, network reset and "not a
// socket" mark the connection gone and return their code; a receive that read 0 bytes with no error is the
// peer closing (gone, result 0). Anything else returns its code.
TransferOutcome MapTransfer(int64_t reported, int32_t length, int32_t error, bool receive);

}  // namespace socket_version
}  // namespace ns_sock
}  // namespace ns_net
}  // namespace runtime_library
