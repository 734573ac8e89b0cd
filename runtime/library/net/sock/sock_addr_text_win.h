// Socket addresses as text for the socket API's error records.
#pragma once

#include <cstdint>
#include <string>

#include "common/windows_lean.h"

namespace runtime_library {
namespace ns_net {
namespace ns_sock {

struct SockAddrText {
  std::string strHost;
  int32_t nPort = 0;
};

// This host's name resolved to its addresses in dotted-decimal form: the first one, or all of them joined
// by ",". "" when the name cannot be read or resolved. Needs Winsock started.
std::string SockGetLocalIP(bool firstOnly);

// The host and service of `address` (an IPv4 socket address) as getnameinfo gives them with `flags`:
// NI_NUMERICHOST | NI_NUMERICSERV gives the dotted-decimal address and the port number. Returns 1; 0 with
// an empty host and port 0 when the lookup fails. Without the numeric flags the lookup may ask the name
// service.
int32_t SockAddrToText(const sockaddr_in& address, SockAddrText* out, int32_t flags);

}  // namespace ns_sock
}  // namespace ns_net
}  // namespace runtime_library
