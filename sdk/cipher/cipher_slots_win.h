// The service client's cipher slots over its cipher object: the buffer forms (slots 14 and 16 with the
// default key, 22 and 24 with the dynamic key) under the library's standard catch block, and the string
// forms (slots 13, 15, 21 and 23), which go through them in a 200-byte area. The client object forwards its
// slots here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/cipher/binary_serialize_win.h"

namespace cipher_slots {

// The string forms' result area: a text of 200 bytes or more with its terminator is the empty string, so
// enciphering takes plain texts of at most 96 bytes.
constexpr size_t kStringFormArea = 200;

// Slot 14: CBinarySerialize::Encrypt into `out`, which must hold the result (`capacity` bounds it where the
// caller knows its size). A failure thrown on the way is written as a "CWQSDK::Encrypt" trace and gives 0.
int32_t EncryptBuffer(CBinarySerialize* cipher, const char* plain, char* out,
                      size_t capacity = string_cipher::kUncheckedArea);
// Slot 16: likewise with CBinarySerialize::Decrypt and "CWQSDK::Decrypt".
int32_t DecryptBuffer(CBinarySerialize* cipher, const char* hex, char* out,
                      size_t capacity = string_cipher::kUncheckedArea);

// Slots 22 and 24: EncryptEx1 and DecryptEx1 likewise ("CWQSDK::EncryptEx", "CWQSDK::DecryptEx").
int32_t EncryptExBuffer(CBinarySerialize* cipher, const char* plain, char* out,
                        size_t capacity = string_cipher::kUncheckedArea);
int32_t DecryptExBuffer(CBinarySerialize* cipher, const char* hex, char* out,
                        size_t capacity = string_cipher::kUncheckedArea);

// Slots 13, 15, 21 and 23: the text of the buffer form in a 200-byte area; the empty string when it does
// not fit.
std::string EncryptString(CBinarySerialize* cipher, const char* plain);
std::string DecryptString(CBinarySerialize* cipher, const char* hex);
std::string EncryptExString(CBinarySerialize* cipher, const char* plain);
std::string DecryptExString(CBinarySerialize* cipher, const char* hex);

}  // namespace cipher_slots
