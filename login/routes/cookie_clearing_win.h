// Clearing a partner's cookies before its login page opens, so the partner asks for the login afresh.
#pragma once

#include <string>

namespace Veldra {

// The current user's cookie folder (CSIDL_COOKIES); empty when the shell cannot give it.
std::string CookieDirectory();

// Threads: the user-interface thread.
// With an empty `word`, or when `directory` is empty or cannot be listed, nothing happens. Otherwise: every
// plain file directly in `directory` whose name contains `word` is emptied; the process's browser session
// ends (when it cannot, "err=<last error>\n" goes to `session_log`, made anew); then the cookie entries of the
// URL cache whose host contains `word` are deleted. Nothing here stops the route: failures are only logged.
void ClearPartnerCookies(const std::string& directory, const std::string& word,
                         const std::string& session_log);
// The same with the user's cookie folder and the configured session log.
void ClearPartnerCookies(const std::string& word);

// Walks the URL cache and deletes each entry that CacheEntryMatches `word`: with `cookie_flag` 1 only cookie
// entries (type bit 0x100000), with 0 only the others. True when the cache had at least one entry.
bool DeleteUrlCacheEntries(int cookie_flag, const std::string& word);

}  // namespace Veldra
