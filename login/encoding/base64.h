// Base64 (RFC 4648) of a byte string: the text form of the OAuth signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Veldra {

// The standard alphabet with "=" padding and no line breaks; 0 bytes give "" (data may then be null).
std::string Base64Encode(const uint8_t* data, size_t length);

}  // namespace Veldra
