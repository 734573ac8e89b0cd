// The tracking request's texts: cookie form, escaping, adapter values, and the reply cookies' domain removal.
#include "login/tracking/track_cookies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Veldra;

// Checks the cookie texts with plain strings and no network. Most tests run a table of named
// cases, with SCOPED_TRACE putting the case into a failure message. The reply walk is driven by
// ScriptedReply, which stands in for the HTTP reader and counts its calls, so a test can check
// where the walk stopped as well as what it stored.
TEST(TrackCookies, CookieTextHasPathAndAFourDigitExpiryYear) {
  EXPECT_EQ("kvra_ip=10.0.0.7;path=/;expires=Wed, 30-Mar-2050 09:00:00 GMT", FormatTrackCookie("kvra_ip", "10.0.0.7"));
  EXPECT_EQ("kvra_qm=;path=/;expires=Wed, 30-Mar-2050 09:00:00 GMT", FormatTrackCookie("kvra_qm", ""));
}

// Expected texts are written out by hand, not computed, so a change to the escaped set shows up
// here. The "%1" case pins that a percent sign in the input is passed through and not escaped
// itself.
TEST(TrackCookies, EscapesOnlyWhatWouldBreakTheCookie) {
  struct Case { const char* name; std::string in; std::string out; };
  const Case cases[] = {
      {"plain account", "player01", "player01"},
      {"attribute smuggled in", "acc;domain=.x.com", "acc%3Bdomain=.x.com"},
      {"comma, CR and LF", "a,b\r\nc", "a%2Cb%0D%0Ac"},
      {"blank, equals, percent and GBK stay", "a b=%1 测试", "a b=%1 测试"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.out, EscapeCookieValue(c.in));
  }
}

TEST(TrackCookies, MacTextNeedsEighteenBytesAndWritesNoMore) {
  const uint8_t mac[6] = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0xF5};
  char buffer[24];
  // The fill makes a stray write visible: buffer[0] must survive the refused call, and buffer[18]
  // must survive the good one, which uses 0 to 17.
  std::memset(buffer, '#', sizeof buffer);
  // One byte short: the 17 characters would fit, but not their terminator.
  uint32_t length = 17;
  EXPECT_FALSE(FormatMacText(mac, buffer, &length));
  EXPECT_EQ(17u, length);
  EXPECT_EQ('#', buffer[0]);

  // The length is both input and output, so it has to be set again before each call that should
  // succeed.
  length = 18;
  ASSERT_TRUE(FormatMacText(mac, buffer, &length));
  EXPECT_EQ(17u, length);
  EXPECT_STREQ("0A-1B-2C-3D-4E-F5", buffer);
  EXPECT_EQ('#', buffer[18]);  // nothing past the terminator

  EXPECT_FALSE(FormatMacText(nullptr, buffer, &length));
  EXPECT_FALSE(FormatMacText(mac, nullptr, &length));
  EXPECT_FALSE(FormatMacText(mac, buffer, nullptr));
}

TEST(TrackCookies, LocalIpIsTheFirstRealAddressElseTheLast) {
  struct Case { const char* name; std::vector<std::string> in; std::string out; };
  const Case cases[] = {
      {"first adapter unset, second set", {"0.0.0.0", "192.168.1.20"}, "192.168.1.20"},
      {"empty then set", {"", "10.1.2.3", "10.9.9.9"}, "10.1.2.3"},
      {"none qualifies: the last stands", {"", "0.0.0.0"}, "0.0.0.0"},
      {"one adapter", {"172.16.0.1"}, "172.16.0.1"},
      {"no adapter", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.out, PickLocalIpText(c.in));
  }
}

// The cases cover both ends of the host (a port, a path, or neither), the dot count on either side
// of three, and schemes with letters outside "HTTP".
TEST(TrackCookies, RecognisesDottedIpv4Hosts) {
  struct Case { const char* address; bool ip; };
  const Case cases[] = {
      {"http://10.1.2.3/gclient.gif", true},
      {"http://127.0.0.1:8080/gclient.gif", true},
      {"HTTP://10.1.2.3:80", true},
      {"http://10.1.2.3", true},
      {"http://1.2.3/gclient.gif", false},
      {"http://a.b.c.d/gclient.gif", false},
      {"http://1.2.3.4.5/x", false},
      {"http://stat.example/gclient.gif", false},
      {"https://10.1.2.3/x", false},
      {"ftp://10.1.2.3/x", false},
      {"10.1.2.3/gclient.gif", false},
      {"http:///gclient.gif", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(c.ip, IsIpHostUrl(c.address));
  }
}

// Blanks are part of the expected texts: removal starts at the attribute's name, so the blank
// before it stays. Two removed attributes therefore leave three blanks before "path".
TEST(TrackCookies, RemovesDomainAttributesAtAttributeBoundaries) {
  struct Case { const char* name; std::string in; std::string out; };
  const Case cases[] = {
      {"between attributes: name through the next semicolon", "a=b; domain=.x.com; path=/", "a=b;  path=/"},
      {"any letter case", "a=b; Domain=.x.com; path=/", "a=b;  path=/"},
      {"no blank before it", "a=b;DOMAIN=.x.com;path=/", "a=b;path=/"},
      {"blank before the equals sign", "a=b; domain =.x.com; path=/", "a=b;  path=/"},
      {"last attribute: from its semicolon to the end", "a=b; path=/; domain=.x.com", "a=b; path=/"},
      {"two of them", "a=b; domain=.x.com; domain=.y.com; path=/", "a=b;   path=/"},
      {"the cookie's own name is no attribute", "domain=1; path=/", "domain=1; path=/"},
      {"a name that ends in domain", "mydomain=1; path=/", "mydomain=1; path=/"},
      {"a value that holds domain", "a=subdomain; path=/", "a=subdomain; path=/"},
      {"an attribute that only starts with domain", "a=b; domainx=1; path=/", "a=b; domainx=1; path=/"},
      {"a path that holds domain", "a=b; path=/domain/; secure", "a=b; path=/domain/; secure"},
      {"no attributes", "a=b", "a=b"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The function edits in place and the case is const, so it works on a copy.
    std::string text = c.in;
    StripCookieDomain(&text);
    EXPECT_EQ(c.out, text);
  }
  // Passes if it returns at all: a null pointer is ignored.
  StripCookieDomain(nullptr);
}

// A scripted reply: each entry is read at its index; a read past the script or of a null entry fails, and
// `stuck_at` answers without moving the index on.
struct ScriptedReply {
  std::vector<const char*> headers;
  // The index is unsigned and is widened before the comparison, so -1 matches no entry and the
  // script always moves on.
  int64_t stuck_at = -1;
  // Counts each call, including the last one that fails: two readable headers give 3.
  int reads = 0;

  // The reader holds a pointer to this object, so the reply must outlive it and must stay in
  // place. The count lands in the original even when the std::function is copied.
  SetCookieReader Reader() {
    return [this](uint32_t* index, std::string* cookie) {
      // Turns an endless walk into a wrong read count, which fails the test instead of hanging it.
      if (++reads > 100) return false;  // a walk that would never end
      if (*index >= headers.size() || !headers[*index]) return false;
      *cookie = headers[*index];
      // With stuck_at 1, index 0 moves to 1 and "a=1" is stored; the next read returns "b=2" but
      // leaves 1 in place, so the walk ends after 2 reads.
      if (static_cast<int64_t>(*index) != stuck_at) ++*index;
      return true;
    };
  }
};

TEST(TrackCookies, WalksReplyCookiesUntilAReadFails) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    bool strip;
    std::vector<std::string> stored;
    int reads;
  };
  Case cases[] = {
      {"every header, domains removed", {{"a=1; domain=.x.com; path=/", "b=2"}}, true, {"a=1;  path=/", "b=2"}, 3},
      {"domains kept for a named host", {{"a=1; domain=.x.com"}}, false, {"a=1; domain=.x.com"}, 2},
      {"empty headers are passed over", {{"", "c=3"}}, true, {"c=3"}, 3},
      {"a header left empty by the removal is passed over", {{"; domain=.x.com", "c=3"}}, true, {"c=3"}, 3},
      {"a header that cannot be read ends the walk", {{"a=1", nullptr, "c=3"}}, true, {"a=1"}, 2},
      {"a read that does not move on ends the walk", {{"a=1", "b=2", "c=3"}, 1}, true, {"a=1"}, 2},
      {"no header", {{}}, true, {}, 1},
  };
  // By reference and not const, since the reader changes the reply's count, which is compared
  // below.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> stored;
    WalkReplyCookies(c.reply.Reader(), c.strip, [&](const std::string& cookie) { stored.push_back(cookie); });
    EXPECT_EQ(c.stored, stored);
    EXPECT_EQ(c.reads, c.reply.reads);
  }
  // An empty reader ends the walk before the empty `store` could matter.
  WalkReplyCookies(nullptr, true, nullptr);
}

}  // namespace
