// The client's cipher slots.
#include "sdk/cipher/cipher_slots_win.h"

#include <cstring>

#include "runtime/core/exception/catch_block_win.h"

namespace cipher_slots {

// Passes each call on to the matching method of the cipher object inside a try block, so that a
// thrown failure becomes a trace under the slot's name and a result of 0. The string forms share
// StringForm, which runs a buffer form in a fixed area on the stack and copies the result out.
// Their callers therefore see a failure, a text that does not fit and an empty result alike, as
// the empty string.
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

int32_t EncryptExBuffer(CBinarySerialize* cipher, const char* plain, char* out, size_t capacity) {
  try {
    return cipher->EncryptEx1(plain, out, capacity);
  }
  RUNTIME_CATCH_ALL("CWQSDK::EncryptEx")
  return 0;
}

int32_t DecryptExBuffer(CBinarySerialize* cipher, const char* hex, char* out, size_t capacity) {
  try {
    return cipher->DecryptEx1(hex, out, capacity);
  }
  RUNTIME_CATCH_ALL("CWQSDK::DecryptEx")
  return 0;
}

namespace {

// Default arguments are not part of a function pointer's type, so a call through this type must
// state the capacity.
typedef int32_t (*BufferForm)(CBinarySerialize*, const char*, char*, size_t);

std::string StringForm(BufferForm form, CBinarySerialize* cipher, const char* text) {
  char area[kStringFormArea] = {};
  // Passing the real size makes a result that is too long come back as 0 instead of running past
  // the area.
  const int32_t length = form(cipher, text, area, sizeof(area));
  // The string is built from the returned length, not from the terminator. The test for a positive
  // length keeps a negative value from being cast to a huge size.
  std::string result = length > 0 ? std::string(area, static_cast<size_t>(length)) : std::string();
  std::memset(area, 0, sizeof(area));  // may hold a plain text
  return result;
}

}  // namespace

std::string EncryptString(CBinarySerialize* cipher, const char* plain) {
  return StringForm(&EncryptBuffer, cipher, plain);
}
std::string DecryptString(CBinarySerialize* cipher, const char* hex) { return StringForm(&DecryptBuffer, cipher, hex); }
std::string EncryptExString(CBinarySerialize* cipher, const char* plain) {
  return StringForm(&EncryptExBuffer, cipher, plain);
}
std::string DecryptExString(CBinarySerialize* cipher, const char* hex) {
  return StringForm(&DecryptExBuffer, cipher, hex);
}

}  // namespace cipher_slots
