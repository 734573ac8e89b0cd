// The texts of the tracking request: the cookies it stores before the request, the adapter values they carry,
// and the reading of the cookies the endpoint sets in its reply. Pure code: no Windows header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Veldra {

// "name=value;path=/;expires=Wed, 30-Mar-2050 09:00:00 GMT". The year is written with four digits: a two-digit
// "50" is read as 1950, so the cookie would be dropped as expired before the request.
std::string FormatTrackCookie(std::string_view name, std::string_view value);

// A value from the host with every byte that would end the cookie or start an attribute (";" and ",") and
// every line break (CR, LF) written as "%" and two upper-case hex digits; all other bytes unchanged.
std::string EscapeCookieValue(std::string_view value);

// "%02X-%02X-%02X-%02X-%02X-%02X" of the first six address bytes into `buffer`, NUL-terminated. `length` holds
// the buffer's size on entry and the text's length (17) on success; false, with nothing written, when the
// buffer has fewer than 18 bytes or any argument is null.
bool FormatMacText(const uint8_t address[6], char* buffer, uint32_t* length);

// The first address text that is neither empty nor "0.0.0.0"; when none qualifies, the last one (empty for an
// empty list). One text per adapter, in the order the system lists them.
std::string PickLocalIpText(const std::vector<std::string>& adapter_addresses);

// Whether the host of `address` is a dotted IPv4 address: the scheme is one or more of the letters of "HTTP"
// in either case, then "://", then the host up to the first ":" or "/" (or the end); true when the host is not
// empty, holds only digits and dots, and has exactly three dots.
bool IsIpHostUrl(std::string_view address);

// Removes every "domain" attribute of a Set-Cookie text in place. Attributes are the ";"-separated pieces after
// the first one (name=value, never an attribute); the name is matched without regard to ASCII case after
// leading blanks. An attribute followed by ";" goes from its name through that ";"; the last attribute goes
// from the ";" before it to the end. Nothing else changes.
void StripCookieDomain(std::string* cookie);

// Reads one Set-Cookie header of a reply: the text of the header at *index, with *index moved on; false when
// there is none more or it cannot be read (one longer than the reader's buffer included).
using SetCookieReader = std::function<bool(uint32_t* index, std::string* cookie)>;

// Hands each Set-Cookie of a reply, in order and with its domain attributes removed when `strip_domain`, to
// `store`, unless that leaves it empty. Ends at the first read that fails or leaves the index where it was.
void WalkReplyCookies(const SetCookieReader& read, bool strip_domain,
                      const std::function<void(const std::string& cookie)>& store);

}  // namespace Veldra
