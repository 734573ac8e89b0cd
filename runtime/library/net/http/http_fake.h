// The do-nothing base of the HTTP client family: it owns the request-head fields with their defaults and
// the map of reply headers; its visit fetches nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/library/net/http/http_header_block.h"
#include "runtime/library/net/http/ihttp.h"

namespace runtime_library {
namespace ns_net {
namespace ns_http {

// The setters only fill fields; no request that a visit sends carries them. Each setter clears its field
// and writes its formatted text, cut to the field's size less one byte and always terminated.
// Threads: one thread at a time per object (the header map is unguarded).
// Edge: the header map keeps what every visit of the object stored; a lookup of a missing name enters it
// with an empty value.
template <class Impl>
class CHttpFake : public IHttp<Impl> {
 public:
  // `method` 0 "Get", 1 "Post", 2 "Head", any other "Get"; it only fills the method field.
  explicit CHttpFake(int32_t method) {
    static const char* const kMethods[] = {"Get", "Post", "Head"};
    SetMethod(method >= 0 && method <= 2 ? kMethods[method] : "Get");
    SetVersion("1.1");
    SetAccept("*/*");
    SetCacheControl("no-cache");
    SetConnection("Keep-Alive");
    SetReferer("");
    SetAcceptLanguage("zh-cn");
    SetUACPU("x86");
    SetAcceptEncoding("gzip, deflate");
    SetUserAgent(
        "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; SV1; Maxthon; .NET CLR 1.1.4322; .NET CLR "
        "2.0.50727)");
    SetContentType("application/x-www-form-urlencoded");
    SetContentLength(0);
    SetExtraHeaders("");
  }
  ~CHttpFake() { m_mapResponseHeaders.clear(); }

  int32_t SetMethod(std::string value) override { return Fill(m_szMethod, "%s ", value); }
  int32_t SetUrl(std::string value) override { return Fill(m_szUrl, "%s ", value); }
  int32_t SetVersion(std::string value) override { return Fill(m_szVersion, "HTTP/%s", value); }
  int32_t SetCacheControl(std::string value) override {
    return Fill(m_szCacheControl, "\r\nCache-Control: %s", value);
  }
  int32_t SetConnection(std::string value) override { return Fill(m_szConnection, "\r\nConnection: %s", value); }
  int32_t SetAccept(std::string value) override { return Fill(m_szAccept, "\r\nAccept: %s", value); }
  int32_t SetHost(std::string value) override { return Fill(m_szHost, "\r\nHost: %s", value); }
  int32_t SetReferer(std::string value) override { return Fill(m_szReferer, "\r\nReferer: %s", value); }
  int32_t SetAcceptLanguage(std::string value) override {
    return Fill(m_szAcceptLanguage, "\r\nAccept-Language: %s", value);
  }
  int32_t SetUACPU(std::string value) override { return Fill(m_szUACPU, "\r\nUA-CPU: %s", value); }
  int32_t SetAcceptEncoding(std::string value) override {
    return Fill(m_szAcceptEncoding, "\r\nAccept-Encoding: %s", value);
  }
  int32_t SetUserAgent(std::string value) override { return Fill(m_szUserAgent, "\r\nUser-Agent: %s", value); }
  int32_t SetContentType(std::string value) override {
    return Fill(m_szContentType, "\r\nContent-Type: %s", value);
  }
  int32_t SetContentLength(int32_t value) override {
    std::memset(m_szContentLength, 0, sizeof(m_szContentLength));
    std::snprintf(m_szContentLength, sizeof(m_szContentLength), "\r\nContent-Length: %d", static_cast<int>(value));
    return 1;
  }
  int32_t SetExtraHeaders(std::string value) override { return Fill(m_szExtraHeaders, "\r\n%s", value); }

  std::string VisitUrl(const char*, int32_t) override { return std::string(); }
  std::string Reserved(uint32_t) override { return std::string(); }

  // The value stored under exactly `name`; "" (and an empty entry under that name) when there is none. A
  // null name gives "" and enters nothing.
  std::string GetResponseHeader(const char* name) override {
    if (name == nullptr) return std::string();
    return m_mapResponseHeaders[name];
  }

  // The text of the field that setter slot `slot` (0 to 14) fills; null for any other slot.
  const char* GetField(int slot) const {
    const char* const fields[] = {m_szMethod,     m_szUrl,          m_szVersion,        m_szCacheControl,
                                  m_szConnection, m_szAccept,       m_szHost,           m_szReferer,
                                  m_szAcceptLanguage, m_szUACPU,    m_szAcceptEncoding, m_szUserAgent,
                                  m_szContentType, m_szContentLength, m_szExtraHeaders};
    return slot >= 0 && slot < 15 ? fields[slot] : nullptr;
  }
  const HeaderMap& ResponseHeaders() const { return m_mapResponseHeaders; }

 protected:
  // Adds the lines of a raw header block (http_header_block.h) to the map.
  void StoreResponseHeaders(const char* block, size_t length) {
    StoreRawHeaderLines(block, length, &m_mapResponseHeaders);
  }

 private:
  template <size_t N>
  static int32_t Fill(char (&field)[N], const char* format, const std::string& value) {
    std::memset(field, 0, N);
    std::snprintf(field, N, format, value.c_str());
    return 1;
  }

  char m_szMethod[20] = {};
  char m_szUrl[500] = {};
  char m_szVersion[20] = {};
  char m_szCacheControl[100] = {};
  char m_szConnection[100] = {};
  char m_szAccept[500] = {};
  char m_szHost[100] = {};
  char m_szReferer[500] = {};
  char m_szAcceptLanguage[50] = {};
  char m_szUACPU[20] = {};
  char m_szAcceptEncoding[50] = {};
  char m_szUserAgent[200] = {};
  char m_szContentType[100] = {};
  char m_szContentLength[50] = {};
  char m_szExtraHeaders[500] = {};
  HeaderMap m_mapResponseHeaders;
};

}  // namespace ns_http
}  // namespace ns_net
}  // namespace runtime_library
