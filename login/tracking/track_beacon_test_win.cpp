// The tracking request against a loopback HTTP server, with the adapters injected: the cookies that travel with
// it, the cookies stored from the reply, and the worker thread.
#include "login/tracking/track_beacon_win.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include <wininet.h>

#include "login/tracking/local_adapters_win.h"
#include "login/tracking/track_thread_win.h"
#include "runtime/testing/loopback_http_server_win.h"
#include "testing/debug_capture_win.h"

namespace {

using runtime_testing::CannedReply;
using runtime_testing::LoopbackHttpServer;
using namespace Veldra;

// Cookies persist in the prefix between runs: names and accounts carry a per-run suffix.
const std::string& RunTag() {
  // Built once per process, so every call in a run gives the same tag: process 1234 at tick 5678
  // gives "1234x5678". Digits and an "x" need no escaping in a cookie or in the patterns below.
  static const std::string tag = std::to_string(GetCurrentProcessId()) + "x" + std::to_string(GetTickCount());
  return tag;
}

// The source owns a copy of the list, and replaces the caller's list instead of adding to it. It
// succeeds even for an empty list, which is a different case from a source that fails.
AdapterSource Adapters(std::vector<LocalAdapter> list) {
  return [list](std::vector<LocalAdapter>* out) {
    *out = list;
    return true;
  };
}

// The first adapter has a MAC but no usable address and the second has both, so the tests can tell
// the first adapter's MAC from the first usable address.
const std::vector<LocalAdapter> kTwoAdapters = {
    {"0.0.0.0", {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}},
    {"10.20.30.40", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
};

// The cookies WinInet holds for `url`, as one "a=b; c=d" text.
std::string StoredCookies(const std::string& url) {
  char buffer[16384] = {};
  DWORD size = sizeof buffer;
  // A failed read, which includes having no cookie for the address, gives an empty text, and
  // CookieValue then reports the name as absent.
  if (!InternetGetCookieA(url.c_str(), nullptr, buffer, &size)) return std::string();
  return buffer;
}

std::string CookieValue(const std::string& cookies, const std::string& name) {
  // The name must start the text or follow a semicolon, so looking for "b" in "ab=1; b=2" gives
  // "2" and not "1". The name goes into the pattern unescaped, so it must hold no special
  // characters. The marker "<absent>" keeps a missing cookie apart from an empty one.
  const std::regex pattern("(?:^|;\\s*)" + name + "=([^;]*)");
  std::smatch match;
  return std::regex_search(cookies, match, pattern) ? match[1].str() : std::string("<absent>");
}

// Gives each test its own server with a plain reply set for the tracking address. A test sends the
// beacon there, then looks at the request the server recorded or at the cookies WinInet stored.
// The server is new for each test but the cookie store is not, so checks on stored cookies need
// names of their own.
class TrackBeacon : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test here, since without a port no address would reach the server.
    ASSERT_NE(0, server_.port());
    server_.SetReply("/gclient.gif", CannedReply());
  }
  std::string Address() const { return server_.Url("/gclient.gif"); }
  std::string LastCookieHeader() const {
    const auto requests = server_.Requests();
    // Looks at the newest request only; with none recorded the text is empty and each cookie reads
    // as absent.
    return requests.empty() ? std::string() : requests.back().Header("Cookie");
  }

  LoopbackHttpServer server_;
};

TEST_F(TrackBeacon, AllFiveCookiesTravelWithTheRequest) {
  const std::string account = "player-" + RunTag();
  // Taken before the send, so the logged time must lie between this and the clock after it, in
  // whole seconds.
  const time_t before = time(nullptr);
  ASSERT_TRUE(SendTrackBeacon(account, "77", Address(), Adapters(kTwoAdapters)));
  ASSERT_EQ(1u, server_.Requests().size());
  const runtime_testing::RecordedRequest request = server_.Requests()[0];
  EXPECT_EQ("GET", request.method);
  EXPECT_EQ("/gclient.gif", request.target);
  EXPECT_EQ("HTTP/1.1", request.version);
  EXPECT_EQ("Brisel", request.Header("User-Agent"));

  const std::string cookies = LastCookieHeader();
  EXPECT_EQ("10.20.30.40", CookieValue(cookies, "kvra_ip")) << cookies;   // the first adapter has no address
  EXPECT_EQ("0A-1B-2C-3D-4E-5F", CookieValue(cookies, "kvra_mac"));      // the first adapter's MAC
  EXPECT_EQ(account, CookieValue(cookies, "kvra_qm"));
  EXPECT_EQ("77", CookieValue(cookies, "kvra_gameid"));
  const std::string logtime = CookieValue(cookies, "kvra_logtime");
  ASSERT_TRUE(std::regex_match(logtime, std::regex("[0-9]+"))) << logtime;
  EXPECT_GE(std::stoll(logtime), static_cast<long long>(before));
  EXPECT_LE(std::stoll(logtime), static_cast<long long>(time(nullptr)));
}

// A bare semicolon would end the cookie's value and start an attribute. The expected texts show it
// sent as %3B, the comma as %2C and CR LF as %0D%0A, while "=" and "." travel as they are.
TEST_F(TrackBeacon, AnAccountCannotAddACookieAttribute) {
  const std::string account = "acc" + RunTag() + ";domain=.x.com";
  ASSERT_TRUE(SendTrackBeacon(account, "g,1\r\n", Address(), Adapters(kTwoAdapters)));
  const std::string cookies = LastCookieHeader();
  EXPECT_EQ("acc" + RunTag() + "%3Bdomain=.x.com", CookieValue(cookies, "kvra_qm")) << cookies;
  EXPECT_EQ("g%2C1%0D%0A", CookieValue(cookies, "kvra_gameid"));
}

TEST_F(TrackBeacon, SystemAdaptersGiveAMacInItsForm) {
  // Six pairs of digits and five dashes make 17 characters, and the NUL makes 18.
  char mac[18];
  uint32_t length = sizeof mac;
  std::vector<LocalAdapter> system;
  if (!ReadSystemAdapters(&system) || system.empty()) GTEST_SKIP() << "no adapter listed here";
  ASSERT_TRUE(GetLocalMac(&ReadSystemAdapters, mac, &length));
  EXPECT_EQ(17u, length);
  EXPECT_TRUE(std::regex_match(std::string(mac), std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << mac;
  // The last call left the text's length here, so the size is set again: 17 is one byte short and
  // must be refused.
  length = 17;
  EXPECT_FALSE(GetLocalMac(&ReadSystemAdapters, mac, &length));
}

// Covers both ways of having no adapter: a source that fails and one that succeeds with an empty
// list. Either must stop the beacon before anything reaches the server.
TEST_F(TrackBeacon, NoAdaptersNoRequest) {
  const AdapterSource failing = [](std::vector<LocalAdapter>*) { return false; };
  EXPECT_FALSE(SendTrackBeacon("a", "b", Address(), failing));
  EXPECT_FALSE(SendTrackBeacon("a", "b", Address(), Adapters({})));
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(TrackBeacon, StoresReplyCookiesOnlyBelowStatus400) {
  struct Case {
    const char* name;
    int status;
    std::string set_cookie;  // after "Set-Cookie: "; the cookie name is made unique below
    bool stored;
  };
  const Case cases[] = {
      {"200: the foreign domain is removed", 200, "; domain=.x.com; path=/", true},
      {"200: a capitalised Domain too", 200, "; Domain=.x.com; path=/", true},
      {"200: the domain as the last attribute", 200, "; path=/; domain=.x.com", true},
      {"302 is below 400", 302, "; domain=.x.com; path=/", true},
      {"404 stores nothing", 404, "; domain=.x.com; path=/", false},
      {"500 stores nothing", 500, "; domain=.x.com; path=/", false},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The index gives each case its own cookie, such as "r4_" and the tag for the 404 case, so one
    // stored by an earlier case cannot pass for it.
    const std::string name = "r" + std::to_string(index++) + "_" + RunTag();
    CannedReply reply;
    reply.status = c.status;
    reply.headers = {{"Set-Cookie", name + "=v" + c.set_cookie}};
    server_.SetReply("/gclient.gif", reply);
    // The send succeeds for 404 and 500 as well: the status decides only whether the cookies are
    // kept.
    EXPECT_TRUE(SendTrackBeacon("a", "b", Address(), Adapters(kTwoAdapters)));
    EXPECT_EQ(c.stored ? "v" : "<absent>", CookieValue(StoredCookies(Address()), name));
  }
}

TEST_F(TrackBeacon, NeverComesFromOrGoesToTheCache) {
  CannedReply reply;
  // These headers invite caching as strongly as they can, so a send that allowed it would show as
  // fewer requests or as a cache entry.
  reply.headers = {{"Content-Type", "image/gif"},
                   {"Cache-Control", "public, max-age=86400"},
                   {"Expires", "Thu, 01 Jan 2037 00:00:00 GMT"},
                   {"Last-Modified", "Mon, 01 Jan 2001 00:00:00 GMT"}};
  reply.body = "GIF89a";
  server_.SetReply("/gclient.gif", reply);
  // The tag in the query makes the address new for this run, so an entry left by an earlier run
  // cannot affect the result.
  const std::string address = server_.Url("/gclient.gif?run=" + RunTag());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SendTrackBeacon("a", "b", address, Adapters(kTwoAdapters)));
  EXPECT_EQ(3u, server_.Requests().size());
  char entry[4096];
  DWORD size = sizeof entry;
  EXPECT_FALSE(GetUrlCacheEntryInfoA(address.c_str(), reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(entry), &size));
}

TEST_F(TrackBeacon, TheWorkerSendsTheRequestOnItsOwnThread) {
  std::vector<LocalAdapter> system;
  // The worker is given no adapter source, so this test depends on the machine's own adapters and
  // is skipped where there are none.
  if (!ReadSystemAdapters(&system) || system.empty()) GTEST_SKIP() << "no adapter listed here";
  const std::string account = "worker-" + RunTag();
  EXPECT_TRUE(StartTrackThread(account, "5", Address()));
  // The request comes from another thread, so the test must wait for it before reading the header.
  ASSERT_TRUE(server_.WaitForRequests(1, 10000));
  EXPECT_EQ(account, CookieValue(LastCookieHeader(), "kvra_qm"));
}

TEST_F(TrackBeacon, StoresItsCookiesWhileAnotherProcessReadsTheStore) {
  const std::string event_name = "VeldraCookieReader-" + std::to_string(GetCurrentProcessId());
  // A manual-reset event, not yet set. The reader gets its name on the command line, and the
  // process id keeps runs at the same time apart.
  const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, event_name.c_str());
  ASSERT_NE(nullptr, ready);
  std::string command = "\"" + testing_support::BesideTestBinary("cookie_store_reader.exe") + "\" \"" + Address() +
                        "\" 2500 " + event_name;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // The command line parameter is a writable buffer, so the string's own storage is passed and not
  // c_str().
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  // Sending starts only after this wait, so that the sends overlap with the reading.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 10000)) << "the reader did not start reading";
  int sent = 0;
  // Counts the successes, so one failure among the ten shows as a smaller number.
  for (int i = 0; i < 10; ++i) sent += SendTrackBeacon("shared", "1", Address(), Adapters(kTwoAdapters)) ? 1 : 0;
  EXPECT_EQ(10, sent);
  EXPECT_EQ(10u, server_.Requests().size());
  // Waits for the reader to exit so that it does not run on into later tests.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 15000));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(ready);
}

}  // namespace
