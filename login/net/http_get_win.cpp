// The GET helper through WinInet.
#include "login/net/http_get_win.h"

#include "common/windows_lean.h"
#include <wininet.h>

#include "login/net/internet_handle_win.h"
#include "login/veldra_config.h"

namespace Veldra {
namespace {

// The flags the request-token requests have always been opened with.
constexpr DWORD kOpenUrlFlags = 9;
constexpr DWORD kPieceBytes = 8191;

// Must run before InternetOpenUrlA: the request handle takes its options from the session as it is
// opened. The results are not checked, so an option that cannot be set keeps WinInet's own value.
void SetTimeouts(HINTERNET session) {
  DWORD timeout = config::kHttpGetTimeoutMs;
  for (const DWORD option :
       {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    InternetSetOptionA(session, option, &timeout, sizeof timeout);
  }
}

uint32_t StatusOf(HINTERNET request) {
  DWORD status = 0;
  DWORD length = sizeof status;
  // HTTP_QUERY_FLAG_NUMBER has the status written as a number into the DWORD; without it the
  // header would come as text. A failed query gives 0, the same value as no reply.
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr)) return 0;
  return status;
}

}  // namespace

HttpGetReply HttpGetWithStatus(const std::string& url) {
  HttpGetReply reply;
  // Declared before the request so that it is destroyed after it: the request's handle is closed
  // first, then its session.
  const InternetHandle session(InternetOpenA(config::kHttpGetUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session.get()) return reply;
  SetTimeouts(session.get());
  const InternetHandle request(InternetOpenUrlA(session.get(), url.c_str(), nullptr, 0, kOpenUrlFlags, 0));
  if (!request.get()) return reply;
  reply.status = StatusOf(request.get());
  char piece[kPieceBytes];
  for (;;) {
    DWORD read = 0;
    // A successful read of 0 bytes marks the end of the body. A failed read leaves the loop the
    // same way, with the status and the pieces read so far kept in the reply.
    if (!InternetReadFile(request.get(), piece, kPieceBytes, &read) || read == 0) break;
    reply.body.append(piece, read);
  }
  return reply;
}

std::string HttpGet(const std::string& url) { return HttpGetWithStatus(url).body; }

}  // namespace Veldra
