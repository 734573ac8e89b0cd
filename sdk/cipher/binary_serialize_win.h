// CBinarySerialize: the service client's string cipher. Six wrappers: the default key for each direction,
// keyed once at construction from the built-in pass phrase, and an old and a new dynamic key for each
// direction, which stay without a key until the dynamic key is set up. Texts go in and out in the text
// form of string_cipher.h.
//
// The dynamic key: SetKeyUrl fetches the key text from the service (enciphered with the default key), keys
// both dynamic pairs with it and starts the minute check (key_rotation.h gives its rules). A fetch that fails
// (no reply, a status other than 200, a text of 24 characters or more, a body that deciphers to nothing)
// never becomes a key: the wrappers stay as they were and the check fetches again. A 200 reply with an empty
// body is the empty pass phrase. Its log lines ("DynamicKey.txt", "DynamicKeyEnDn.txt") hold no key and no
// plain text.
//
// Threads: the default-key forms take no lock (their wrappers are only read after construction); the keyed
// forms and every change of a dynamic wrapper's key run while visiting the named key "m_Encrypt". The key
// texts and the rotation flags are touched by SetKeyUrl (before the check starts) and the check's thread.
// Ownership: owns its wrappers and the key timer (stopped by the destructor or StopKeyTimer).
// Edge: every operation reports a failure as the empty text and 0; output areas without a stated capacity
// must hold the whole result (48 characters per started 24 plain bytes, plus the terminator).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/sync_granular/sync_model_win.h"
#include "sdk/cipher/d3_wrapper.h"
#include "sdk/cipher/string_cipher.h"
#include "sdk/timer/periodic_timer_win.h"

class CBinarySerialize {
 public:
  typedef runtime_core::sync::SyncModelWin SyncModelType;
  typedef sdk_timer::CPeriodicTimer KeyTimerType;
  static constexpr uint32_t kKeyCheckPeriodMs = 60000;

  // Registers "m_Encrypt" and keys the two default wrappers; the dynamic wrappers have no key.
  CBinarySerialize();
  CBinarySerialize(const CBinarySerialize&) = delete;
  CBinarySerialize& operator=(const CBinarySerialize&) = delete;

  // Registers the named key "m_Encrypt"; 1.
  virtual int32_t InitLock();
  virtual ~CBinarySerialize();
  // Default key, no lock: the hexadecimal length written into `out`, or 0 with the empty text.
  virtual int32_t Encrypt(const char* plain, char* out, size_t capacity);
  virtual int32_t Decrypt(const char* hex, char* out, size_t capacity);
  // The dynamic key: the new key first, then the old one when the new gives 0. Each try writes its line
  // to "DynamicKeyEnDn.txt" (the cipher text only: Ret for enciphering, Src for deciphering).
  virtual int32_t EncryptEx1(const char* plain, char* out, size_t capacity);
  virtual int32_t DecryptEx1(const char* hex, char* out, size_t capacity);
  // `wrapper` (one of this object's six) under the named lock. 0 and nothing written when the lock is not
  // obtained; 0 and the empty text when the wrapper has no key.
  virtual int32_t EncryptWith(const char* plain, char* out, size_t capacity, const CD3Wrapper& wrapper);
  virtual int32_t DecryptWith(const char* hex, char* out, size_t capacity, const CD3Wrapper& wrapper);

  // Stores the key address, fetches the key and loads it into both dynamic pairs (old = new), then starts
  // the minute check: 1. 0 for a null or empty address (nothing else happens then).
  int32_t SetKeyUrl(const char* url);
  // One fetch of the key address: the key text, with *fetched true; "" with *fetched false when the fetch
  // failed. Writes its line to "DynamicKey.txt".
  std::string QueryDynamicKey(bool* fetched = nullptr);
  // Re-keys the old pairs from `oldKey` and the new pairs from `newKey` under the named lock: 1; 0, and no
  // wrapper changed, when a text has 24 characters or more or the lock is not obtained.
  int32_t ChangeKey(const std::string& newKey, const std::string& oldKey);
  // The minute check's routine (its argument is the cipher object); one tick of the rotation.
  static void CALLBACK CheckDynamicKey(void* cipher, DWORD, DWORD);
  void CheckDynamicKeyTick();
  // Stops the minute check; a check that is running is waited for.
  void StopKeyTimer() { m_KeyTimer.Stop(); }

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
  KeyTimerType m_KeyTimer;  // the dynamic key's minute check
  std::string m_strOldKey;
  std::string m_strNewKey;
  std::string m_strKeyUrl;
  uint32_t m_dwNewKeyFetched = 0;
  uint32_t m_dwNewKeyApplied = 0;
  bool m_bKeyLoaded = false;  // both dynamic pairs hold a fetched key
};
