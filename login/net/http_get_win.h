// HttpGet: the body of a plain GET request through WinInet, for the partners' request-token endpoints.
#pragma once

#include <cstdint>
#include <string>

namespace Veldra {

struct HttpGetReply {
  uint32_t status = 0;  // the reply's status code; 0 when no reply came
  std::string body;
};

// A direct connection (no proxy) with the user agent config::kHttpGetUserAgent, connect, send and receive
// time-outs of config::kHttpGetTimeoutMs, and no extra headers. The body is read in pieces of at most 8,191
// bytes until a read fails or gives nothing, and kept whole (a zero byte in it included).
// Edge: an address that cannot be opened (no server, a bad address) gives status 0 and an empty body.
// Threads: any; blocks for the request.
HttpGetReply HttpGetWithStatus(const std::string& url);

// The body alone; "" on failure.
std::string HttpGet(const std::string& url);

}  // namespace Veldra
