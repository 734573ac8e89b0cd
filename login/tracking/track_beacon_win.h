// The tracking request: five cookies stored for the tracking address in the WinInet cookie store, one GET of
// the address so that they travel with it, and the cookies the endpoint sets stored in turn.
#pragma once

#include <string>

#include "login/tracking/local_adapters_win.h"

namespace Veldra {

// Cookies, in order: kvra_ip (local address), kvra_mac (first adapter's MAC), kvra_qm (`account`),
// kvra_gameid (`game_id`), kvra_logtime (time() in seconds); the host's two texts escaped (EscapeCookieValue).
// The request never comes from the cache. A reply below status 400 has each non-empty Set-Cookie stored
// for the address (its domain attribute removed first when the address's host is a dotted IPv4 address); the
// walk ends at the first header that cannot be read (one longer than 19,999 bytes included). The body is not
// read. A cookie write refused for a sharing violation (another process reading the store) is tried again for
// up to half a second. False at the first failure (adapters, a cookie, the session, the request); the caller
// ignores it.
// Threads: any; blocks for the request.
bool SendTrackBeacon(const std::string& account, const std::string& game_id, const std::string& address,
                     const AdapterSource& adapters);

}  // namespace Veldra
