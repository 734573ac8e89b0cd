// Address reading: the lower-cased copy keeps GBK characters and every offset, parameters are found only at
// their boundaries inside the query, and pages and domains compare the way addresses do.
#include "login/routes/page_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Veldra::FindQueryParameter;
using Veldra::LowerAscii;
using Veldra::OnDomain;
using Veldra::OnPage;

// Checks the address functions on fixed strings, mostly through tables whose first column names
// the case in a failure message. The first test covers the lower-cased copy, byte by byte around
// two-byte characters; the others cover where a parameter begins, when two addresses are the same
// page, and when a host belongs to a domain. Many rows differ from a matching address in one
// respect only, so a failure points at the rule that changed.
TEST(PageAddress, LowerCasesAsciiOnlyAndKeepsGbkCharacters) {
  EXPECT_EQ("http://a.b/?code=abc", LowerAscii("HTTP://A.B/?Code=AbC"));
  // 0x81 0x41 is a GBK character whose trail byte reads as "A"; 0xB6 0xA1 is another.
  const std::string gbk = "\x81\x41Z\xB6\xA1Q";
  // Z and Q are folded, but the 0x41 after 0x81 is not, although alone it would be a capital A.
  EXPECT_EQ("\x81\x41z\xB6\xA1q", LowerAscii(gbk));
  EXPECT_EQ("\x81", LowerAscii("\x81")) << "a lead byte at the end stays";
  EXPECT_EQ(gbk.size(), LowerAscii(gbk).size());
}

TEST(PageAddress, FindsParametersAtTheirBoundariesInTheQueryOnly) {
  struct Case { const char* name; const char* address; const char* parameter; size_t at; };
  constexpr size_t npos = std::string::npos;
  const Case cases[] = {
      {"first parameter", "http://h/p?code=1", "code", 11},
      {"after an &", "http://h/p?a=1&code=2", "code", 15},
      {"tail of a longer name", "http://h/p?error_code=5", "code", npos},
      {"longer name first, the real one later", "http://h/p?error_code=5&code=6", "code", 24},
      {"a name without =", "http://h/p?code&x=1", "code", npos},
      {"a longer name that starts with it", "http://h/p?codex=1", "code", npos},
      {"in the path", "http://h/code=1/p?x=1", "code", npos},
      {"in the fragment", "http://h/p?x=1#code=1", "code", npos},
      {"a ? inside the fragment", "http://h/p#a?code=1", "code", npos},
      {"no query", "http://h/p", "code", npos},
      {"not an address", "code=1?code=2", "code", npos},
      {"empty value at the end", "http://h/p?code=", "code", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The addresses go in directly, as they are already in lower case.
    EXPECT_EQ(c.at, FindQueryParameter(c.address, c.parameter));
  }
}

TEST(PageAddress, ComparesPagesByScheme_AuthorityAndPath) {
  struct Case { const char* name; const char* address; const char* page; bool same; };
  const Case cases[] = {
      {"query and fragment do not count", "http://h.example/cb?code=1#x", "http://h.example/cb", true},
      {"scheme and host ignore case", "HTTP://H.Example/cb", "http://h.example/cb", true},
      {"the path does not", "http://h.example/CB", "http://h.example/cb", false},
      {"an empty path is /", "http://h.example?code=1", "http://h.example/", true},
      {"default port written", "http://h.example:80/cb", "http://h.example/cb", true},
      {"default port of https", "https://h.example:443/cb", "https://h.example/cb", true},
      {"another port", "http://h.example:8080/cb", "http://h.example/cb", false},
      {"another scheme", "https://h.example/cb", "http://h.example/cb", false},
      {"a user part", "http://h.example@evil.example/cb", "http://h.example/cb", false},
      {"a longer path", "http://h.example/cb/more", "http://h.example/cb", false},
      {"no scheme", "h.example/cb", "h.example/cb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.same, OnPage(c.address, c.page));
  }
}

TEST(PageAddress, ComparesDomainsByWholeLabels) {
  struct Case { const char* name; const char* address; bool on; };
  // The port is cut off before the comparison, so ":8443" does no harm. "evilsina.example" does
  // end in the domain, but the byte before it is "l" and not a dot.
  const Case cases[] = {
      {"the domain itself", "http://sina.example/x", true},
      {"a host under it", "https://api.SINA.example:8443/x?y", true},
      {"a host that ends in it without a dot", "http://evilsina.example/x", false},
      {"a host that starts with it", "http://sina.example.evil.example/", false},
      {"the domain in the path", "http://evil.example/sina.example", false},
      {"a user part", "http://sina.example@evil.example/", false},
      {"another scheme", "ftp://sina.example/", false},
      {"not an address", "sina.example", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.on, OnDomain(c.address, "sina.example"));
  }
  // An empty domain is turned down by a check of its own, even for an address that is otherwise
  // valid.
  EXPECT_FALSE(OnDomain("http://sina.example/", ""));
}

}  // namespace
