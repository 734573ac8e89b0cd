// CBinarySerialize: the service client's string cipher. Six wrappers: the default key for each direction,
// keyed once at construction from the built-in pass phrase, and an old and a new dynamic key for each
// direction, which stay without a key until the dynamic key is set up. Texts go in and out in the text
// form of string_cipher.h.
// Threads: the default-key forms take no lock (their wrappers are only read after construction); the keyed
// forms and every change of a dynamic wrapper's key run while visiting the named key "m_Encrypt".
// Ownership: owns its wrappers and the key timer; the timer is armed bare (no routine, no thread).
// Edge: every operation reports a failure as the empty text and 0; output areas without a stated capacity
// must hold the whole result (48 characters per started 24 plain bytes, plus the terminator).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/sync_granular/sync_model_win.h"
#include "runtime/core/sync_mode/sync_win_waitable_timer_win.h"
#include "sdk/cipher/d3_wrapper.h"
#include "sdk/cipher/string_cipher.h"

class CBinarySerialize {
 public:
  typedef runtime_core::sync::SyncModelWin SyncModelType;
  typedef runtime_core::ns_sync_mode::CSyncWinWaitableTimer<60000> KeyTimerType;

  // Registers "m_Encrypt" and keys the two default wrappers.
  CBinarySerialize();
  CBinarySerialize(const CBinarySerialize&) = delete;
  CBinarySerialize& operator=(const CBinarySerialize&) = delete;

  // Registers the named key "m_Encrypt"; 1.
  virtual int32_t InitLock();
  virtual ~CBinarySerialize();
  // Default key, no lock: the hexadecimal length written into `out`, or 0 with the empty text.
  virtual int32_t Encrypt(const char* plain, char* out, size_t capacity);
  virtual int32_t Decrypt(const char* hex, char* out, size_t capacity);
  // The dynamic key: the new key first, then the old one when the new gives 0.
  virtual int32_t EncryptEx1(const char* plain, char* out, size_t capacity);
  virtual int32_t DecryptEx1(const char* hex, char* out, size_t capacity);
  // `wrapper` (one of this object's six) under the named lock. 0 and nothing written when the lock is not
  // obtained; 0 and the empty text when the wrapper has no key.
  virtual int32_t EncryptWith(const char* plain, char* out, size_t capacity, const CD3Wrapper& wrapper);
  virtual int32_t DecryptWith(const char* hex, char* out, size_t capacity, const CD3Wrapper& wrapper);

  // The forms without a capacity, for output areas the caller vouches for.
  int32_t Encrypt(const char* plain, char* out) { return Encrypt(plain, out, string_cipher::kUncheckedArea); }
  int32_t Decrypt(const char* hex, char* out) { return Decrypt(hex, out, string_cipher::kUncheckedArea); }

  // The wrappers, for the dynamic key's set-up and rotation (under the named lock) and for EncryptWith.
  CD3Wrapper& DefaultEncipher() { return m_DefaultEncipher; }
  CD3Wrapper& DefaultDecipher() { return m_DefaultDecipher; }
  CD3Wrapper& OldEncipher() { return m_OldEncipher; }
  CD3Wrapper& OldDecipher() { return m_OldDecipher; }
  CD3Wrapper& NewEncipher() { return m_NewEncipher; }
  CD3Wrapper& NewDecipher() { return m_NewDecipher; }
  SyncModelType& SyncModel() { return m_SyncModel; }
  KeyTimerType& KeyTimer() { return m_KeyTimer; }

  static constexpr char kLockName[] = "m_Encrypt";

 private:
  SyncModelType m_SyncModel;
  CD3Wrapper m_DefaultEncipher;
  CD3Wrapper m_DefaultDecipher;
  CD3Wrapper m_OldEncipher;
  CD3Wrapper m_OldDecipher;
  CD3Wrapper m_NewEncipher;
  CD3Wrapper m_NewDecipher;
  KeyTimerType m_KeyTimer;  // the dynamic key's minute timer
};
