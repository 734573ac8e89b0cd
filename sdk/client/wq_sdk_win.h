// CWQSDK: the service client that CreateWQClient hands out. It forwards the queries to CServiceQueries and
// the cipher forms to its CBinarySerialize, keeps the player's identity, the service's page addresses and
// the meta values, builds page addresses, and polls the message endpoint on a timer of its own, calling the
// host's notification function when a service message waits.
//
// Threads: the host's threads run the slots (one query at a time per client: the packet buffer is shared).
// Each poll runs on its own timer's thread, where the host's notification is called. The identity and the
// addresses are copied under a lock of their own, the meta values through the map's copy and assign forms,
// so a poll never reads what an initialisation is writing.
// Lifetime: Release (FreeWQClient) first stops every timer, waiting for a routine that is running, then
// deletes the client. Called from inside the client's own poll (the host frees it from its notification),
// it waits for nothing and the client is deleted as soon as that poll returns; no routine runs after that.
// Edge: every slot catches everything; the initialisations return 0 in any case.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "common/windows_lean.h"
#include "runtime/std/threadsafe_container/map_ex_win.h"
#include "sdk/cipher/binary_serialize_win.h"
#include "sdk/client/iwqsdk_win.h"
#include "sdk/client/page_address.h"
#include "sdk/library/process_objects_win.h"
#include "sdk/query/service_queries_win.h"
#include "sdk/timer/periodic_timer_win.h"
#include "sdk/udp/udp_packet.h"

class CWQSDK final : public IWQSDK {
 public:
  static constexpr uint32_t kBasicPollPeriodMs = 3000;
  static constexpr uint32_t kExtendedPollPeriodMs = 10000;
  // QueryMeta copies at most this many bytes.
  static constexpr uint32_t kMetaValueLimit = 1024;
  // The area GetUrlEx writes: the address and its terminator.
  static constexpr uint32_t kUrlExArea = 1024;
  // GetUrl needs at least this capacity.
  static constexpr uint32_t kGetUrlMinCapacity = 512;
  // The meta values the initialisations make: polling happens only while the first is "1".
  static constexpr char kMetaVirtualNotify[] = "VirtualNotify";
  static constexpr char kMetaMinTime[] = "MinTime";
  static constexpr char kMetaMinTimeEx[] = "MinTimeEx";

  CWQSDK();
  ~CWQSDK();
  CWQSDK(const CWQSDK&) = delete;
  CWQSDK& operator=(const CWQSDK&) = delete;

  bool __stdcall Query1000(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                           const char* question, uint32_t* status, char* out, uint32_t* outLen) override;
  bool __stdcall Query1100(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* point,
                           uint32_t* status, char* out, uint32_t* outLen) override;
  int __stdcall SetNetParam(const char* host, const char* port, const char* key, uint32_t timeoutSeconds) override;
  bool __stdcall Query1300(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                           const char* question, uint32_t* status, char* out, uint32_t* outLen) override;
  bool __stdcall Query1400(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                           const char* question, const char* userLogIdx, uint32_t* status, char* out,
                           uint32_t* outLen) override;
  bool __stdcall Query1500(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* answerId,
                           uint32_t* status, char* out, uint32_t* outLen) override;
  bool __stdcall Query1600(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                           uint32_t* status, char* out, uint32_t* outLen) override;
  bool __stdcall Query1700(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                           const char* question, const char* userLogIdx, const char* ipAddress, uint32_t* status,
                           char* out, uint32_t* outLen) override;
  bool __stdcall Query1900(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                           const char* question, const char* userLogIdx, const char* ipAddress, uint32_t* status,
                           char* out, uint32_t* outLen) override;
  bool __stdcall Query1A00(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                           uint32_t* status, char* out, uint32_t* outLen) override;
  bool Query1B00(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* point, const char* extra1,
                 const char* extra2, uint32_t* status, char* out, uint32_t* outLen) override;
  bool Query1C00(uint16_t word1, uint16_t word2, const char* text1, const char* text2, uint32_t* status, char* out,
                 uint32_t* outLen) override;
  bool Query1D00(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                 const char* ignored1, const char* ignored2, uint32_t* status, char* out, uint32_t* outLen) override;
  std::string* Encrypt(std::string* result, const char* plain) override;
  int Encrypt(const char* plain, char* out) override;
  std::string* Decrypt(std::string* result, const char* hex) override;
  int Decrypt(const char* hex, char* out) override;
  int initZRWQSDK(int gameType, int userType, const char* userId, NotifyCallback notify) override;
  int GetUrl(int pageType, int gm, int ar, int sv, int ut, const char* userId, const char* rl, char* out,
             uint32_t* outLen) override;
  int EditMeta(const char* key, const char* value) override;
  int QueryMeta(const char* key, char* out) override;
  std::string* EncryptEx(std::string* result, const char* plain) override;
  int EncryptEx(const char* plain, char* out) override;
  std::string* DecryptEx(std::string* result, const char* hex) override;
  int DecryptEx(const char* hex, char* out) override;
  int initZRWQSDKEx(int gameType, int userType, const char* userId, NotifyCallback notify, int useIni) override;
  int GetUrlEx(int pageType, int gm, int ar, int sv, int ut, const char* userId, const char* rl,
               char* out) override;
  bool QueryServiceConfig(int n, const char* text, uint32_t* status, char* out, uint32_t* outLen) override;

  // FreeWQClient's work (see Lifetime above). Never throws.
  void Release() noexcept;

  // The timer routines: `client` is the client object; the time words are ignored.
  static void CALLBACK VirtualNotify(void* client, DWORD, DWORD);
  static void CALLBACK VirtualNotifyEx(void* client, DWORD, DWORD);

  // For tests: the timers and the cipher.
  const sdk_timer::CPeriodicTimer& BasicPollTimer() const { return m_PollTimer; }
  const sdk_timer::CPeriodicTimer& ExtendedPollTimer() const { return m_PollTimerEx; }
  CBinarySerialize& Cipher() { return m_Cipher; }

 private:
  // What a poll reads of the identity, copied under m_IdentityLock.
  struct Identity {
    int32_t gameType = 0;
    std::string userIdEn;  // under the default key
    std::string message;   // the message endpoint
    NotifyCallback notify = nullptr;
  };
  Identity CopyIdentity();
  void StoreIdentity(int gameType, int userType, const char* userId);
  void Poll(bool extended);
  // After a poll routine: deletes the client when it was released from inside that routine.
  void FinishRoutine();
  void StopTimers();
  page_address::AddressResult BuildUrl(int pageType, int gm, int ar, int sv, int ut, const std::string& id,
                                       const char* rl, std::string* address);

  sdk_library::CSdkProcessScope m_Process;  // first built, last gone
  CUDPPacket m_Packet;
  CServiceQueries m_Queries;
  int32_t m_iGameType = 0;
  int32_t m_iUserType = 0;
  std::string m_tstrUserId;
  std::string m_tstrUserIdEn;    // under the default key
  page_address::ServicePages m_Pages;  // the gd text and the five addresses
  NotifyCallback m_pfnNotify = nullptr;
  std::mutex m_IdentityLock;  // guards the identity, the pages and the notification function
  CBinarySerialize m_Cipher;
  runtime_std::threadsafe_container::MapEx<std::string, std::string> m_mapMeta;
  std::string m_tstrUserIdExEn;  // under the dynamic key; read by nothing
  sdk_timer::CPeriodicTimer m_PollTimer;
  sdk_timer::CPeriodicTimer m_PollTimerEx;
  std::atomic<DWORD> m_dwReleasedOnThread{0};  // the poll thread that released the client from inside
};
