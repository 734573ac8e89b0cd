// Resolving the service server's host.
#include "sdk/query/host_address_win.h"

#include <atomic>
#include <cstring>

namespace {

// Turns a host name into dotted IPv4 text through a replaceable lookup held in one atomic pointer;
// that pointer is never null, so a resolve can load and call it without a check.
std::atomic<HostLookup> g_lookup{&gethostbyname};

}  // namespace

void SetHostLookup(HostLookup lookup) { g_lookup.store(lookup != nullptr ? lookup : &gethostbyname); }

int32_t ResolveHostAddress(const char* host, char* out, size_t capacity) {
  if (host == nullptr || out == nullptr) return 1;
  const hostent* entry = g_lookup.load()(host);
  if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_length != sizeof(in_addr) ||
      entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr) {
    return 1;
  }
  in_addr address;
  std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
  const char* dotted = inet_ntoa(address);
  if (dotted == nullptr) return 1;
  const size_t length = std::strlen(dotted);
  if (length >= capacity) return 1;
  std::memcpy(out, dotted, length + 1);
  return 0;
}
