// This host's addresses and an address's host and port as text.
#include "runtime/library/net/sock/sock_addr_text_win.h"

#include <cstdlib>

#include <ws2tcpip.h>

namespace runtime_library {
namespace ns_net {
namespace ns_sock {

// Asks the system's resolver and turns its answers into plain text, for this host's own name or
// for a given socket address. Failures show only in the returned value and the emptied output;
// nothing is logged or thrown for them here.
std::string SockGetLocalIP(bool firstOnly) {
  char name[260] = {};
  // The array is zeroed and its last byte withheld, so the name stays terminated at any length.
  if (gethostname(name, sizeof(name) - 1) != 0) return std::string();
  const hostent* host = gethostbyname(name);
  if (host == nullptr || host->h_addrtype != AF_INET || host->h_addr_list == nullptr) return std::string();
  std::string text;
  for (int i = 0; host->h_addr_list[i] != nullptr; ++i) {
    in_addr address;
    memcpy(&address, host->h_addr_list[i], sizeof(address));
    // inet_ntoa returns a buffer that its next call reuses, so the text is copied before the loop
    // goes on.
    const char* dotted = inet_ntoa(address);
    if (dotted == nullptr) continue;
    if (!text.empty()) text += ",";
    text += dotted;
    if (firstOnly) break;
  }
  return text;
}

int32_t SockAddrToText(const sockaddr_in& address, SockAddrText* out, int32_t flags) {
  if (out == nullptr) return 0;
  out->strHost.clear();
  out->nPort = 0;
  char host[100] = {};
  char service[50] = {};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof(address), host, sizeof(host), service,
                  sizeof(service), flags) != 0) {
    return 0;
  }
  out->strHost = host;
  // The port comes out only from a numeric service text, "8080" giving 8080, which is why callers
  // who want it pass NI_NUMERICSERV.
  out->nPort = static_cast<int32_t>(std::atoi(service));
  return 1;
}

}  // namespace ns_sock
}  // namespace ns_net
}  // namespace runtime_library
