// Reading the addresses the browser reports: a lower-cased copy that keeps every offset, the parts of an
// address, its query parameters, and whether it lies on a given page or domain. Pure code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Veldra {

// `text` with ASCII capitals made small and every other byte kept. A GBK lead byte (0x81 to 0xFE) and the byte
// after it are copied as they are, as a trail byte can look like a capital. Same length as `text`, so an
// offset found in the copy cuts the original.
std::string LowerAscii(std::string_view text);

// scheme "://" authority path ["?" query] ["#" fragment]. Views into the address given to SplitAddress.
struct AddressParts {
  bool ok = false;              // false: no "://" after a non-empty scheme
  std::string_view scheme;      // before "://"
  std::string_view authority;   // up to the first "/", "?" or "#"
  std::string_view path;        // up to the first "?" or "#"; may be empty
  size_t query_begin = 0;       // offset of the text after "?" (the address's size when there is none)
  size_t query_end = 0;         // offset of the "#" that ends the query, or the address's size
};
AddressParts SplitAddress(std::string_view address);

// Where the query parameter `name` (lower case, without "=") begins in `lower_address`: an occurrence of
// name + "=" right after the "?" that opens the query or after an "&" inside it (never in the fragment, never
// as the tail of a longer name such as "error_code"). npos when it is not a parameter there, or when the
// text is not a full address.
size_t FindQueryParameter(std::string_view lower_address, std::string_view name);

// Whether `address` is on the page `page`: the same scheme and authority (letter case ignored, a default port
// 80 or 443 of its scheme written or not) and the same path (exactly; an empty path is "/"). False when
// either is not a full address.
bool OnPage(std::string_view address, std::string_view page);

// Whether `address` is an http or https address whose host (the authority without a port; an authority with a
// user part never counts) is `domain` or a name under it, letter case ignored.
bool OnDomain(std::string_view address, std::string_view domain);

}  // namespace Veldra
