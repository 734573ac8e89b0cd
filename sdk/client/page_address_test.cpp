// Service page addresses: every page type of both built-in sets, the escaped texts and the limits.
#include "sdk/client/page_address.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/sdk_settings.h"

namespace {

using page_address::AddressResult;
using page_address::BuildPageAddress;
using page_address::ServicePages;

// Checks the page addresses without a client or a network: the getters supply the sets,
// BuildPageAddress builds from them, and the tests compare whole addresses, fixed endings or the
// result code. The table of cases pairs each page type with the setting it must use and the gd of
// its set. The limit tests work at the exact boundary, with the last length that is accepted and
// the first that is refused.
struct PageCase {
  const char* name;
  ServicePages pages;
  int page_type;
  const char* base;
  const char* gd;
};

// The four numbers passed, 7, 3, 4 and 5, are all different, so two parameters swapped in the
// format would show up in ut, gm, ar or sv.
TEST(PageAddress, BuildsEveryPageOfBothSets) {
  const ServicePages basic = page_address::BasicPages(), fallback = page_address::FallbackPages();
  const PageCase kCases[] = {
      {"basic help", basic, 1, sdk_settings::kBasicHelpPage, ""},
      {"basic question", basic, 2, sdk_settings::kBasicQuestionPage, ""},
      {"basic forum", basic, 3, sdk_settings::kBasicForumPage, ""},
      {"basic chat", basic, 4, sdk_settings::kBasicChatPage, ""},
      {"fallback help", fallback, 1, sdk_settings::kFallbackHelpPage, "12"},
      {"fallback question", fallback, 2, sdk_settings::kFallbackQuestionPage, "12"},
      {"fallback forum", fallback, 3, sdk_settings::kFallbackForumPage, "12"},
      {"fallback chat", fallback, 4, sdk_settings::kFallbackChatPage, "12"},
  };
  for (const PageCase& c : kCases) {
    // Names the failing row, as the assertions below are shared by all eight.
    SCOPED_TRACE(c.name);
    std::string address;
    ASSERT_EQ(AddressResult::kBuilt, BuildPageAddress(c.pages, c.page_type, 7, "0a1b", 3, 4, 5, "x y", &address));
    EXPECT_EQ(std::string(c.base) + "?co=1&tp=2&ut=7&id=0a1b&gd=" + c.gd + "&gm=3&ar=4&sv=5&rl=x+y&ranid=0", address);
  }
}

TEST(PageAddress, FixedPathsAndHostsOfTheBuiltInSets) {
  const ServicePages basic = page_address::BasicPages(), fallback = page_address::FallbackPages();
  // The size check comes first because the subtraction would wrap round for a text shorter than
  // its tail.
  auto ends = [](const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  EXPECT_TRUE(ends(basic.help, "/zrchweb/default.asp"));
  EXPECT_TRUE(ends(basic.question, "/IQ/Default.aspx"));
  EXPECT_TRUE(ends(basic.forum, "/BBS/Default.aspx"));
  EXPECT_TRUE(ends(basic.chat, "/v4/chat/chat.php"));
  EXPECT_TRUE(ends(basic.message, "/v4/dztservice/dztmsg"));
  EXPECT_EQ("", basic.gd);
  EXPECT_TRUE(ends(fallback.help, "/zrchwebmini/"));
  // The two help pages must already differ within their first 20 characters, not just in their
  // endings.
  EXPECT_NE(basic.help.substr(0, 20), fallback.help.substr(0, 20));
  EXPECT_TRUE(ends(fallback.question, ":9000/IQ/Default.aspx"));
  EXPECT_TRUE(ends(fallback.forum, ":9000/BBS/Default.aspx"));
  EXPECT_EQ(basic.chat, fallback.chat);
  EXPECT_TRUE(ends(fallback.message, "/v4/dztservice/dztmsg"));
  EXPECT_NE(basic.message, fallback.message);
  EXPECT_EQ("12", fallback.gd);
}

TEST(PageAddress, OtherPageTypesGiveNoAddress) {
  for (int type : {0, 5, -1, 100}) {
    SCOPED_TRACE(type);
    // Starts non-empty to show that a refused page type clears what an earlier call left behind.
    std::string address = "stale";
    EXPECT_EQ(AddressResult::kNoPage,
              BuildPageAddress(page_address::BasicPages(), type, 1, "id", 1, 1, 1, "rl", &address));
    EXPECT_EQ("", address);
  }
}

TEST(PageAddress, EscapesTheServicesGdText) {
  ServicePages pages = page_address::BasicPages();
  pages.gd = "a&b=c d";
  std::string address;
  // The null rl must give an empty field, not a refusal.
  ASSERT_EQ(AddressResult::kBuilt, BuildPageAddress(pages, 1, 1, "id", 1, 1, 1, nullptr, &address));
  EXPECT_NE(std::string::npos, address.find("&gd=a%26b%3Dc+d&gm=1")) << address;
  EXPECT_NE(std::string::npos, address.find("&rl=&ranid=0")) << address;
}

TEST(PageAddress, KeepsRlAndTheAddressWithinTheirLimits) {
  const ServicePages pages = page_address::BasicPages();
  std::string address;
  // 66 escapes are 198 characters, 67 are 201.
  EXPECT_EQ(AddressResult::kBuilt, BuildPageAddress(pages, 1, 1, "id", 1, 1, 1, std::string(66, '&').c_str(), &address));
  // 66 escapes and one letter make 66 * 3 + 1 = 199 characters, exactly the limit.
  EXPECT_EQ(AddressResult::kBuilt, BuildPageAddress(pages, 1, 1, "id", 1, 1, 1, (std::string(66, '&') + "a").c_str(), &address));
  // One letter more makes 200. The refusal also empties the address that the call before had
  // built.
  EXPECT_EQ(AddressResult::kTooLong,
            BuildPageAddress(pages, 1, 1, "id", 1, 1, 1, (std::string(66, '&') + "ab").c_str(), &address));
  EXPECT_EQ("", address);

  // The address itself: the longest id that still fits 1,023 characters, and one more.
  ASSERT_EQ(AddressResult::kBuilt, BuildPageAddress(pages, 1, 1, "", 1, 1, 1, "", &address));
  // With id and rl empty the rest of the address has a fixed length, so what is left up to 1,023
  // is the longest id that fits.
  const size_t room = page_address::kAddressLimit - address.size();
  EXPECT_EQ(AddressResult::kBuilt, BuildPageAddress(pages, 1, 1, std::string(room, 'f'), 1, 1, 1, "", &address));
  EXPECT_EQ(page_address::kAddressLimit, address.size());
  EXPECT_EQ(AddressResult::kTooLong, BuildPageAddress(pages, 1, 1, std::string(room + 1, 'f'), 1, 1, 1, "", &address));
  EXPECT_EQ("", address);
}

}  // namespace
