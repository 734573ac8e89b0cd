// The service client's requests.
#include "sdk/query/service_queries_win.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "sdk/cipher/cipher_slots_win.h"
#include "sdk/query/host_address_win.h"
#include "sdk/query/query_fields.h"
#include "sdk/query/query_reply.h"
#include "sdk/query/query_status.h"
#include "sdk/sdk_settings.h"
#include "sdk/udp/udp_server_win.h"

using namespace service_query;

namespace {

// Every public request turns its arguments into an ordered list of fields and hands it to Run,
// directly or through one of the shared shapes. Run replaces the enciphered account with its plain
// text, checks the fields and passes them to Exchange, which builds the packet, sends it and loads
// the reply into the same packet object before FinishReply fills the caller's outputs. SetNetParam
// must have succeeded before a request can get that far; QueryServiceConfig calls it itself, so it
// also changes the settings that later requests of the same object use.
constexpr char kHostLabel[] = "WQManageServer";
constexpr uint32_t kDefaultTimeOutSeconds = 2;
// The caller words of the service-configuration query.
constexpr uint16_t kServiceConfigWord = 999;

std::atomic<const char*> g_serviceHost{nullptr};
std::atomic<const char*> g_servicePort{nullptr};

// The pointer is loaded once into a local, so the null test and the returned value agree even if
// another thread stores a new one in between.
const char* ServiceHost() {
  const char* host = g_serviceHost.load();
  return host != nullptr ? host : sdk_settings::kServiceHost;
}
const char* ServicePort() {
  const char* port = g_servicePort.load();
  return port != nullptr ? port : sdk_settings::kServicePort;
}

// The strict comparison leaves room for the terminator: 259 characters fit in a field of 260, 260
// do not. Null passes because SetNetParam skips a null port and replaces a null key.
bool Fits(const char* text) { return text == nullptr || std::strlen(text) < WQNetSettings::kTextField; }

// Copies the terminator too and has no bound of its own, so the text must be non-null and already
// known to fit the field.
void CopyText(char* field, const char* text) { std::memcpy(field, text, std::strlen(text) + 1); }

}  // namespace

// Nothing is resolved or checked here. The pointers are read by the next QueryServiceConfig, where
// SetNetParam reports a host that does not resolve or a port that is too long.
void SetServiceConfigServer(const char* host, const char* port) {
  g_serviceHost.store(host);
  g_servicePort.store(port);
}

// m_Net() zeroes the whole structure, so every text field starts as an empty, terminated string.
CServiceQueries::CServiceQueries(CUDPPacket* packet, CBinarySerialize* cipher)
    : m_pPacket(packet), m_pCipher(cipher), m_Net() {
  // No request runs with this default, since Run refuses until SetNetParam has stored a time-out;
  // it shows only through NetSettings.
  m_Net.dwTimeOut = kDefaultTimeOutSeconds;
  m_Net.bConfigured = false;
}

// All tests come before the first write to m_Net, and the address is resolved into a local buffer,
// so a failed call leaves the earlier settings usable.
int32_t CServiceQueries::SetNetParam(const char* host, const char* port, const char* key, uint32_t timeoutSeconds) {
  char address[WQNetSettings::kTextField];
  if (ResolveHostAddress(host, address, sizeof(address)) != 0) return 1;
  if (!Fits(port) || !Fits(key)) return 1;
  if (address[0] != '\0') CopyText(m_Net.szIP, address);
  // A missing port keeps the one stored before: after a call with "9000", a call with null still
  // uses "9000". The key on the next line behaves differently, going back to the default whenever
  // it is missing.
  if (port != nullptr && port[0] != '\0') CopyText(m_Net.szPort, port);
  CopyText(m_Net.szKey, key != nullptr && key[0] != '\0' ? key : sdk_settings::kDefaultDigestKey);
  CopyText(m_Net.szHost, kHostLabel);
  m_Net.dwTimeOut = timeoutSeconds;
  m_Net.bConfigured = true;
  return 0;
}

// The function is noexcept, so an exception that left it would end the process; the work is inside
// the try block and exceptions become a failed request.
bool CServiceQueries::Run(uint16_t request, uint16_t word1, uint16_t word2, std::initializer_list<Field> given,
                          uint32_t* status, char* out, uint32_t* outLen) noexcept {
  // This must come first, because every later failure is reported through these three pointers.
  if (status == nullptr || out == nullptr || outLen == nullptr) return false;
  if (!m_Net.bConfigured) return FailQuery(kStatusNotConfigured, kTextNotConfigured, status, out, outLen);
  try {
    // The list's elements are const, so they are copied to let the account's value be replaced.
    // Fields beyond kMaxFields are dropped without an error; the longest list, AddressQuery's, has
    // exactly five.
    Field fields[kMaxFields] = {};
    size_t count = 0;
    for (const Field& field : given) {
      if (count < kMaxFields) fields[count++] = field;
    }
    // Declared outside the loop because the field points into this string until Exchange has
    // copied it to the payload. It can back only one field, so a list may hold at most one
    // account.
    std::string account;
    // Deciphering precedes the checks so that they judge the plain account, not its enciphered
    // form.
    for (size_t i = 0; i < count; ++i) {
      if (!fields[i].account) continue;
      account = cipher_slots::DecryptString(m_pCipher, fields[i].value);
      fields[i].value = account.c_str();
    }
    // The first failing field decides the status, so list order matters: if both the first and
    // third fields are bad, the caller hears only of the first. A field without a check passes
    // here even when null.
    for (size_t i = 0; i < count; ++i) {
      const Field& field = fields[i];
      if (field.check == nullptr) continue;
      const uint32_t result = CheckParam(field.value, field.check);
      if (result != kCheckOk) return FailQuery(CheckStatus(result), CheckText(result, field.check), status, out, outLen);
    }
    return Exchange(request, word1, word2, fields, count, status, out, outLen);
  } catch (const UdpChannelError& error) {
    // A channel error brings its own text for the caller; anything else, such as a failed
    // allocation, is reported without one.
    return FailInternal(error.what(), status, out, outLen);
  } catch (...) {
    return FailInternal(nullptr, status, out, outLen);
  }
}

// Runs once with no retry: each failed step returns at once with its own status.
bool CServiceQueries::Exchange(uint16_t request, uint16_t word1, uint16_t word2, const Field* fields, size_t count,
                           uint32_t* status, char* out, uint32_t* outLen) {
  // Built before the payload, so an exception from its constructor goes to Run's catch blocks with
  // nothing sent.
  CUDPServer channel(m_Net.szIP, m_Net.szPort, m_Net.szHost, m_Net.dwTimeOut);
  std::string payload;
  for (size_t i = 0; i < count; ++i) {
    // An unchecked text may be null; that request fails without a text of its own.
    if (!AppendField(&payload, i == 0, fields[i].value, "")) return FailInternal(nullptr, status, out, outLen);
  }
  UDP_PACKET_HEAD head{};
  head.wCommand = request;
  head.wCallerWord1 = word1;
  head.wCallerWord2 = word2;
  // The size test comes first, so Build never sees an oversized payload and the cast to 32 bits
  // loses nothing. Both failures give the same status.
  if (payload.size() > kUdpMaxPayload ||
      m_pPacket->Build(head, static_cast<uint32_t>(payload.size()), payload.data(), m_Net.szKey) != 0) {
    return FailQuery(kStatusBuildFailed, kTextBuildFailed, status, out, outLen);
  }
  int32_t error = 0;
  if (channel.Send(m_pPacket->Data(), m_pPacket->TotalLength(), &error) != 0) {
    return FailQuery(kStatusSendFailed, SendFailedText(error), status, out, outLen);
  }
  // *outLen must still hold the caller's capacity here, as it is the limit for the reply; nothing
  // may write to it earlier on the successful path.
  switch (channel.Recv(*outLen)) {
    case CUDPServer::kRecvOk: break;
    case CUDPServer::kRecvTimeOut: return FailQuery(kStatusTimeOut, kTextTimeOut, status, out, outLen);
    case CUDPServer::kRecvTooLong: return FailQuery(kStatusReplyTooLong, kTextReplyTooLong, status, out, outLen);
    default: return FailQuery(kStatusRecvFailed, kTextRecvFailed, status, out, outLen);
  }
  // The packet held the request until now. Loading the reply into it is possible only because the
  // send has finished.
  if (m_pPacket->Load(channel.RecvData(), channel.RecvLength()) != 0) {
    return FailQuery(kStatusParseFailed, kTextParseFailed, status, out, outLen);
  }
  return FinishReply(request, *m_pPacket, status, out, outLen);
}

// The three shapes that several requests share.
bool CServiceQueries::QuestionQuery(uint16_t request, uint16_t word1, uint16_t word2, const char* idType,
                                    const char* account, const char* question, uint32_t* status, char* out,
                                    uint32_t* outLen) {
  // The order of the list is both the order of the checks and the order in the payload. Only the
  // account is flagged for deciphering.
  return Run(request, word1, word2,
             {{idType, kFieldIdType, false}, {account, kFieldAccount, true}, {question, kFieldQuestion, false}},
             status, out, outLen);
}

bool CServiceQueries::AccountQuery(uint16_t request, uint16_t word1, uint16_t word2, const char* idType,
                                   const char* account, uint32_t* status, char* out, uint32_t* outLen) {
  return Run(request, word1, word2, {{idType, kFieldIdType, false}, {account, kFieldAccount, true}}, status, out,
             outLen);
}

// This list fills kMaxFields exactly; a sixth field would need a larger limit, or Run would leave
// it out.
bool CServiceQueries::AddressQuery(uint16_t request, uint16_t word1, uint16_t word2, const char* idType,
                                   const char* account, const char* question, const char* userLogIdx,
                                   const char* ipAddress, uint32_t* status, char* out, uint32_t* outLen) {
  return Run(request, word1, word2,
             {{idType, kFieldIdType, false},
              {account, kFieldAccount, true},
              {question, kFieldQuestion, false},
              {userLogIdx, kFieldUserLogIdx, false},
              {ipAddress, kFieldIpAddress, false}},
             status, out, outLen);
}

bool CServiceQueries::Query1000(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                const char* question, uint32_t* status, char* out, uint32_t* outLen) {
  return QuestionQuery(kRequest1000, word1, word2, idType, account, question, status, out, outLen);
}

// No field is flagged as an account, so the cipher is not used.
bool CServiceQueries::Query1100(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* point,
                                uint32_t* status, char* out, uint32_t* outLen) {
  return Run(kRequest1100, word1, word2, {{userLogIdx, kFieldUserLogIdx, false}, {point, kFieldPoint, false}},
             status, out, outLen);
}

bool CServiceQueries::Query1300(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                const char* question, uint32_t* status, char* out, uint32_t* outLen) {
  return QuestionQuery(kRequest1300, word1, word2, idType, account, question, status, out, outLen);
}

bool CServiceQueries::Query1400(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                const char* question, const char* userLogIdx, uint32_t* status, char* out,
                                uint32_t* outLen) {
  return Run(kRequest1400, word1, word2,
             {{idType, kFieldIdType, false},
              {account, kFieldAccount, true},
              {question, kFieldQuestion, false},
              {userLogIdx, kFieldUserLogIdx, false}},
             status, out, outLen);
}

bool CServiceQueries::Query1500(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* answerId,
                                uint32_t* status, char* out, uint32_t* outLen) {
  return Run(kRequest1500, word1, word2,
             {{userLogIdx, kFieldUserLogIdx, false}, {answerId, kFieldAnswerId, false}}, status, out, outLen);
}

bool CServiceQueries::Query1600(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                uint32_t* status, char* out, uint32_t* outLen) {
  return AccountQuery(kRequest1600, word1, word2, idType, account, status, out, outLen);
}

bool CServiceQueries::Query1700(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                const char* question, const char* userLogIdx, const char* ipAddress,
                                uint32_t* status, char* out, uint32_t* outLen) {
  return AddressQuery(kRequest1700, word1, word2, idType, account, question, userLogIdx, ipAddress, status, out,
                      outLen);
}

bool CServiceQueries::Query1900(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                const char* question, const char* userLogIdx, const char* ipAddress,
                                uint32_t* status, char* out, uint32_t* outLen) {
  return AddressQuery(kRequest1900, word1, word2, idType, account, question, userLogIdx, ipAddress, status, out,
                      outLen);
}

bool CServiceQueries::Query1A00(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                uint32_t* status, char* out, uint32_t* outLen) {
  return AccountQuery(kRequest1A00, word1, word2, idType, account, status, out, outLen);
}

// The extra texts have no check. With Point "1" they may even be null, since both are replaced;
// with "3" a null extra passes Run's checks and then fails in Exchange before anything is sent.
bool CServiceQueries::Query1B00(uint16_t word1, uint16_t word2, const char* userLogIdx, const char* point,
                                const char* extra1, const char* extra2, uint32_t* status, char* out,
                                uint32_t* outLen) {
  // A rating of 1 carries no extra texts: the server is sent "0" and "0", whatever the caller passed.
  const bool lowest = point != nullptr && std::strcmp(point, "1") == 0;
  return Run(kRequest1B00, word1, word2,
             {{userLogIdx, kFieldUserLogIdx, false},
              {point, kFieldPoint, false},
              {lowest ? "0" : extra1, nullptr, false},
              {lowest ? "0" : extra2, nullptr, false}},
             status, out, outLen);
}

// Neither text is checked, so their content goes out as given, but a null one ends the request in
// Exchange.
bool CServiceQueries::Query1C00(uint16_t word1, uint16_t word2, const char* text1, const char* text2,
                                uint32_t* status, char* out, uint32_t* outLen) {
  return Run(kRequest1C00, word1, word2, {{text1, nullptr, false}, {text2, nullptr, false}}, status, out, outLen);
}

bool CServiceQueries::Query1D00(uint16_t word1, uint16_t word2, const char* idType, const char* account,
                                const char* question, const char* /*ignored1*/, const char* /*ignored2*/,
                                uint32_t* status, char* out, uint32_t* outLen) {
  return QuestionQuery(kRequest1D00, word1, word2, idType, account, question, status, out, outLen);
}

// The outputs are tested here as well as in Run, because the settings would otherwise be replaced,
// or a failure written through a null pointer, before Run is reached.
bool CServiceQueries::QueryServiceConfig(int32_t n, const char* text, uint32_t* status, char* out,
                                         uint32_t* outLen) {
  if (status == nullptr || out == nullptr || outLen == nullptr) return false;
  // The new settings stay after the query: later requests go to this server with this key until
  // SetNetParam is called again.
  if (SetNetParam(ServiceHost(), ServicePort(), sdk_settings::kServiceDigestKey,
                  sdk_settings::kServiceTimeoutSeconds) != 0) {
    return FailQuery(kStatusNotConfigured, kTextNotConfigured, status, out, outLen);
  }
  // The longest value, "-2147483648", takes 11 characters and a terminator. The buffer is borrowed
  // by the field list and lives until Run returns.
  char number[16];
  std::snprintf(number, sizeof(number), "%d", static_cast<int>(n));
  return Run(kRequestServiceConfig, kServiceConfigWord, kServiceConfigWord,
             {{number, nullptr, false}, {text, nullptr, false}}, status, out, outLen);
}
