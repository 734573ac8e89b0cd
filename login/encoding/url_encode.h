// The URL encoders of the partner login addresses and of the signed request-token requests.
#pragma once

#include <cstdint>
#include <string>

namespace Veldra {

// Upper-case hexadecimal digit of the low four bits of `value` ('0' to '9', 'A' to 'F').
char HexDigit(uint32_t value);

// ASCII letters and digits stay; each white-space byte (space, \t, \n, \v, \f, \r) becomes "+"; every other
// byte, the hyphen, full stop, underscore, tilde and bytes 0x80 to 0xFF included, becomes "%XX".
std::string UrlEncode(const std::string& text);

// For the request-token endpoint inside the OAuth base string: letters and digits stay, white space becomes
// "+", ":" and "/" become "%3A" and "%2F", every other byte is copied unchanged.
std::string UrlEncodeOAuth(const std::string& text);

// The percent-encoding of OAuth 1.0 (RFC 5849, section 3.6) for parameter names, values and secrets: ASCII
// letters, digits, "-", ".", "_" and "~" stay; every other byte becomes "%XX" (upper case), a blank included.
std::string PercentEncodeOAuth(const std::string& text);

}  // namespace Veldra
