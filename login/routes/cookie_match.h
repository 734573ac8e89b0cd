// Which of a partner's cookies the clearing of partner cookies removes: files of the cookie folder by their
// name, cookie entries of the URL cache by their host. Pure code.
#pragma once

#include <string_view>

namespace Veldra {

// A cookie file is a partner's when its own name contains `word` (case-sensitive); the folder it lies in does
// not count, so a profile folder whose path holds the word leaves other partners' cookies alone. An empty word
// matches nothing.
bool CookieFileMatches(std::string_view file_name, std::string_view word);

// The host of a cookie entry's source address "Cookie:<user>@<host><path>" (the text between the "@" and the
// next "/"); without a user part, between "Cookie:" and the "/". Other addresses: their authority.
std::string_view CookieEntryHost(std::string_view source_address);

// A URL-cache entry is a partner's: a cookie entry when its host contains `word`, any other entry when its
// source address does (case-sensitive). An empty word matches nothing.
bool CacheEntryMatches(std::string_view source_address, bool cookie_entry, std::string_view word);

}  // namespace Veldra
