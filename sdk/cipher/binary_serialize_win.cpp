// The service client's string cipher.
#include "sdk/cipher/binary_serialize_win.h"

// Runs texts through string_cipher in two ways: Encrypt and Decrypt use the default wrappers keyed
// here and take no lock, while EncryptWith and DecryptWith use the caller's wrapper and first
// visit the named lock that InitLock registers.
CBinarySerialize::CBinarySerialize()
    : m_SyncModel(), m_KeyTimer(kKeyCheckPeriodMs) {
  // During construction this virtual call reaches this class's own InitLock, even when a derived
  // object is being built.
  InitLock();
  string_cipher::LoadDefaultKey(&m_DefaultEncipher, &m_DefaultDecipher);
}

// The check's thread works on the wrappers and key texts, so it has to end before the members are
// destroyed.
CBinarySerialize::~CBinarySerialize() { m_KeyTimer.Stop(); }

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

int32_t CBinarySerialize::EncryptWith(const char* plain, char* out, size_t capacity, const CD3Wrapper& wrapper) {
  try {
    SyncModelType::GuardType guard(nullptr);
    // The guard outlives the call below, so a re-keying under the same lock cannot change the
    // schedules halfway through a text.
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
