// The WinInet visit against the loopback HTTP server: bodies of every size and shape, the reply headers and
// their lookup, the headers-only visit, a refused port, the request WinInet really sends, and the slots.
#include "runtime/library/net/http/http_help_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/library/log/lib_log.h"
#include "runtime/testing/error_text.h"
#include "runtime/testing/loopback_http_server_win.h"
#include "runtime/testing/loopback_sockets_win.h"
#include "runtime/testing/recording_lib_log_sink.h"

namespace {

using runtime_library::ns_net::ns_http::CHttpHelp;
using runtime_library::ns_net::ns_http::CHttpWinInetAPI;
using runtime_library::ns_net::ns_http::HeaderMap;
using runtime_testing::CannedReply;
using runtime_testing::ErrorTextBeforeLine;
using runtime_testing::LoopbackHttpServer;
using runtime_testing::RecordedRequest;
using runtime_testing::RecordingLibLogSink;
using runtime_testing::TraceRecord;

// The class callers build; its constructor passes the method number down through CHttpWinInetAPI
// to the base, which holds the fields and the header map.
typedef CHttpHelp<CHttpWinInetAPI> Http;

// Must stay equal to the name VisitUrl gives its throw and catch macros, since the expected record
// texts are matched against it.
const char kVisitUrl[] = "runtime_library::ns_net::ns_http::CHttpWinInetAPI::VisitUrl";

// The repeating alphabet shows up lost or misplaced data that a run of one letter would hide:
// dropping one 1,024-byte chunk shifts the letters after it by 10, as 1,024 is 39 * 26 + 10.
std::string Letters(size_t size) {
  std::string text(size, 'a');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

// Sets the body alone and leaves the rest of the reply at its defaults; tests change status,
// headers or pacing on the returned copy.
CannedReply Body(const std::string& body) {
  CannedReply reply;
  reply.body = body;
  return reply;
}

// The socket form's line for a nonzero last error, which may precede a record: "WSAErrorCode:[...".
bool IsLastErrorLine(const TraceRecord& record) { return record.text.rfind("WSAErrorCode:[", 0) == 0; }

// The records other than last-error lines.
std::vector<TraceRecord> WithoutLastErrorLines(const std::vector<TraceRecord>& records) {
  std::vector<TraceRecord> kept;
  for (const TraceRecord& record : records) {
    // Keeps the remaining records in their order, so tests can count and index the errors whether
    // or not a last-error line came first.
    if (!IsLastErrorLine(record)) kept.push_back(record);
  }
  return kept;
}

// GoogleTest builds a new fixture for each test, so the server, the recorded log and the path
// counter start afresh and nothing carries over between tests.
class HttpVisit : public ::testing::Test {
 protected:
  // Each visit gets a path of its own, so nothing can come from WinInet's cache.
  std::string Serve(const CannedReply& reply) {
    const std::string path = "/case" + std::to_string(++cases_);
    // The reply is registered under the path without the query, while the returned URL carries
    // "?q=1". It must be in place before the visit, so tests call this first.
    server_.SetReply(path, reply);
    return server_.Url(path + "?q=1");
  }

  LoopbackHttpServer server_;
  RecordingLibLogSink sink_;
  // Number of the last path handed out; the plain-GET test reads it to work out the target it
  // expects.
  int cases_ = 0;
};

TEST_F(HttpVisit, ReturnsTheBodyUpToItsLimitAndItsFirstNul) {
  // Stops the test before any visit if the server has no port.
  ASSERT_NE(0, server_.port());
  CannedReply not_found = Body("<html>missing page</html>");
  not_found.status = 404;
  not_found.reason = "Not Found";
  CannedReply server_error = Body("failure text");
  server_error.status = 500;
  server_error.reason = "Internal Server Error";
  CannedReply slow = Body(Letters(5000));
  slow.delay_before_ms = 50;
  // 5,000 bytes in pieces of 700 make seven full pieces and one of 100, so the read loop must go
  // on after short reads and end only on a read of 0 bytes or a failure.
  slow.piece_bytes = 700;
  slow.piece_pause_ms = 20;
  CannedReply cut = Body(Letters(5000));
  // The peer closes 3,000 bytes early; VisitUrl leaves its loop on a failed or empty read and
  // still returns what it has gathered.
  cut.close_after_body_bytes = 2000;
  CannedReply cut_at_limit = Body(Letters(70000));
  cut_at_limit.close_after_body_bytes = 65535;
  CannedReply no_length = Body(Letters(3000));
  no_length.add_content_length = false;
  CannedReply long_head = Body("body after a long head");
  // With the 22-byte body the block comes to 63 + 1,100 = 1,163 bytes, too long for the header
  // buffer. The failed header query must not stop the body from being read.
  long_head.headers = {{"X-Long", std::string(1100, 'h')}};
  struct Case {
    const char* name;
    CannedReply reply;
    std::string want;
  };
  const Case cases[] = {
      {"an empty body", Body(""), ""},
      {"a short body", Body("hello"), "hello"},
      {"exactly 65,535 bytes come whole", Body(Letters(65535)), Letters(65535)},
      {"65,536 bytes are cut at 65,535", Body(Letters(65536)), Letters(65535)},
      {"70,000 bytes are cut at 65,535", Body(Letters(70000)), Letters(65535)},
      {"a NUL in the body ends the text", Body(std::string("ab\0cd", 5)), "ab"},
      {"a 404's body is returned like any other", not_found, "<html>missing page</html>"},
      {"so is a 500's", server_error, "failure text"},
      {"a slow reply in pieces", slow, Letters(5000)},
      {"a close mid-body gives what arrived", cut, Letters(2000)},
      {"a close just at the limit", cut_at_limit, Letters(65535)},
      {"a body ended by the close alone", no_length, Letters(3000)},
      {"a header block over 1,024 bytes: the body is still read", long_head, "body after a long head"},
      {"a GBK body is kept byte for byte", Body("中文内容"), "中文内容"},
  };
  // A running total over all the cases, because the one server serves them all and its request
  // count is not reset.
  size_t visits = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string url = Serve(c.reply);
    Http http(0);
    EXPECT_EQ(c.want, http.VisitUrl(url.c_str(), 0));
    EXPECT_TRUE(server_.WaitForRequests(++visits, 5000)) << "no request reached the server";
    // The streamed message is evaluated only when the expectation fails, that is when there is a
    // record, so front() is not called on an empty list.
    EXPECT_TRUE(sink_.Records().empty()) << sink_.Records().front().text;
    // Keeps one case's records from failing the cases after it.
    sink_.Clear();
  }
}

TEST_F(HttpVisit, StoresTheReplyHeadersForExactLookup) {
  CannedReply reply = Body("x");
  reply.headers = {{"Content-Type", "text/plain; charset=gbk"}, {"X-Count", "3"}};
  Http http(0);
  EXPECT_EQ("x", http.VisitUrl(Serve(reply).c_str(), 0));
  EXPECT_EQ("200 OK", http.GetResponseHeader("HTTP/1."));
  EXPECT_EQ("text/plain; charset=gbk", http.GetResponseHeader("Content-Type"));
  EXPECT_EQ("3", http.GetResponseHeader("X-Count"));
  EXPECT_EQ("1", http.GetResponseHeader("Content-Length"));
  // Counted before the lookup below, because GetResponseHeader itself enters a name it does not
  // find.
  EXPECT_EQ(0u, http.ResponseHeaders().count("content-type"));
  EXPECT_EQ("", http.GetResponseHeader("content-type"));  // another case is another name ...
  EXPECT_EQ(1u, http.ResponseHeaders().count("content-type"));  // ... entered with an empty value
  EXPECT_EQ("", http.GetResponseHeader("X-Absent"));
  EXPECT_EQ(1u, http.ResponseHeaders().count("X-Absent"));

  // A second visit of the same object adds its headers to the first visit's.
  CannedReply second = Body("y");
  second.status = 404;
  second.reason = "Not Found";
  second.headers = {{"X-Second", "yes"}};
  // The map is not cleared between visits: the status entry is replaced under the same "HTTP/1."
  // key, while X-Count from the first reply remains.
  EXPECT_EQ("y", http.VisitUrl(Serve(second).c_str(), 0));
  EXPECT_EQ("404 Not Found", http.GetResponseHeader("HTTP/1."));
  EXPECT_EQ("yes", http.GetResponseHeader("X-Second"));
  EXPECT_EQ("3", http.GetResponseHeader("X-Count"));
  EXPECT_TRUE(sink_.Records().empty());
}

TEST_F(HttpVisit, RecordsNoHeadersWhenTheirBlockPasses1024Bytes) {
  struct Case {
    const char* name;
    size_t value;
    bool stored;
  };
  // The block: "HTTP/1.1 200 OK" (16 with its NUL), "X-Long: " and the value (9 + value), "Content-Length:
  // 2" (18) and "Connection: close" (18) with their NULs, and the closing NUL: 62 + value bytes.
  const Case cases[] = {
      {"a block that fits", 900, true},
      {"a block of exactly 1,024 bytes fits", 962, true},
      {"a block one byte too long for the buffer", 963, false},
      {"a much longer block", 4000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CannedReply reply = Body("ok");
    reply.headers = {{"X-Long", std::string(c.value, 'h')}};
    Http http(0);
    EXPECT_EQ("ok", http.VisitUrl(Serve(reply).c_str(), 0));
    // The four entries are the status line, X-Long, Content-Length and Connection. A block that
    // does not fit stores none of them, not a part, yet the body still arrives.
    EXPECT_EQ(c.stored ? 4u : 0u, http.ResponseHeaders().size());
  }
  EXPECT_TRUE(sink_.Records().empty());
}

TEST_F(HttpVisit, AHeadersOnlyVisitFillsTheMapAndReturnsNothing) {
  CannedReply reply = Body("a body never read");
  reply.headers = {{"X-Only", "headers"}};
  Http http(0);
  // The headers are stored before the early exit is thrown, and the result is still empty at that
  // point, so the map is filled while "" is returned.
  EXPECT_EQ("", http.VisitUrl(Serve(reply).c_str(), 1));
  EXPECT_EQ("headers", http.GetResponseHeader("X-Only"));
  // The planned early exit writes no record of its own; only a last-error line may appear.
  EXPECT_TRUE(WithoutLastErrorLines(sink_.Records()).empty());
}

TEST_F(HttpVisit, ARefusedPortGivesNothingAndOneErrorRecord) {
  runtime_testing::RefusedTcpPort refused;
  ASSERT_NE(0, refused.port());
  const std::string url = "http://127.0.0.1:" + std::to_string(refused.port()) + "/nothing";
  {
    SCOPED_TRACE("a full visit");
    Http http(0);
    EXPECT_EQ("", http.VisitUrl(url.c_str(), 0));
    EXPECT_TRUE(http.ResponseHeaders().empty());
    const std::vector<TraceRecord> records = sink_.Records();
    const std::vector<TraceRecord> errors = WithoutLastErrorLines(records);
    // Asserted, not just expected, because the lines below index the first record.
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(0x101u, errors[0].type);
    // rfind with position 0 tries only the start of the text, so this is a prefix test and what
    // follows the prefix is not compared.
    EXPECT_EQ(0u, errors[0].text.rfind(ErrorTextBeforeLine("NULL == hURL", kVisitUrl), 0)) << errors[0].text;
    // The platform's error stays set after the failed open, so the socket form's last-error line comes first.
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(0u, records[0].text.rfind("WSAErrorCode:[12029]", 0)) << records[0].text;
    EXPECT_NE(std::string::npos, records[0].text.find(kVisitUrl));
  }
  // Each scope counts records from zero, so the earlier ones must go first.
  sink_.Clear();
  {
    SCOPED_TRACE("a headers-only visit leaves before the check");
    Http http(0);
    // The headers-only exit comes ahead of the null-handle check, so a URL that could not be
    // opened leaves no "NULL == hURL" record here.
    EXPECT_EQ("", http.VisitUrl(url.c_str(), 1));
    EXPECT_TRUE(WithoutLastErrorLines(sink_.Records()).empty());
  }
  sink_.Clear();
  {
    SCOPED_TRACE("no URL at all");
    Http http(0);
    // A null URL yields no request handle, so a full visit ends at the same check as the refused
    // port, with one error record.
    EXPECT_EQ("", http.VisitUrl(nullptr, 0));
    ASSERT_EQ(1u, WithoutLastErrorLines(sink_.Records()).size());
  }
}

TEST_F(HttpVisit, SendsAPlainGetWhateverTheMethodAndFields) {
  for (int32_t method : {0, 1, 2}) {
    SCOPED_TRACE(method);
    Http http(method);
    // These setters only write the object's fields. VisitUrl passes no extra headers to WinInet
    // and does not read the fields, so none of these values may show up in the recorded request.
    http.SetReferer("http://127.0.0.1/referer");
    http.SetExtraHeaders("X-Extra: 1");
    http.SetContentLength(5);
    // Taken before the visit because the server's list grows over the three methods; the wait is
    // for one more than this.
    const size_t before = server_.Requests().size();
    EXPECT_EQ("reply", http.VisitUrl(Serve(Body("reply")).c_str(), 0));
    ASSERT_TRUE(server_.WaitForRequests(before + 1, 5000));
    const RecordedRequest request = server_.Requests().back();
    EXPECT_EQ("GET", request.method);
    // Serve has already advanced the counter, so it names the path just visited.
    EXPECT_EQ("/case" + std::to_string(cases_) + "?q=1", request.target);
    EXPECT_EQ("Microsoft Internet Explorer", request.Header("User-Agent"));
    EXPECT_EQ("", request.Header("Referer"));
    EXPECT_EQ("", request.Header("X-Extra"));
    EXPECT_EQ("", request.Header("Accept-Language"));
    EXPECT_EQ("", request.Header("UA-CPU"));
    EXPECT_EQ("", request.body);
  }
}

TEST_F(HttpVisit, ObjectsOnSeveralThreadsVisitAtOnce) {
  constexpr int kThreads = 4;
  std::vector<std::string> urls;
  std::vector<std::string> bodies;
  for (int i = 0; i < kThreads; ++i) {
    // The bodies begin alike and differ only in length, 20,000 to 20,003 bytes, which is enough to
    // show a result that landed with the wrong thread.
    CannedReply reply = Body(Letters(20000 + static_cast<size_t>(i)));
    reply.piece_bytes = 4000;
    reply.piece_pause_ms = 10;
    urls.push_back(Serve(reply));
    bodies.push_back(reply.body);
  }
  // Sized before the threads start, so each writes its own element and the vector never
  // reallocates under them.
  std::vector<std::string> got(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The index is captured by value because the loop changes it while the threads run; the shared
    // vectors are captured by reference and outlive the joins.
    threads.emplace_back([&, i] {
      Http http(0);
      got[static_cast<size_t>(i)] = http.VisitUrl(urls[static_cast<size_t>(i)].c_str(), 0);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(bodies, got);
  EXPECT_TRUE(sink_.Records().empty());
}

// IHttp as its callers see it: 18 ordinary (thiscall) slots in this order.
enum HttpSlot : int {
  // The values run from 0 to 17 and must follow the interface's declaration order. For the setters
  // the slot number is also the field number GetField takes.
  kSetMethod = 0, kSetUrl, kSetVersion, kSetCacheControl, kSetConnection, kSetAccept, kSetHost, kSetReferer,
  kSetAcceptLanguage, kSetUACPU, kSetAcceptEncoding, kSetUserAgent, kSetContentType, kSetContentLength,
  kSetExtraHeaders, kVisitUrlSlot, kReserved, kGetResponseHeader,
};

// Calls a virtual method by its table position alone. The argument types are deduced from the call
// and must match the method's exactly, since the cast hides any mismatch from the compiler; hence
// the explicit int32_t and std::string at the call sites.
template <typename R, typename... A>
R CallSlot(void* object, int slot, A... args) {
  using Fn = R(__attribute__((thiscall)) *)(void*, A...);
  // The object's first word points to its table of virtual methods, so `object` must be the
  // address of the interface part.
  void** table = *static_cast<void***>(object);
  return reinterpret_cast<Fn>(table[slot])(object, args...);
}

TEST_F(HttpVisit, SlotsKeepTheirOrder) {
  Http http(0);
  // Converted to the interface first, because a void pointer keeps no type by which the address
  // could be adjusted later.
  void* object = static_cast<runtime_library::ns_net::ns_http::IHttp<CHttpWinInetAPI>*>(&http);
  for (int slot = kSetMethod; slot <= kSetExtraHeaders; ++slot) {
    SCOPED_TRACE(slot);
    // This setter alone takes a number; passing it a string through the untyped call would break
    // the calling convention.
    if (slot == kSetContentLength) {
      EXPECT_EQ(1, CallSlot<int32_t>(object, slot, int32_t{77}));
      EXPECT_STREQ("\r\nContent-Length: 77", http.GetField(slot));
    } else {
      EXPECT_EQ(1, CallSlot<int32_t>(object, slot, std::string("s") + std::to_string(slot)));
      // A search, not an exact match, because each field adds its own prefix or suffix: slot 3
      // holds "s3" after its Cache-Control text.
      EXPECT_NE(nullptr, std::strstr(http.GetField(slot), ("s" + std::to_string(slot)).c_str()));
    }
  }
  CannedReply reply = Body("through slot 15");
  reply.headers = {{"X-Slot", "17"}};
  const std::string url = Serve(reply);
  EXPECT_EQ("through slot 15", CallSlot<std::string>(object, kVisitUrlSlot, url.c_str(), int32_t{0}));
  EXPECT_EQ("", CallSlot<std::string>(object, kReserved, uint32_t{9}));
  // Must follow the visit through slot 15, which puts X-Slot into the map.
  EXPECT_EQ("17", CallSlot<std::string>(object, kGetResponseHeader, "X-Slot"));
}

}  // namespace
