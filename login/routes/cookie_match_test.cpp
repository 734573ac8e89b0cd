// Which cookies count as a partner's: a file by its own name, a cache entry by its cookie's host.
#include "login/routes/cookie_match.h"

#include <gtest/gtest.h>

namespace {

using Veldra::CacheEntryMatches;
using Veldra::CookieEntryHost;
using Veldra::CookieFileMatches;

// Checks the matching rules on fixed strings, with no files or cache involved. File names are
// tested directly; cache entries go through a table that puts the word in the host, the user part
// or the path, and CookieEntryHost is then checked alone.
TEST(CookieMatch, FilesMatchByTheirOwnName) {
  EXPECT_TRUE(CookieFileMatches("user@kuaiwan.example[1].txt", "kuaiwan"));
  EXPECT_FALSE(CookieFileMatches("user@other.example[1].txt", "kuaiwan"));
  EXPECT_FALSE(CookieFileMatches("user@KUAIWAN.example.txt", "kuaiwan")) << "case-sensitive";
  EXPECT_FALSE(CookieFileMatches("anything.txt", ""));
}

TEST(CookieMatch, CacheEntriesOfCookiesMatchByTheirHost) {
  struct Case { const char* name; const char* source; bool cookie; bool matches; };
  // The `cookie` column picks the text searched: with true a word in the path does not count, with
  // false the same kind of address matches.
  const Case cases[] = {
      {"cookie of the partner's host", "Cookie:user@www.renren.example/", true, true},
      {"cookie whose path holds the word", "Cookie:user@other.example/renren/", true, false},
      {"cookie whose user holds the word", "Cookie:renren@other.example/", true, false},
      {"cookie without a user part", "cookie:renren.example/x", true, true},
      {"another entry whose address holds it", "http://other.example/renren/page.html", false, true},
      {"another entry without it", "http://other.example/page.html", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.matches, CacheEntryMatches(c.source, c.cookie, "renren"));
  }
  // The host does hold the partner's name here, so only the empty word can make this false.
  EXPECT_FALSE(CacheEntryMatches("Cookie:user@renren.example/", true, ""));
  EXPECT_EQ("www.renren.example", CookieEntryHost("Cookie:user@www.renren.example/path"));
  EXPECT_EQ("h.example:81", CookieEntryHost("http://h.example:81/x"));
}

}  // namespace
