// The string encryption library's cipher object.
#include "encrypt/zrwq_cipher.h"

#include "sdk/cipher/string_cipher.h"

namespace zrwq_encrypt {

// Loads the default key into both wrappers at construction; afterwards encryption uses only
// m_Encipher and decryption only m_Decipher, and the caller's capacity is passed on to the SDK's
// text functions.
CBinarySerialize::CBinarySerialize() { string_cipher::LoadDefaultKey(&m_Encipher, &m_Decipher); }

CBinarySerialize::~CBinarySerialize() = default;

int32_t CBinarySerialize::Encrypt(const char* plain, char* out, size_t capacity) {
  return string_cipher::EncryptText(m_Encipher, plain, out, capacity);
}

int32_t CBinarySerialize::Decrypt(const char* hex, char* out, size_t capacity) {
  return string_cipher::DecryptText(m_Decipher, hex, out, capacity);
}

}  // namespace zrwq_encrypt
