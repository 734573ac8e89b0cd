// The service client: its slots, initialisations, page addresses, meta values and release.
#include "sdk/client/wq_sdk_win.h"

#include <cstring>
#include <new>
#include <vector>

#include "runtime/core/exception/catch_block_win.h"
#include "runtime/library/cfg/cfg_help_win.h"
#include "runtime/library/time/time_help.h"
#include "sdk/cipher/cipher_slots_win.h"
#include "sdk/log/sdk_log.h"
#include "sdk/query/service_config_reply.h"
#include "sdk/sdk_settings.h"

namespace {

// The area initZRWQSDKEx hands the service-configuration query.
constexpr uint32_t kServiceConfigArea = 20480;

// The local time as "%04d-%02d-%02d %02d:%02d:%02d %03d".
std::string NowText() {
  runtime_library::ns_time::CTimeHelp now;
  // The characters are copied into the returned std::string before the statement ends, so an
  // object returned by value from GetTimeString need not live longer.
  return now.GetTimeString(0).c_str();
}

// Building or assigning a std::string from a null pointer is undefined behaviour, so StoreIdentity
// passes the caller's user id through here.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Members are built in the header's order, so m_Queries gets the address of m_Cipher before that
// cipher exists; its constructor may keep the pointer but must not use it. The timers get their
// periods here and start only in the initialisations.
CWQSDK::CWQSDK()
    : m_Process(),
      m_Packet(),
      m_Queries(&m_Packet, &m_Cipher),
      m_Cipher(),
      m_mapMeta(),
      m_PollTimer(kBasicPollPeriodMs),
      m_PollTimerEx(kExtendedPollPeriodMs) {}

// The members are destroyed after this body, so the timers are stopped while everything a routine
// may use still exists. After Release this is a second stop.
CWQSDK::~CWQSDK() { StopTimers(); }

// Runs twice on the way through Release and the destructor, so each stop must accept a timer that
// is already stopped. The cipher's key timer counts too, since its routine would otherwise outlive
// the client.
void CWQSDK::StopTimers() {
  m_PollTimer.Stop();
  m_PollTimerEx.Stop();
  m_Cipher.StopKeyTimer();
}

void CWQSDK::Release() noexcept {
  // Settled before the timers are stopped, so that the answer cannot depend on the state Stop
  // leaves behind.
  const bool insidePoll = m_PollTimer.OnTimerThread() || m_PollTimerEx.OnTimerThread();
  StopTimers();
  if (insidePoll) {
    // The poll further up this thread's stack still uses the object, so deleting it here would
    // pull it away from under that routine. If thread 4120 runs the poll, 4120 is stored, and
    // FinishRoutine deletes the client when it runs on that same thread.
    m_dwReleasedOnThread.store(GetCurrentThreadId());
    return;
  }
  delete this;
}

void CWQSDK::FinishRoutine() {
  // The initial 0 is no valid thread id, so nothing is deleted unless Release ran inside a poll.
  // The object may be gone after this call, so the calling routine must not touch a member
  // afterwards.
  if (m_dwReleasedOnThread.load() == GetCurrentThreadId()) delete this;
}

// Slots 0 to 12 and 27: the queries, forwarded unchanged.

bool CWQSDK::Query1000(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                       uint32_t* status, char* out, uint32_t* outLen) {
  // No argument is checked in this forwarder; null pointers and the capacity in outLen are left to
  // m_Queries.
  return m_Queries.Query1000(word1, word2, idType, account, question, status, out, outLen);
}
bool CWQSDK::Query1100(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* point, uint32_t* status,
                       char* out, uint32_t* outLen) {
  return m_Queries.Query1100(word1, word2, userLogIdx, point, status, out, outLen);
}
// An exception ends in 1 here, unlike the 0 that the other guarded slots in this file fall back
// to.
int CWQSDK::SetNetParam(const char* host, const char* port, const char* key, uint32_t timeoutSeconds) {
  try {
    return m_Queries.SetNetParam(host, port, key, timeoutSeconds);
  }
  RUNTIME_CATCH_ALL("CWQSDK::SetNetParam")
  return 1;
}
bool CWQSDK::Query1300(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                       uint32_t* status, char* out, uint32_t* outLen) {
  return m_Queries.Query1300(word1, word2, idType, account, question, status, out, outLen);
}
bool CWQSDK::Query1400(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                       const char* userLogIdx, uint32_t* status, char* out, uint32_t* outLen) {
  return m_Queries.Query1400(word1, word2, idType, account, question, userLogIdx, status, out, outLen);
}
bool CWQSDK::Query1500(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* answerId, uint32_t* status,
                       char* out, uint32_t* outLen) {
  return m_Queries.Query1500(word1, word2, userLogIdx, answerId, status, out, outLen);
}
bool CWQSDK::Query1600(uint16_t word1, uint16_t word2, const char* idType, const char* account, uint32_t* status,
                       char* out, uint32_t* outLen) {
  return m_Queries.Query1600(word1, word2, idType, account, status, out, outLen);
}
bool CWQSDK::Query1700(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                       const char* userLogIdx, const char* ipAddress, uint32_t* status, char* out, uint32_t* outLen) {
  return m_Queries.Query1700(word1, word2, idType, account, question, userLogIdx, ipAddress, status, out, outLen);
}
bool CWQSDK::Query1900(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                       const char* userLogIdx, const char* ipAddress, uint32_t* status, char* out, uint32_t* outLen) {
  return m_Queries.Query1900(word1, word2, idType, account, question, userLogIdx, ipAddress, status, out, outLen);
}
bool CWQSDK::Query1A00(uint16_t word1, uint16_t word2, const char* idType, const char* account, uint32_t* status,
                       char* out, uint32_t* outLen) {
  return m_Queries.Query1A00(word1, word2, idType, account, status, out, outLen);
}
bool CWQSDK::Query1B00(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* point, const char* extra1,
                       const char* extra2, uint32_t* status, char* out, uint32_t* outLen) {
  return m_Queries.Query1B00(word1, word2, userLogIdx, point, extra1, extra2, status, out, outLen);
}
bool CWQSDK::Query1C00(uint16_t word1, uint16_t word2, const char* text1, const char* text2, uint32_t* status,
                       char* out, uint32_t* outLen) {
  return m_Queries.Query1C00(word1, word2, text1, text2, status, out, outLen);
}
bool CWQSDK::Query1D00(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                       const char* ignored1, const char* ignored2, uint32_t* status, char* out, uint32_t* outLen) {
  return m_Queries.Query1D00(word1, word2, idType, account, question, ignored1, ignored2, status, out, outLen);
}
bool CWQSDK::QueryServiceConfig(int n, const char* text, uint32_t* status, char* out, uint32_t* outLen) {
  return m_Queries.QueryServiceConfig(n, text, status, out, outLen);
}

// Slots 13 to 16 and 21 to 24: the cipher forms.

namespace {

// Builds a string form's result in the caller's storage: the text, or the empty string when making it fails.
template <class Make>
std::string* ConstructResult(std::string* result, Make make) {
  // The result pointer must name raw, suitably aligned storage: placement new runs no destructor
  // on what was there, so passing a live string would leak its contents. The caller must later
  // destroy the string built here.
  try {
    return new (result) std::string(make());
  } catch (...) {
    // When make() throws, no string exists in the storage yet, so constructing one now is correct
    // and the caller still has an object to destroy.
    return new (result) std::string();
  }
}

}  // namespace

std::string* CWQSDK::Encrypt(std::string* result, const char* plain) {
  return ConstructResult(result, [&] { return cipher_slots::EncryptString(&m_Cipher, plain); });
}
// No capacity is passed in the buffer forms, so the caller must supply an area large enough for
// the whole result.
int CWQSDK::Encrypt(const char* plain, char* out) { return cipher_slots::EncryptBuffer(&m_Cipher, plain, out); }
std::string* CWQSDK::Decrypt(std::string* result, const char* hex) {
  return ConstructResult(result, [&] { return cipher_slots::DecryptString(&m_Cipher, hex); });
}
int CWQSDK::Decrypt(const char* hex, char* out) { return cipher_slots::DecryptBuffer(&m_Cipher, hex, out); }
std::string* CWQSDK::EncryptEx(std::string* result, const char* plain) {
  return ConstructResult(result, [&] { return cipher_slots::EncryptExString(&m_Cipher, plain); });
}
int CWQSDK::EncryptEx(const char* plain, char* out) { return cipher_slots::EncryptExBuffer(&m_Cipher, plain, out); }
std::string* CWQSDK::DecryptEx(std::string* result, const char* hex) {
  return ConstructResult(result, [&] { return cipher_slots::DecryptExString(&m_Cipher, hex); });
}
int CWQSDK::DecryptEx(const char* hex, char* out) { return cipher_slots::DecryptExBuffer(&m_Cipher, hex, out); }

// Slots 17 and 25: the initialisations.

void CWQSDK::StoreIdentity(int gameType, int userType, const char* userId) {
  // Enciphered before the lock is taken: the lock then covers just the assignments, and an
  // exception from the cipher leaves the previous identity whole.
  const std::string enciphered = cipher_slots::EncryptString(&m_Cipher, userId);
  std::lock_guard<std::mutex> lock(m_IdentityLock);
  m_iGameType = gameType;
  m_iUserType = userType;
  m_tstrUserId = OrEmpty(userId);
  m_tstrUserIdEn = enciphered;
}

// Returns a snapshot, so the caller can log or call the notification function without holding
// m_IdentityLock.
CWQSDK::Identity CWQSDK::CopyIdentity() {
  std::lock_guard<std::mutex> lock(m_IdentityLock);
  Identity identity;
  identity.gameType = m_iGameType;
  identity.userIdEn = m_tstrUserIdEn;
  identity.message = m_Pages.message;
  identity.notify = m_pfnNotify;
  return identity;
}

int CWQSDK::initZRWQSDK(int gameType, int userType, const char* userId, NotifyCallback notify) {
  try {
    // StoreIdentity takes m_IdentityLock itself, and std::mutex is not recursive, so this call
    // must stay outside the locked block below.
    StoreIdentity(gameType, userType, userId);
    {
      std::lock_guard<std::mutex> lock(m_IdentityLock);
      m_Pages = page_address::BasicPages();
      m_pfnNotify = notify;
    }
    // With "0" the timer runs but polling stays off until the host sets this value to "1" through
    // EditMeta.
    m_mapMeta.AssignValue(kMetaVirtualNotify, "0");
    m_mapMeta.AssignValue(kMetaMinTime, NowText());
    // Started after the identity, pages and meta values are in place, so that the first routine
    // finds them set. An exception in an earlier step skips the start, yet the slot still returns
    // 0.
    m_PollTimer.Start(&CWQSDK::VirtualNotify, this);
    sdk_log::WriteRecordF("initZRWQSDK(%d, %d, %s, 0x%08X)", gameType, userType, CopyIdentity().userIdEn.c_str(),
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(notify)));
  }
  RUNTIME_CATCH_ALL("CWQSDK::initZRWQSDK")
  return 0;
}

int CWQSDK::initZRWQSDKEx(int gameType, int userType, const char* userId, NotifyCallback notify, int useIni) {
  try {
    StoreIdentity(gameType, userType, userId);
    std::vector<char> reply(kServiceConfigArea, '\0');
    // The length goes in as the capacity of the reply area and is then handed to the parser as the
    // length of the reply.
    uint32_t status = 0, length = kServiceConfigArea;
    // This query uses the client's shared packet buffer, so the host must not run another query on
    // the same client during the initialisation.
    const bool ok = m_Queries.QueryServiceConfig(userType, userId, &status, reply.data(), &length);
    service_query::ServiceConfigTexts texts;
    // Starting from the fallback set keeps the pages complete when the query or the parsing fails;
    // an accepted reply replaces all six texts together.
    page_address::ServicePages pages = page_address::FallbackPages();
    if (service_query::ParseServiceConfigReply(ok, status, reply.data(), length, &texts)) {
      pages.gd = texts.gd;
      pages.help = texts.help;
      pages.question = texts.question;
      pages.forum = texts.forum;
      pages.chat = texts.chat;
      pages.message = texts.message;
    }
    {
      std::lock_guard<std::mutex> lock(m_IdentityLock);
      m_Pages = pages;
      m_pfnNotify = notify;
    }
    m_mapMeta.AssignValue(kMetaVirtualNotify, "1");
    // Stored enciphered under the default key, whereas initZRWQSDK stores the same meta value as
    // plain text.
    m_mapMeta.AssignValue(kMetaMinTime, cipher_slots::EncryptString(&m_Cipher, NowText().c_str()));
    std::string keyUrl;
    if (useIni != 0) {
      const runtime_library::config::CCfgHelp ini(nullptr, 1);
      keyUrl = ini.SGetString(sdk_settings::kIniKeySection, sdk_settings::kIniKeyUrl, "");
    }
    // Set before the EncryptExString calls below, because those work with the dynamic key. It is
    // called whether or not the ini file was read, so a repeated initialisation replaces the
    // earlier address.
    m_Cipher.SetKeyUrl(keyUrl.c_str());
    m_tstrUserIdExEn = cipher_slots::EncryptExString(&m_Cipher, userId);
    // Only this initialisation creates the MinTimeEx entry, so after initZRWQSDK alone EditMeta
    // finds no such key and returns 0.
    m_mapMeta.AssignValue(kMetaMinTimeEx, cipher_slots::EncryptExString(&m_Cipher, NowText().c_str()));
    m_PollTimerEx.Start(&CWQSDK::VirtualNotifyEx, this);
    // The user id only enciphered; the notification function's address as the number.
    sdk_log::WriteRecordF("initZRWQSDKEx(%d, %d, %s, %lld, %s)", gameType, userType,
                          CopyIdentity().userIdEn.c_str(),
                          static_cast<long long>(reinterpret_cast<uintptr_t>(notify)), std::to_string(useIni).c_str());
  }
  RUNTIME_CATCH_ALL("CWQSDK::initZRWQSDKEx")
  return 0;
}

// Slots 18 and 26: page addresses.

page_address::AddressResult CWQSDK::BuildUrl(int pageType, int gm, int ar, int sv, int ut, const std::string& id,
                                             const char* rl, std::string* address) {
  page_address::ServicePages pages;
  {
    // The pages are copied under the lock and the address is built after it is released, so a
    // concurrent initialisation cannot change them halfway. The id arrives already enciphered:
    // under the default key from GetUrl, under the dynamic key from GetUrlEx.
    std::lock_guard<std::mutex> lock(m_IdentityLock);
    pages = m_Pages;
  }
  return page_address::BuildPageAddress(pages, pageType, ut, id, gm, ar, sv, rl, address);
}

int CWQSDK::GetUrl(int pageType, int gm, int ar, int sv, int ut, const char* userId, const char* rl, char* out,
                   uint32_t* outLen) {
  try {
    // *outLen is the capacity on entry and the length without terminator on success. A capacity of
    // 511 is refused, and neither output is touched.
    if (out == nullptr || outLen == nullptr || *outLen < kGetUrlMinCapacity) return 0;
    const std::string id = cipher_slots::EncryptString(&m_Cipher, userId);
    std::string address;
    const page_address::AddressResult result = BuildUrl(pageType, gm, ar, sv, ut, id, rl, &address);
    sdk_log::WriteFileF(sdk_log::kUrlFile, "GetUrl User[%s] Url[%s]", id.c_str(), address.c_str());
    // A page type without a page empties both outputs, while the other failures return 0 and leave
    // them as they were.
    if (result == page_address::AddressResult::kNoPage) {
      out[0] = '\0';
      *outLen = 0;
      return 0;
    }
    // The extra 1 is the terminator: with a capacity of 512, an address of 511 characters fits and
    // one of 512 is refused.
    if (result != page_address::AddressResult::kBuilt || address.size() + 1 > *outLen) return 0;
    std::memcpy(out, address.c_str(), address.size() + 1);
    *outLen = static_cast<uint32_t>(address.size());
    return static_cast<int>(address.size());
  }
  RUNTIME_CATCH_ALL("CWQSDK::GetUrl")
  return 0;
}

// The return value is 0 even on success, so the caller can learn the outcome only from the area.
// Results other than a built address or a missing page leave it unchanged, so the caller should
// set it beforehand.
int CWQSDK::GetUrlEx(int pageType, int gm, int ar, int sv, int ut, const char* userId, const char* rl, char* out) {
  try {
    if (out == nullptr) return 0;
    const std::string id = cipher_slots::EncryptExString(&m_Cipher, userId);
    std::string address;
    const page_address::AddressResult result = BuildUrl(pageType, gm, ar, sv, ut, id, rl, &address);
    sdk_log::WriteFileF(sdk_log::kUrlFile, "GetUrlEx User[%s] Url[%s]", id.c_str(), address.c_str());
    // The address has at most 1,023 characters, so the area's 1,024 bytes always hold it.
    if (result == page_address::AddressResult::kBuilt) {
      std::memcpy(out, address.c_str(), address.size() + 1);
    } else if (result == page_address::AddressResult::kNoPage) {
      out[0] = '\0';
    }
  }
  RUNTIME_CATCH_ALL("CWQSDK::GetUrlEx")
  return 0;
}

// Slots 19 and 20: meta values.

int CWQSDK::EditMeta(const char* key, const char* value) {
  try {
    if (key == nullptr || value == nullptr) return 0;
    // Existing keys only: the host can change a value made by an initialisation but cannot add
    // one, and before any initialisation the edit returns 0.
    if (!m_mapMeta.AssignValue(key, value, /*bOnlyExisting=*/true)) return 0;
    // Setting "0" returns 1, the length stored. An empty value is stored as well but returns 0,
    // the same as a refusal.
    return static_cast<int>(std::strlen(value));
  }
  RUNTIME_CATCH_ALL("CWQSDK::EditMeta")
  return 0;
}

int CWQSDK::QueryMeta(const char* key, char* out) {
  try {
    if (key == nullptr || out == nullptr) return 0;
    std::string value;
    // A value of 1,024 bytes is copied and one of 1,025 is refused whole, not cut. The area stays
    // untouched on refusal.
    if (!m_mapMeta.CopyValue(key, value) || value.size() > kMetaValueLimit) return 0;
    // No terminator is written: for the value "1" one byte is copied and 1 returned, so the caller
    // must go by the returned length.
    std::memcpy(out, value.data(), value.size());
    return static_cast<int>(value.size());
  }
  RUNTIME_CATCH_ALL("CWQSDK::QueryMeta")
  return 0;
}
