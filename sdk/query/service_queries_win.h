// CServiceQueries: the service client's requests to the customer-service server, the component that the
// client's query slots (0 to 12 and 27) forward to with their arguments unchanged. It keeps the network
// settings; each request checks them, deciphers the account with the default key, checks its fields, sends
// one datagram through a channel of its own, waits for one reply and turns it into a status and a text.
//
// Output contract of every request (its last three arguments): *status is written on every return; `out`
// receives the reply payload on success, otherwise a message text, always terminated; *outLen is the
// capacity of `out` on entry and the length written (without the terminator) on return. Nothing is ever
// written past that capacity: a message text is cut to fit (a capacity of 0 gets nothing). A request with
// a null status, out or outLen returns false and sends nothing.
//
// Threads: the caller's; a request blocks for at most the time-out. The packet buffer is shared by the
// requests of one client, so one client must not run two requests at once; clients are independent.
// Ownership: the packet buffer and the cipher are borrowed from the client and must outlive this object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "sdk/cipher/binary_serialize_win.h"
#include "sdk/udp/udp_packet.h"

// The client's network settings: all zero and not configured at first, with a time-out of 2 seconds.
struct WQNetSettings {
  static constexpr size_t kTextField = 260;
  char szIP[kTextField];    // dotted IPv4 address of the server
  char szPort[kTextField];  // port as decimal text; empty: the channel's default "8025"
  char szHost[kTextField];  // host label, "WQManageServer" once configured; the channel only stores it
  char szKey[kTextField];   // key text of the packet digest
  uint32_t dwTimeOut;       // seconds
  bool bConfigured;
};

// The server that the service-configuration query configures for itself: the built-in service host and
// port unless a test points them elsewhere (null restores the built-in value). The texts are borrowed.
void SetServiceConfigServer(const char* host, const char* port);

class CServiceQueries {
 public:
  CServiceQueries(CUDPPacket* packet, CBinarySerialize* cipher);
  CServiceQueries(const CServiceQueries&) = delete;
  CServiceQueries& operator=(const CServiceQueries&) = delete;

  // Slot 2. Resolves `host` (a name or a dotted address) and stores its address, the port unless it is
  // null or empty, the key (the built-in default key when it is null or empty), the label "WQManageServer"
  // and the time-out, and marks the network configured: 0. 1, and nothing changed, when the host does not
  // resolve or the address, a port or a key has 260 characters or more.
  int32_t SetNetParam(const char* host, const char* port, const char* key, uint32_t timeoutSeconds);

  // Slots 0, 1, 3 to 12: the account is given enciphered with the default key; the caller words go into
  // the header. Query1B00 sends "0" and "0" as its extra texts when Point is "1"; Query1D00 ignores its two
  // last texts.
  bool Query1000(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                 uint32_t* status, char* out, uint32_t* outLen);
  bool Query1100(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* point, uint32_t* status,
                 char* out, uint32_t* outLen);
  bool Query1300(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                 uint32_t* status, char* out, uint32_t* outLen);
  bool Query1400(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                 const char* userLogIdx, uint32_t* status, char* out, uint32_t* outLen);
  bool Query1500(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* answerId, uint32_t* status,
                 char* out, uint32_t* outLen);
  bool Query1600(uint16_t word1, uint16_t word2, const char* idType, const char* account, uint32_t* status,
                 char* out, uint32_t* outLen);
  bool Query1700(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                 const char* userLogIdx, const char* ipAddress, uint32_t* status, char* out, uint32_t* outLen);
  bool Query1900(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                 const char* userLogIdx, const char* ipAddress, uint32_t* status, char* out, uint32_t* outLen);
  bool Query1A00(uint16_t word1, uint16_t word2, const char* idType, const char* account, uint32_t* status,
                 char* out, uint32_t* outLen);
  bool Query1B00(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* point, const char* extra1,
                 const char* extra2, uint32_t* status, char* out, uint32_t* outLen);
  bool Query1C00(uint16_t word1, uint16_t word2, const char* text1, const char* text2, uint32_t* status, char* out,
                 uint32_t* outLen);
  bool Query1D00(uint16_t word1, uint16_t word2, const char* idType, const char* account, const char* question,
                 const char* ignored1, const char* ignored2, uint32_t* status, char* out, uint32_t* outLen);

  // Slot 27: first configures the network for the service's own server (its host, port "8025", the
  // service's key, 3 seconds), reporting 0x100 only when that fails; then sends n as decimal text and
  // `text`, with both caller words 999. Success is the reply 0xF010.
  bool QueryServiceConfig(int32_t n, const char* text, uint32_t* status, char* out, uint32_t* outLen);

  const WQNetSettings& NetSettings() const { return m_Net; }

 private:
  struct Field {
    const char* value;
    const char* check;  // null: not checked
    bool account;       // given enciphered: deciphered before the checks
  };
  static constexpr size_t kMaxFields = 5;
  // The request road shared by all thirteen requests; allocates nothing before its catch blocks.
  bool Run(uint16_t request, uint16_t word1, uint16_t word2, std::initializer_list<Field> fields,
           uint32_t* status, char* out, uint32_t* outLen) noexcept;
  // IDType, account, Question (0x1000, 0x1300, 0x1D00); IDType, account (0x1600, 0x1A00); and those with
  // Question, UserLogIdx and IPAddress (0x1700, 0x1900).
  bool QuestionQuery(uint16_t request, uint16_t word1, uint16_t word2, const char* idType, const char* account,
                     const char* question, uint32_t* status, char* out, uint32_t* outLen);
  bool AccountQuery(uint16_t request, uint16_t word1, uint16_t word2, const char* idType, const char* account,
                    uint32_t* status, char* out, uint32_t* outLen);
  bool AddressQuery(uint16_t request, uint16_t word1, uint16_t word2, const char* idType, const char* account,
                    const char* question, const char* userLogIdx, const char* ipAddress, uint32_t* status,
                    char* out, uint32_t* outLen);
  // After the checks: the channel, the payload, the packet, one send and one reply; the channel is closed on
  // every way out.
  bool Exchange(uint16_t request, uint16_t word1, uint16_t word2, const Field* fields, size_t count,
                uint32_t* status, char* out, uint32_t* outLen);

  CUDPPacket* m_pPacket;
  CBinarySerialize* m_pCipher;
  WQNetSettings m_Net;
};
