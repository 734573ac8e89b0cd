// The creators of the two socket-API variants and their registration.
#include "runtime/library/net/sock/sock_api_factory_win.h"

#include <string>

#include "runtime/library/net/sock/sock_api_win.h"

namespace runtime_library {
namespace ns_net {
namespace ns_sock {
namespace socket_version {
namespace {

CSockAPIFake* NewSockAPIWin1() { return new CSockAPIWin1(); }
CSockAPIFake* NewSockAPIWin2() { return new CSockAPIWin2(); }

}  // namespace

const char kSockApiWin1[] = "SOCK_API_WIN_1";
const char kSockApiWin2[] = "SOCK_API_WIN_2";

bool RegisterSockAPIs() {
  CSockAPIFactory* factory = CSockAPIFactory::Instance();
  const bool first = factory->Register(kSockApiWin1, &NewSockAPIWin1);
  const bool second = factory->Register(kSockApiWin2, &NewSockAPIWin2);
  return first && second;
}

}  // namespace socket_version
}  // namespace ns_sock
}  // namespace ns_net
}  // namespace runtime_library
