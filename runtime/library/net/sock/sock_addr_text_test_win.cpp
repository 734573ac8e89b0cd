// Addresses as text: the numeric form, a failed lookup, and this host's addresses.
#include "runtime/library/net/sock/sock_addr_text_win.h"

#include <gtest/gtest.h>

#include <string>

#include <ws2tcpip.h>

#include "runtime/testing/loopback_sockets_win.h"
#include "runtime/testing/winsock_session_win.h"

namespace {

using runtime_library::ns_net::ns_sock::SockAddrText;
using runtime_library::ns_net::ns_sock::SockAddrToText;
using runtime_library::ns_net::ns_sock::SockGetLocalIP;

// Checks the text of fixed loopback addresses against a table, then the text of this host's own
// addresses. Those are not known beforehand, so the second test compares the two forms of the
// lookup with each other and parses each address again. Both tests keep a Winsock session open
// throughout, because the lookups need one.
TEST(SockAddrToText, GivesTheNumericHostAndPortOrReportsTheFailure) {
  runtime_testing::WinsockSession winsock;
  sockaddr_in other = runtime_testing::LoopbackAddress(65535);
  other.sin_addr.s_addr = htonl(0x7F010203);
  sockaddr_in no_family = runtime_testing::LoopbackAddress(80);
  no_family.sin_family = 0;
  struct Case {
    const char* name;
    sockaddr_in address;
    int32_t result;
    const char* host;
    int32_t port;
  };
  const Case cases[] = {
      {"loopback", runtime_testing::LoopbackAddress(8080), 1, "127.0.0.1", 8080},
      {"another loopback address, highest port", other, 1, "127.1.2.3", 65535},
      {"port 0", runtime_testing::LoopbackAddress(0), 1, "127.0.0.1", 0},
      {"no address family: the lookup fails", no_family, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SockAddrText text;
    // Preset values prove that a failed lookup empties the record; without them, a call that left
    // it untouched would pass too.
    text.strHost = "stale";
    text.nPort = 7;
    EXPECT_EQ(c.result, SockAddrToText(c.address, &text, NI_NUMERICHOST | NI_NUMERICSERV));
    EXPECT_EQ(c.host, text.strHost);
    EXPECT_EQ(c.port, text.nPort);
  }
  EXPECT_EQ(0, SockAddrToText(runtime_testing::LoopbackAddress(1), nullptr, NI_NUMERICHOST));
}

TEST(SockGetLocalIP, GivesThisHostsAddressesFirstOrAll) {
  runtime_testing::WinsockSession winsock;
  const std::string first = SockGetLocalIP(true);
  const std::string all = SockGetLocalIP(false);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(std::string::npos, first.find(','));
  EXPECT_NE(INADDR_NONE, inet_addr(first.c_str())) << first;
  // Both calls walk the host's address list from its start, so the joined text has to begin with
  // the single address.
  EXPECT_EQ(0u, all.find(first)) << all;
  size_t start = 0;
  for (;;) {
    const size_t comma = all.find(',', start);
    const std::string one = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    EXPECT_NE(INADDR_NONE, inet_addr(one.c_str())) << all;
    // The last address has no comma after it, so the loop ends only once that address has been
    // checked as well.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

}  // namespace
