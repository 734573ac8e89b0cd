// The WinInet visit: session, URL, raw headers, body in 1,024-byte chunks, handles closed on every path.
#include "runtime/library/net/http/http_help_win.h"

#include <cstring>

#include "common/windows_lean.h"
#include <wininet.h>

#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/exception/exception.h"
#include "runtime/library/net/http/http_reply_buffer.h"

namespace runtime_library {
namespace ns_net {
namespace ns_http {
namespace {

const char kVisitUrl[] = "runtime_library::ns_net::ns_http::CHttpWinInetAPI::VisitUrl";
constexpr DWORD kHeaderBlock = 1024;
constexpr DWORD kChunk = 1024;

// Closes a WinInet handle when it goes, so every path of a visit closes both.
class InternetHandle {
 public:
  InternetHandle() = default;
  ~InternetHandle() {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  void Reset(HINTERNET handle) { handle_ = handle; }
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_ = nullptr;
};

}  // namespace

std::string CHttpWinInetAPI::VisitUrl(const char* url, int32_t bHeadersOnly) {
  using runtime_core::ns_exception::ExceptionReturn;
  std::string result;
  // The URL handle goes before the session that owns it.
  InternetHandle session;
  InternetHandle request;
  try {
    session.Reset(InternetOpenA("Microsoft Internet Explorer", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (session.get() == nullptr) RUNTIME_THROW(ExceptionError, "NULL == m_hInternetSession", kVisitUrl);
    request.Reset(InternetOpenUrlA(session.get(), url, nullptr, 0, INTERNET_FLAG_EXISTING_CONNECT, 0));

    char block[kHeaderBlock] = {};
    DWORD length = kHeaderBlock;
    if (request.get() != nullptr &&
        HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS, block, &length, nullptr)) {
      StoreResponseHeaders(block, length < kHeaderBlock ? length : kHeaderBlock);
    }
    if (bHeadersOnly) throw ExceptionReturn();
    if (request.get() == nullptr) RUNTIME_THROW(ExceptionError, "NULL == hURL", kVisitUrl);

    HttpReplyBuffer reply;
    char chunk[kChunk];
    while (!reply.Full()) {
      std::memset(chunk, 0, sizeof(chunk));
      DWORD read = 0;
      const BOOL ok = InternetReadFile(request.get(), chunk, kChunk, &read);
      if (!ok || read == 0) break;
      reply.Append(chunk, read < kChunk ? read : kChunk);
    }
    result = reply.Text();
  }
  RUNTIME_CATCH_SOCKET(kVisitUrl)
  return result;
}

}  // namespace ns_http
}  // namespace ns_net
}  // namespace runtime_library
