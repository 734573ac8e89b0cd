// The client's cipher slots.
#include "sdk/cipher/cipher_slots_win.h"

#include "runtime/core/exception/catch_block_win.h"

namespace cipher_slots {

int32_t EncryptBuffer(CBinarySerialize* cipher, const char* plain, char* out, size_t capacity) {
  try {
    return cipher->Encrypt(plain, out, capacity);
  }
  RUNTIME_CATCH_ALL("CWQSDK::Encrypt")
  return 0;
}

int32_t DecryptBuffer(CBinarySerialize* cipher, const char* hex, char* out, size_t capacity) {
  try {
    return cipher->Decrypt(hex, out, capacity);
  }
  RUNTIME_CATCH_ALL("CWQSDK::Decrypt")
  return 0;
}

std::string EncryptString(CBinarySerialize* cipher, const char* plain) {
  char area[kStringFormArea] = {};
  const int32_t length = EncryptBuffer(cipher, plain, area, sizeof(area));
  return length > 0 ? std::string(area, static_cast<size_t>(length)) : std::string();
}

std::string DecryptString(CBinarySerialize* cipher, const char* hex) {
  char area[kStringFormArea] = {};
  const int32_t length = DecryptBuffer(cipher, hex, area, sizeof(area));
  return length > 0 ? std::string(area, static_cast<size_t>(length)) : std::string();
}

}  // namespace cipher_slots
