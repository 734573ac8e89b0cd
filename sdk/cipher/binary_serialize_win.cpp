// The service client's string cipher.
#include "sdk/cipher/binary_serialize_win.h"

CBinarySerialize::CBinarySerialize()
    : m_SyncModel(), m_KeyTimer(1) {
  InitLock();
  string_cipher::LoadDefaultKey(&m_DefaultEncipher, &m_DefaultDecipher);
}

CBinarySerialize::~CBinarySerialize() = default;

int32_t CBinarySerialize::InitLock() {
  m_SyncModel.RegisterObjectKey(kLockName, 1);
  return 1;
}

int32_t CBinarySerialize::Encrypt(const char* plain, char* out, size_t capacity) {
  return string_cipher::EncryptText(m_DefaultEncipher, plain, out, capacity);
}

int32_t CBinarySerialize::Decrypt(const char* hex, char* out, size_t capacity) {
  return string_cipher::DecryptText(m_DefaultDecipher, hex, out, capacity);
}

int32_t CBinarySerialize::EncryptEx1(const char* plain, char* out, size_t capacity) {
  const int32_t result = EncryptWith(plain, out, capacity, m_NewEncipher);
  return result != 0 ? result : EncryptWith(plain, out, capacity, m_OldEncipher);
}

int32_t CBinarySerialize::DecryptEx1(const char* hex, char* out, size_t capacity) {
  const int32_t result = DecryptWith(hex, out, capacity, m_NewDecipher);
  return result != 0 ? result : DecryptWith(hex, out, capacity, m_OldDecipher);
}

int32_t CBinarySerialize::EncryptWith(const char* plain, char* out, size_t capacity, const CD3Wrapper& wrapper) {
  try {
    SyncModelType::GuardType guard(nullptr);
    if (!m_SyncModel.WaitForVisitO(kLockName, guard, 1)) return 0;
    return string_cipher::EncryptText(wrapper, plain, out, capacity);
  } catch (...) {
    return 0;
  }
}

int32_t CBinarySerialize::DecryptWith(const char* hex, char* out, size_t capacity, const CD3Wrapper& wrapper) {
  try {
    SyncModelType::GuardType guard(nullptr);
    if (!m_SyncModel.WaitForVisitO(kLockName, guard, 1)) return 0;
    return string_cipher::DecryptText(wrapper, hex, out, capacity);
  } catch (...) {
    return 0;
  }
}
