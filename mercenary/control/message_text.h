// Texts inside server messages: the body text, "/"-separated fields, decimal numbers read the way the game
// reads them, and map names compared without regard to letter case. Pure; no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The text of `length` bytes from `data`, ending early at its first NUL; empty for no bytes.
std::string_view MerTextAt(const uint8_t* data, size_t length);

// Takes the next token off the front of `*text`: the bytes before the first of `delimiters` (all of the
// text when none occurs); they and that one delimiter leave `*text`. False, with `*token` empty, once the
// text is used up. An empty field between two delimiters is a token of its own, so fields keep their
// places ("a//b" gives "a", "", "b"); a delimiter at the very end ends the text ("a/" gives "a" alone).
// The delimiters are single bytes below 0x40, which no double-byte character contains.
bool GetToken(std::string_view* text, std::string_view delimiters, std::string_view* token);

// Reads a decimal number as the C library's atoi does: leading white space, an optional sign, then digits
// up to the first other byte; no digits give 0. Values beyond 32 bits wrap instead of being undefined.
int32_t MerReadDecimal(std::string_view text);

// True when the two names are equal but for the letter case of single-byte characters. Double-byte (GBK)
// characters compare exactly: a trail byte can fall in the ASCII letter ranges and is not a letter.
bool MerSameNameIgnoringCase(std::string_view a, std::string_view b);
