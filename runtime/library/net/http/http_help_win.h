// The HTTP client over WinInet: one plain GET of a URL, its reply body returned as text and its reply
// headers kept for lookup. CHttpHelp is the class callers build, usually on the stack for one visit.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/library/net/http/http_fake.h"

namespace runtime_library {
namespace ns_net {
namespace ns_http {

// Threads: one thread at a time per object; objects on different threads visit at once (each visit opens
// and closes its own session). A visit blocks for the whole exchange, bounded by WinInet's own time-outs.
class CHttpWinInetAPI : public CHttpFake<CHttpWinInetAPI> {
 public:
  explicit CHttpWinInetAPI(int32_t method) : CHttpFake<CHttpWinInetAPI>(method) {}

  // Always a GET, whatever the method field says, with WinInet's own request head (agent "Microsoft
  // Internet Explorer"). Adds the reply's header lines to the map when the raw block fits in 1,024 bytes.
  // Returns the body up to its first NUL and at most 65,535 bytes; a body cut short by the peer gives what
  // arrived. The status code is not looked at: an error page's body is returned like any other.
  // With `bHeadersOnly` non-zero it stops after the headers and returns "". Never throws: a failure gives
  // "" and its records in the library's log (the URL not opened: "NULL == hURL").
  std::string VisitUrl(const char* url, int32_t bHeadersOnly) override;
};

template <class Impl>
class CHttpHelp : public Impl {
 public:
  explicit CHttpHelp(int32_t method) : Impl(method) {}
};

}  // namespace ns_http
}  // namespace ns_net
}  // namespace runtime_library
