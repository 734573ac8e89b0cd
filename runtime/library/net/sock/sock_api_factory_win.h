// The socket-API factory: the two Winsock variants by their identifiers "SOCK_API_WIN_1" (classic calls)
// and "SOCK_API_WIN_2" (WSA calls).
#pragma once

#include "runtime/core/design_patten/creator/object_factory_win.h"
#include "runtime/library/net/sock/isock_api_win.h"

namespace runtime_library {
namespace ns_net {
namespace ns_sock {
namespace socket_version {

// Products are new objects on the heap, owned by the caller and deleted through their destructor.
typedef runtime_core::design_patten::creator::CObjectFactory<CSockAPIFake> CSockAPIFactory;

extern const char kSockApiWin1[];  // "SOCK_API_WIN_1"
extern const char kSockApiWin2[];  // "SOCK_API_WIN_2"

// Enters both variants into the process-wide factory (the SDK library does it once when it loads). True
// when each identifier was new; an identifier already present keeps its first creator.
bool RegisterSockAPIs();

}  // namespace socket_version
}  // namespace ns_sock
}  // namespace ns_net
}  // namespace runtime_library
