// The service's web pages as a client knows them (a base address per page, the message endpoint and the gd
// text), and the address of one page for one player:
// "%s?co=1&tp=2&ut=%d&id=%s&gd=%s&gm=%d&ar=%d&sv=%d&rl=%s&ranid=0".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace page_address {

struct ServicePages {
  std::string gd;
  std::string help;
  std::string question;
  std::string forum;
  std::string chat;
  std::string message;  // the message endpoint the polls fetch
};

// The built-in sets: the basic initialisation's (empty gd) and the extended one's fallback (gd "12").
ServicePages BasicPages();
ServicePages FallbackPages();
// Tests point the built-in sets at their own servers (null: the built-in set again). The sets are borrowed
// and must outlive every client that may still read them. Threads: set before any client initialises.
void SetBuiltInPagesForTests(const ServicePages* basic, const ServicePages* fallback);

enum PageType : int32_t { kHelpPage = 1, kQuestionPage = 2, kForumPage = 3, kChatPage = 4 };

// An address has at most this many characters; the escaped rl at most 199.
constexpr size_t kAddressLimit = 1023;
constexpr size_t kEscapedRlLimit = 199;

enum class AddressResult {
  kBuilt,    // `address` holds the page's address
  kNoPage,   // a page type other than 1 to 4: `address` is empty
  kTooLong,  // the escaped rl or the address would pass its limit: `address` is empty
};

// The address of page `pageType` with the player's parameters; `id` is the enciphered user id, and rl and
// the gd text of `pages` go in escaped. A null rl counts as empty.
AddressResult BuildPageAddress(const ServicePages& pages, int32_t pageType, int32_t ut, const std::string& id,
                               int32_t gm, int32_t ar, int32_t sv, const char* rl, std::string* address);

}  // namespace page_address
