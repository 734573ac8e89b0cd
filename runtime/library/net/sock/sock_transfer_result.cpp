// The transfer forms' result mapping.
#include "runtime/library/net/sock/sock_transfer_result.h"

namespace runtime_library {
namespace ns_net {
namespace ns_sock {
namespace socket_version {

// Turns one call's byte count and error into a result by starting from "failed with this error,
// connection kept" and letting the switch change only what differs.
TransferOutcome MapTransfer(int64_t reported, int32_t length, int32_t error, bool receive) {
  if (reported > 0 && reported <= length) return TransferOutcome{0, static_cast<uint32_t>(reported), 0, false};
  TransferOutcome out{error, 0, error, false};
  switch (error) {
    case kSockWouldBlock:
    case kSockIoPending:
      out.result = kSockTryAgain;
      break;
    case kSockConnReset:
    case kSockConnAborted:
    case kSockNetReset:
    case kSockNotSocket:
      out.gone = true;
      break;
    // No error and no success: a send of 0 bytes keeps result 0 with the flag off.
    case 0:
      if (receive) out.gone = true;
      break;
    default:
      break;
  }
  return out;
}

}  // namespace socket_version
}  // namespace ns_sock
}  // namespace ns_net
}  // namespace runtime_library
