// The escaping of the texts that go into a service page's address: ASCII letters and digits stay as they
// are, white-space characters become "+", every other byte becomes "%" and its two upper-case hexadecimal
// digits (so a GBK character becomes two escapes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace page_address {

// The escaped form of `text` (null: empty) into `escaped`, when it has at most `maxLength` characters;
// false, and `escaped` empty, when it is longer.
bool EscapeForAddress(const char* text, size_t maxLength, std::string* escaped);

// UrlEscape as the client offers it: writes the escaped `text` and its terminator into `out` (room for
// `capacity` bytes) and returns its length. A text whose escaped form does not fit is refused: the empty
// text and 0 (nothing at all for a capacity of 0 or a null `out`).
uint32_t UrlEscape(const char* text, char* out, size_t capacity);

}  // namespace page_address
