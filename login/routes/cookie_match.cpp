// Matching partner cookies.
#include "login/routes/cookie_match.h"

namespace Veldra {
namespace {

// Decides by plain substring search whether a file name or a cache entry belongs to a partner. For
// a cookie entry CookieEntryHost first cuts the address down to its host, as a view into the
// caller's text. StartsWithIgnoringCase folds only `text`, so `head` must be given in lower case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view head) {
  if (text.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != head[i]) return false;
  }
  return true;
}

}  // namespace

bool CookieFileMatches(std::string_view file_name, std::string_view word) {
  return !word.empty() && file_name.find(word) != std::string_view::npos;
}

std::string_view CookieEntryHost(std::string_view source_address) {
  std::string_view rest = source_address;
  if (StartsWithIgnoringCase(rest, "cookie:")) {
    rest.remove_prefix(7);
    const size_t slash = rest.find('/');
    // Without a slash `slash` is npos, and substr then takes all of the rest.
    const std::string_view user_and_host = rest.substr(0, slash);
    const size_t at = user_and_host.find('@');
    return at == std::string_view::npos ? user_and_host : user_and_host.substr(at + 1);
  }
  const size_t scheme = rest.find("://");
  if (scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
  return rest.substr(0, rest.find_first_of("/?#"));
}

bool CacheEntryMatches(std::string_view source_address, bool cookie_entry, std::string_view word) {
  if (word.empty()) return false;
  const std::string_view searched = cookie_entry ? CookieEntryHost(source_address) : source_address;
  return searched.find(word) != std::string_view::npos;
}

}  // namespace Veldra
