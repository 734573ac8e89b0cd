// The string cipher's text forms over one keyed wrapper, and its key making from a pass phrase: the part
// that the SDK's cipher object and the string encryption library share.
//
// Text form: the plain text's bytes (to its terminator) in 24-byte units, the last one filled up with 0xFF,
// each unit through D3des, the trailing 0xFF bytes of the whole result dropped, each byte as two
// lower-case hexadecimal digits. Deciphering reverses it, so a plain text that ends in 0xFF loses those.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/cipher/d3_wrapper.h"

namespace string_cipher {

// The deciphering work areas: at most this many bytes (2,048 hexadecimal characters) are deciphered, and a
// plain result must be shorter than it.
constexpr size_t kWorkArea = 1024;
// `capacity` of an output area whose size the caller vouches for (the host-facing buffer forms).
constexpr size_t kUncheckedArea = static_cast<size_t>(-1);

// Writes the hexadecimal text of `plain` and its terminator into `out` (room for `capacity` bytes) and
// returns its length. The empty text and 0 for a null or empty text, a wrapper without key or any other
// failure, and when the text and its terminator would not fit. Nothing is written beyond the text's
// terminator, and nothing at all for a null `out` or a capacity of 0.
int32_t EncryptText(const CD3Wrapper& wrapper, const char* plain, char* out, size_t capacity);

// Writes the plain text of `hex` and its terminator into `out` and returns its length (bytes the unit
// transform gave, to the last byte that is not a dropped 0xFF). The empty text and 0 when the text gives no
// bytes (null, empty, odd length, more than 2,048 characters), for a wrapper without key, a plain result of
// 1,024 bytes or more, or one that would not fit `capacity` with its terminator.
int32_t DecryptText(const CD3Wrapper& wrapper, const char* hex, char* out, size_t capacity);

// Makes the 24-byte key of `passPhrase` (on a writable copy, with `encipher`'s Make3Key) and keys
// `encipher` for enciphering and `decipher` for deciphering. False, and nothing keyed, when the copy cannot
// be made. The wrappers must not be in use meanwhile.
bool LoadKeyPair(const char* passPhrase, CD3Wrapper* encipher, CD3Wrapper* decipher);

// LoadKeyPair with the built-in pass phrase of the default key.
bool LoadDefaultKey(CD3Wrapper* encipher, CD3Wrapper* decipher);

}  // namespace string_cipher
