// IWQSDK: the service client as a host sees it, the binary contract of WQSDKDLL.dll with hosts built
// elsewhere. Hosts get a client from CreateWQClient (ordinal 1) and give it back to FreeWQClient (ordinal 2);
// they never delete it.
//
// Slot order is declaration order and must never change: no slot is inserted, reordered or removed, and
// there is no virtual destructor (g++ would add two slots). Slots 0 to 9 are standard calls with the object
// as the first stack argument; slots 10 to 27 are member calls (this in ECX, the callee removes the
// arguments). The four string forms (13, 15, 21, 23) return a standard string by value as the platform's
// member convention passes it: the address of the caller's uninitialised result first on the stack, the
// callee constructs the string there and returns that address in EAX. They are declared with that hidden
// argument spelled out because g++ would pass it in ECX and the object on the stack instead. Every slot
// catches everything: no exception reaches the host.
//
// Queries (0, 1, 3 to 12, 27): `status`, `out` and `outLen` as service_queries_win.h describes them; a message
// text is cut to the capacity *outLen states. Cipher forms without a capacity need room for the result (48
// characters per started 24 plain bytes, plus the terminator). GetUrlEx's `out` must hold 1,024 bytes and
// QueryMeta's as many as the value has, 1,024 at most (a longer value gives 0 and nothing).
#pragma once

#include <cstdint>
#include <string>

// The host's notification function: kind 1 and the notice text, called on a poll timer's thread.
typedef void(__cdecl* NotifyCallback)(int kind, const char* text);

struct IWQSDK {
  // Slots 0 to 9: standard call, the object first on the stack.
  virtual bool __stdcall Query1000(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                   const char* question, uint32_t* status, char* out, uint32_t* outLen) = 0;
  virtual bool __stdcall Query1100(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* point,
                                   uint32_t* status, char* out, uint32_t* outLen) = 0;
  virtual int __stdcall SetNetParam(const char* host, const char* port, const char* key,
                                    uint32_t timeoutSeconds) = 0;
  virtual bool __stdcall Query1300(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                   const char* question, uint32_t* status, char* out, uint32_t* outLen) = 0;
  virtual bool __stdcall Query1400(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                   const char* question, const char* userLogIdx, uint32_t* status, char* out,
                                   uint32_t* outLen) = 0;
  virtual bool __stdcall Query1500(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* answerId,
                                   uint32_t* status, char* out, uint32_t* outLen) = 0;
  virtual bool __stdcall Query1600(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                   uint32_t* status, char* out, uint32_t* outLen) = 0;
  virtual bool __stdcall Query1700(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                   const char* question, const char* userLogIdx, const char* ipAddress,
                                   uint32_t* status, char* out, uint32_t* outLen) = 0;
  virtual bool __stdcall Query1900(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                   const char* question, const char* userLogIdx, const char* ipAddress,
                                   uint32_t* status, char* out, uint32_t* outLen) = 0;
  virtual bool __stdcall Query1A00(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                   uint32_t* status, char* out, uint32_t* outLen) = 0;
  // Slots 10 to 27: member calls.
  virtual bool Query1B00(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* point,
                         const char* extra1, const char* extra2, uint32_t* status, char* out, uint32_t* outLen) = 0;
  virtual bool Query1C00(uint16_t word1, uint16_t word2, const char* text1, const char* text2, uint32_t* status,
                         char* out, uint32_t* outLen) = 0;
  virtual bool Query1D00(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                         const char* question, const char* ignored1, const char* ignored2, uint32_t* status,
                         char* out, uint32_t* outLen) = 0;
  virtual std::string* Encrypt(std::string* result, const char* plain) = 0;  // 13: default key
  virtual int Encrypt(const char* plain, char* out) = 0;                     // 14
  virtual std::string* Decrypt(std::string* result, const char* hex) = 0;    // 15
  virtual int Decrypt(const char* hex, char* out) = 0;                       // 16
  // 17: the player's identity, the basic page addresses and the basic poll (idle until meta "VirtualNotify"
  // is "1"); 0.
  virtual int initZRWQSDK(int gameType, int userType, const char* userId, NotifyCallback notify) = 0;
  // 18: the address of page `pageType` (1 help, 2 question, 3 forum, 4 chat) into `out`; *outLen is its
  // capacity (at least 512) on entry and the length on return. The length, or 0 and nothing written.
  virtual int GetUrl(int pageType, int gm, int ar, int sv, int ut, const char* userId, const char* rl, char* out,
                     uint32_t* outLen) = 0;
  virtual int EditMeta(const char* key, const char* value) = 0;  // 19: the new length, 0 for an unknown key
  virtual int QueryMeta(const char* key, char* out) = 0;         // 20: the bytes copied (no terminator)
  virtual std::string* EncryptEx(std::string* result, const char* plain) = 0;  // 21: dynamic key
  virtual int EncryptEx(const char* plain, char* out) = 0;                     // 22
  virtual std::string* DecryptEx(std::string* result, const char* hex) = 0;    // 23
  virtual int DecryptEx(const char* hex, char* out) = 0;                       // 24
  // 25: as 17 with the service's own configuration (or the fallback set), the dynamic key (its address from
  // the configuration file when useIni is not 0) and the extended poll, active at once; 0.
  virtual int initZRWQSDKEx(int gameType, int userType, const char* userId, NotifyCallback notify,
                            int useIni) = 0;
  // 26: as 18 with the user id under the dynamic key and no capacity; always 0.
  virtual int GetUrlEx(int pageType, int gm, int ar, int sv, int ut, const char* userId, const char* rl,
                       char* out) = 0;
  virtual bool QueryServiceConfig(int n, const char* text, uint32_t* status, char* out, uint32_t* outLen) = 0;  // 27

 protected:
  ~IWQSDK() = default;
};
