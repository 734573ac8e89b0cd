// The text form of enciphered bytes: two lower-case hexadecimal digits per byte, and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Two lower-case digits per byte ("%02x"); empty for a null input or a count below 1.
std::string BytesToHexText(const uint8_t* bytes, int32_t count);

// Writes one byte per pair of characters into `out` and returns how many. 0, and nothing written, for a
// null or empty text, a text of odd length, or one that would give more than `capacity` bytes.
int32_t HexTextToBytes(uint8_t* out, size_t capacity, const char* text);

// Folds the two characters of a pair into a byte: 0-9 and A-F / a-f by their value, each step multiplying
// the value so far by 16. Any other character prints "Err   in   s2h,S   isn't   a   Hex" on the standard
// output and is passed over, so the byte comes from the other character alone.
uint8_t HexPairToByte(const char* pair);
