// Service page addresses.
#include "sdk/client/page_address.h"

#include <atomic>
#include <cstdio>

#include "sdk/client/url_escape.h"
#include "sdk/sdk_settings.h"

namespace page_address {
namespace {

// Supplies the two built-in sets of service pages and turns one page of a set into a full address
// with the player's parameters. A caller takes a set from BasicPages or FallbackPages, or brings
// its own, and hands it to BuildPageAddress, which escapes rl and gd, formats the query and
// reports the outcome. Both getters look at their test pointer first; the pointers are atomic, but
// the sets behind them are read without a lock.
std::atomic<const ServicePages*> g_basicForTests{nullptr};
std::atomic<const ServicePages*> g_fallbackForTests{nullptr};

}  // namespace

void SetBuiltInPagesForTests(const ServicePages* basic, const ServicePages* fallback) {
  g_basicForTests.store(basic);
  g_fallbackForTests.store(fallback);
}

ServicePages BasicPages() {
  if (const ServicePages* pages = g_basicForTests.load()) return *pages;
  ServicePages pages;
  pages.help = sdk_settings::kBasicHelpPage;
  pages.question = sdk_settings::kBasicQuestionPage;
  pages.forum = sdk_settings::kBasicForumPage;
  pages.chat = sdk_settings::kBasicChatPage;
  pages.message = sdk_settings::kBasicMessageEndpoint;
  return pages;
}

ServicePages FallbackPages() {
  if (const ServicePages* pages = g_fallbackForTests.load()) return *pages;
  ServicePages pages;
  pages.gd = sdk_settings::kFallbackGd;
  pages.help = sdk_settings::kFallbackHelpPage;
  pages.question = sdk_settings::kFallbackQuestionPage;
  pages.forum = sdk_settings::kFallbackForumPage;
  pages.chat = sdk_settings::kFallbackChatPage;
  pages.message = sdk_settings::kFallbackMessageEndpoint;
  return pages;
}

AddressResult BuildPageAddress(const ServicePages& pages, int32_t pageType, int32_t ut, const std::string& id,
                               int32_t gm, int32_t ar, int32_t sv, const char* rl, std::string* address) {
  // Cleared first, so each failure leaves it empty. It must not be `id` or a text of `pages`,
  // which would be emptied before being read.
  address->clear();
  const std::string* base = nullptr;
  switch (pageType) {
    case kHelpPage: base = &pages.help; break;
    case kQuestionPage: base = &pages.question; break;
    case kForumPage: base = &pages.forum; break;
    case kChatPage: base = &pages.chat; break;
    default: return AddressResult::kNoPage;
  }
  std::string escapedRl, escapedGd;
  // gd gets the whole address's limit, since a longer one could not fit anyway.
  if (!EscapeForAddress(rl, kEscapedRlLimit, &escapedRl) ||
      !EscapeForAddress(pages.gd.c_str(), kAddressLimit, &escapedGd)) {
    return AddressResult::kTooLong;
  }
  char area[kAddressLimit + 1];
  // `id` goes in unescaped, so it must need no escaping, as hexadecimal digits do.
  const int written = std::snprintf(area, sizeof(area), "%s?co=1&tp=2&ut=%d&id=%s&gd=%s&gm=%d&ar=%d&sv=%d&rl=%s&ranid=0",
                                    base->c_str(), static_cast<int>(ut), id.c_str(), escapedGd.c_str(),
                                    static_cast<int>(gm), static_cast<int>(ar), static_cast<int>(sv),
                                    escapedRl.c_str());
  // snprintf returns the length of the uncut text: 1023 still fits beside its terminator, while
  // 1024 means `area` holds a cut address.
  if (written < 0 || static_cast<size_t>(written) > kAddressLimit) return AddressResult::kTooLong;
  address->assign(area, static_cast<size_t>(written));
  return AddressResult::kBuilt;
}

}  // namespace page_address
