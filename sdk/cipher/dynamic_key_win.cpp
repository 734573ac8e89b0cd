// The string cipher's dynamic key: its fetch, the re-keying of the dynamic pairs, the minute check and the
// dynamic forms.
#include <cstring>
#include <string>

#include "runtime/core/exception/catch_block_win.h"
#include "runtime/library/net/http/http_help_win.h"
#include "runtime/library/time/time_help.h"
#include "sdk/cipher/binary_serialize_win.h"
#include "sdk/cipher/key_rotation.h"
#include "sdk/log/sdk_log.h"

namespace {

using key_rotation::KeyTick;
using runtime_library::ns_net::ns_http::CHttpHelp;
using runtime_library::ns_net::ns_http::CHttpWinInetAPI;

// The name under which the HTTP client keeps a reply's status line "HTTP/1.x 200 OK".
constexpr char kStatusLineName[] = "HTTP/1.";

// Clears a work area that held key or plain bytes.
void Wipe(std::string* text) {
  // Writing through a volatile pointer keeps the compiler from dropping the zeroing as dead stores
  // before clear().
  volatile char* p = text->empty() ? nullptr : &(*text)[0];
  for (size_t i = 0; p != nullptr && i < text->size(); ++i) p[i] = 0;
  text->clear();
}

}  // namespace

// Returns 0 only for a null or empty address, and then changes nothing. A failed first fetch still
// returns 1, because the timer started here goes on trying.
int32_t CBinarySerialize::SetKeyUrl(const char* url) {
  if (url == nullptr || url[0] == '\0') return 0;
  // Stopped before the address and key fields change, as the ticks use them too.
  m_KeyTimer.Stop();
  m_strKeyUrl = url;
  bool fetched = false;
  std::string key = QueryDynamicKey(&fetched);
  if (fetched) {
    // At set-up there is no earlier key, so both pairs get the same one.
    m_strNewKey = key;
    m_strOldKey = key;
    m_bKeyLoaded = ChangeKey(m_strNewKey, m_strOldKey) == 1;
  }
  Wipe(&key);
  m_KeyTimer.Start(&CBinarySerialize::CheckDynamicKey, this);
  return 1;
}

// The caller must look at `fetched`, not at the text: an empty result with true is the empty pass
// phrase, with false a failure.
std::string CBinarySerialize::QueryDynamicKey(bool* fetched) {
  std::string key;
  bool ok = false;
  try {
    CHttpHelp<CHttpWinInetAPI> http(0);
    std::string reply = http.VisitUrl(m_strKeyUrl.c_str(), 0);
    // The HTTP client hands back an error page or nothing like any body: only a 200 reply carries a key.
    if (key_rotation::IsStatusOk(http.GetResponseHeader(kStatusLineName))) {
      if (reply.empty()) {
        ok = true;  // the empty pass phrase
      } else {
        // Decrypt writes straight into the string, which is then cut to the returned length. A
        // length of 0 or less leaves it empty and the fetch failed.
        std::string plain(string_cipher::kWorkArea, '\0');
        const int32_t length = Decrypt(reply.c_str(), &plain[0], plain.size());
        plain.resize(length > 0 ? static_cast<size_t>(length) : 0);
        ok = length > 0 && key_rotation::FitsKeyText(plain);
        if (ok) key = plain;
        Wipe(&plain);
      }
    }
    Wipe(&reply);
    // The last two fields are passed as empty texts, so the line keeps its form without the reply
    // or the key.
    sdk_log::WriteFileF(sdk_log::kKeyFile, "QueryDynamicKey Url[%s] KeyRet[%s] DecryptKey[%s] ", m_strKeyUrl.c_str(),
                        "", "");
  }
  RUNTIME_CATCH_ALL("CBinarySerialize::QueryDynamicKey")
  if (!ok) Wipe(&key);
  if (fetched != nullptr) *fetched = ok;
  return key;
}

// Returns 1 only when both pairs were loaded. Both lengths are checked before the lock is asked
// for.
int32_t CBinarySerialize::ChangeKey(const std::string& newKey, const std::string& oldKey) {
  int32_t result = 0;
  SyncModelType::GuardType guard(nullptr);
  if (key_rotation::FitsKeyText(newKey) && key_rotation::FitsKeyText(oldKey) &&
      m_SyncModel.WaitForVisitO(kLockName, guard, 1)) {
    // The old pair comes first; if it fails, the new pair is not touched.
    if (string_cipher::LoadKeyPair(oldKey.c_str(), &m_OldEncipher, &m_OldDecipher) &&
        string_cipher::LoadKeyPair(newKey.c_str(), &m_NewEncipher, &m_NewDecipher)) {
      result = 1;
    }
  }
  sdk_log::WriteFileF(sdk_log::kKeyFile, "ChangeKey Old[%s], New[%s]", "", "");
  return result;
}

// The timer takes a plain function, so the object travels as the context pointer given to Start
// and must outlive the running timer.
void CALLBACK CBinarySerialize::CheckDynamicKey(void* cipher, DWORD, DWORD) {
  if (cipher != nullptr) static_cast<CBinarySerialize*>(cipher)->CheckDynamicKeyTick();
}

void CBinarySerialize::CheckDynamicKeyTick() {
  try {
    runtime_library::ns_time::CTimeHelp now;
    const std::string timeText = now.GetTimeString(1).c_str();
    // A new key takes two steps: one tick finds it and sets m_dwNewKeyFetched, a later one loads
    // it and sets m_dwNewKeyApplied.
    switch (key_rotation::PlanKeyTick(m_bKeyLoaded, timeText, m_dwNewKeyFetched, m_dwNewKeyApplied)) {
      case KeyTick::kRetrySetUp: {
        bool fetched = false;
        std::string key = QueryDynamicKey(&fetched);
        // The fields change only after the pairs are loaded; otherwise m_bKeyLoaded stays false
        // and the next tick tries again.
        if (fetched && ChangeKey(key, key) == 1) {
          m_strNewKey = key;
          m_strOldKey = key;
          m_bKeyLoaded = true;
        }
        Wipe(&key);
        break;
      }
      case KeyTick::kLookForNewKey: {
        bool fetched = false;
        std::string key = QueryDynamicKey(&fetched);
        // An unchanged key sets no mark, so the next tick in this hour asks again.
        if (fetched && key != m_strNewKey) {
          Wipe(&m_strOldKey);
          // The current key moves to old before it is overwritten: with A in both fields and B
          // found, old is A and new is B. The cipher pairs stay as they are until kApplyNewKey.
          m_strOldKey = m_strNewKey;
          m_strNewKey = key;
          m_dwNewKeyFetched = 1;
          m_dwNewKeyApplied = 0;
          sdk_log::WriteFileF(sdk_log::kKeyFile, "Find New Key[%s] Old[%s] New[%s]", timeText.c_str(), "", "");
        }
        Wipe(&key);
        break;
      }
      case KeyTick::kApplyNewKey:
        // If loading fails, the marks stay and the new key still counts as waiting.
        if (ChangeKey(m_strNewKey, m_strOldKey) == 1) {
          m_dwNewKeyFetched = 0;
          m_dwNewKeyApplied = 1;
        }
        break;
      case KeyTick::kNothing:
        break;
    }
  }
  RUNTIME_CATCH_ALL("CBinarySerialize::CheckDynamicKey")
}

// Only a result of 0 leads to the old pair. A negative one is returned at once, and `out` is
// logged only for a positive result.
int32_t CBinarySerialize::EncryptEx1(const char* plain, char* out, size_t capacity) {
  int32_t result = EncryptWith(plain, out, capacity, m_NewEncipher);
  sdk_log::WriteFileF(sdk_log::kKeyCipherFile, "EncryptEx1 Src[%s] Ret[%s] Key[%s]", "",
                      result > 0 ? out : "", "");
  if (result != 0) return result;
  result = EncryptWith(plain, out, capacity, m_OldEncipher);
  sdk_log::WriteFileF(sdk_log::kKeyCipherFile, "EncryptEx1 Src[%s] Ret[%s] Key[%s]", "",
                      result > 0 ? out : "", "");
  return result;
}

int32_t CBinarySerialize::DecryptEx1(const char* hex, char* out, size_t capacity) {
  // Stands in for a null `hex` in the log's %s only; DecryptWith still gets the caller's pointer.
  const char* source = hex != nullptr ? hex : "";
  int32_t result = DecryptWith(hex, out, capacity, m_NewDecipher);
  sdk_log::WriteFileF(sdk_log::kKeyCipherFile, "DecryptEx1 Src[%s] Ret[%s] Key[%s]", source, "", "");
  if (result != 0) return result;
  // Reached only when the new pair gave 0, not when it produced wrong bytes.
  result = DecryptWith(hex, out, capacity, m_OldDecipher);
  sdk_log::WriteFileF(sdk_log::kKeyCipherFile, "DecryptEx1 Src[%s] Ret[%s] Key[%s]", source, "", "");
  return result;
}
