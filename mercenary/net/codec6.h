// The game protocol's six-bit text codec. Every byte is first combined by exclusive-or with the codec
// constant; then each three bytes become four characters of six bits plus 59 (";" to "z"), a tail of one
// or two bytes two or three characters. Decoding reverses it; a remainder of one character gives nothing,
// and characters are not validated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Characters for `size` bytes: 4 per three bytes, 2 or 3 for a tail of one or two.
constexpr size_t Encode6Length(size_t size) { return size / 3 * 4 + (size % 3 == 0 ? 0 : size % 3 + 1); }
// Bytes for `size` characters.
constexpr size_t Decode6Length(size_t size) { return size / 4 * 3 + (size % 4 <= 1 ? 0 : size % 4 - 1); }

// Writes Encode6Length(size) characters to `out`; returns their number.
size_t Encode6(const uint8_t* data, size_t size, char* out);
// Writes Decode6Length(size) bytes to `out`; returns their number.
size_t Decode6(const char* text, size_t size, uint8_t* out);

// Appends the encoding to `out`.
void AppendEncode6(const uint8_t* data, size_t size, std::string* out);
std::string Encode6(const std::string& data);
std::string Decode6(const std::string& text);
