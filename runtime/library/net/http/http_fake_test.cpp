// The request-head fields of the HTTP family's base: defaults by method, each setter's text and its cut,
// and the header lookup that enters what it does not find.
#include "runtime/library/net/http/http_fake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using runtime_library::ns_net::ns_http::CHttpFake;
using runtime_library::ns_net::ns_http::HeaderMap;

struct NoImpl {};

// The base with its protected header store opened for the test, as a visit fills it.
class Http : public CHttpFake<NoImpl> {
 public:
  explicit Http(int32_t method) : CHttpFake<NoImpl>(method) {}
  using CHttpFake<NoImpl>::StoreResponseHeaders;
};

TEST(HttpFake, FillsTheDefaultFieldsAtConstruction) {
  const char* const want[15] = {
      nullptr,  // the method, below
      "",
      "HTTP/1.1",
      "\r\nCache-Control: no-cache",
      "\r\nConnection: Keep-Alive",
      "\r\nAccept: */*",
      "",
      "\r\nReferer: ",
      "\r\nAccept-Language: zh-cn",
      "\r\nUA-CPU: x86",
      "\r\nAccept-Encoding: gzip, deflate",
      "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; SV1; Maxthon; .NET CLR 1.1.4322; .NET "
      "CLR 2.0.50727)",
      "\r\nContent-Type: application/x-www-form-urlencoded",
      "\r\nContent-Length: 0",
      "\r\n",
  };
  const struct {
    int32_t method;
    const char* word;
  } methods[] = {{0, "Get "}, {1, "Post "}, {2, "Head "}, {3, "Get "}, {-1, "Get "}};
  for (const auto& m : methods) {
    SCOPED_TRACE(m.method);
    Http http(m.method);
    EXPECT_STREQ(m.word, http.GetField(0));
    for (int slot = 1; slot < 15; ++slot) {
      SCOPED_TRACE(slot);
      EXPECT_STREQ(want[slot], http.GetField(slot));
    }
    EXPECT_EQ(nullptr, http.GetField(15));
    EXPECT_TRUE(http.ResponseHeaders().empty());
  }
}

TEST(HttpFake, EachSetterWritesItsTextCutToItsFieldAndTerminated) {
  using Setter = int32_t (Http::*)(std::string);
  struct Case {
    const char* name;
    int slot;
    Setter set;
    const char* prefix;  // the text before the value
    const char* suffix;  // the text after it
    size_t capacity;
  };
  const Case cases[] = {
      {"method", 0, &Http::SetMethod, "", " ", 20},
      {"target", 1, &Http::SetUrl, "", " ", 500},
      {"version", 2, &Http::SetVersion, "HTTP/", "", 20},
      {"cache control", 3, &Http::SetCacheControl, "\r\nCache-Control: ", "", 100},
      {"connection", 4, &Http::SetConnection, "\r\nConnection: ", "", 100},
      {"accept", 5, &Http::SetAccept, "\r\nAccept: ", "", 500},
      {"host", 6, &Http::SetHost, "\r\nHost: ", "", 100},
      {"referer", 7, &Http::SetReferer, "\r\nReferer: ", "", 500},
      {"accept language", 8, &Http::SetAcceptLanguage, "\r\nAccept-Language: ", "", 50},
      {"UA-CPU", 9, &Http::SetUACPU, "\r\nUA-CPU: ", "", 20},
      {"accept encoding", 10, &Http::SetAcceptEncoding, "\r\nAccept-Encoding: ", "", 50},
      {"user agent", 11, &Http::SetUserAgent, "\r\nUser-Agent: ", "", 200},
      {"content type", 12, &Http::SetContentType, "\r\nContent-Type: ", "", 100},
      {"extra headers", 14, &Http::SetExtraHeaders, "\r\n", "", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Http http(0);
    EXPECT_EQ(1, (http.*c.set)("v"));
    EXPECT_EQ(std::string(c.prefix) + "v" + c.suffix, http.GetField(c.slot));
    // A value longer than the field: the text is cut at the capacity less one, and a shorter value set
    // afterwards leaves nothing of the longer one behind.
    const std::string long_value(c.capacity + 10, 'x');
    EXPECT_EQ(1, (http.*c.set)(long_value));
    const std::string whole = std::string(c.prefix) + long_value + c.suffix;
    EXPECT_EQ(whole.substr(0, c.capacity - 1), http.GetField(c.slot));
    EXPECT_EQ(1, (http.*c.set)(""));
    EXPECT_EQ(std::string(c.prefix) + c.suffix, http.GetField(c.slot));
  }
}

TEST(HttpFake, ContentLengthIsWrittenAsADecimalNumber) {
  Http http(0);
  for (int32_t value : {0, 42, -7, 2147483647}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(1, http.SetContentLength(value));
    EXPECT_EQ("\r\nContent-Length: " + std::to_string(value), http.GetField(13));
  }
}

TEST(HttpFake, VisitsNothingAndReservesNothing) {
  Http http(1);
  EXPECT_EQ("", http.VisitUrl("http://127.0.0.1:1/", 0));
  EXPECT_EQ("", http.Reserved(5));
  EXPECT_TRUE(http.ResponseHeaders().empty());
}

TEST(HttpFake, LookupFindsTheExactNameAndEntersAMissingOne) {
  Http http(0);
  const char block[] = "HTTP/1.1 200 OK\0Content-Type: text/html\0";
  http.StoreResponseHeaders(block, sizeof(block) - 1);
  EXPECT_EQ("text/html", http.GetResponseHeader("Content-Type"));
  EXPECT_EQ("200 OK", http.GetResponseHeader("HTTP/1."));
  EXPECT_EQ("", http.GetResponseHeader("content-type"));
  EXPECT_EQ("", http.GetResponseHeader(nullptr));
  EXPECT_EQ((HeaderMap{{"HTTP/1.", "200 OK"}, {"Content-Type", "text/html"}, {"content-type", ""}}),
            http.ResponseHeaders());
  // A second visit's lines join the first's.
  const char second[] = "Content-Type: text/plain\0X-More: 1\0";
  http.StoreResponseHeaders(second, sizeof(second) - 1);
  EXPECT_EQ("text/plain", http.GetResponseHeader("Content-Type"));
  EXPECT_EQ(4u, http.ResponseHeaders().size());
}

}  // namespace
