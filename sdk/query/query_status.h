// The statuses and message texts that every service query reports to its host, and the one way a query
// writes a text into the host's output area. Hosts compare these codes and texts byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace service_query {

enum QueryStatus : uint32_t {
  kStatusNotConfigured = 0x100,
  kStatusSendFailed = 0x101,
  kStatusTimeOut = 0x102,
  kStatusRecvFailed = 0x103,
  kStatusBuildFailed = 0x201,
  kStatusParseFailed = 0x202,
  kStatusReplyTooLong = 0x203,
  kStatusFieldNull = 0x211,
  kStatusFieldEmpty = 0x212,
  kStatusFieldTooLong = 0x213,
  kStatusBadIdType = 0x214,
  kStatusBadPoint = 0x215,
  kStatusInternal = 0x900,
};

// The fixed texts of the statuses that carry no value.
extern const char kTextNotConfigured[];
extern const char kTextTimeOut[];
extern const char kTextRecvFailed[];
extern const char kTextBuildFailed[];
extern const char kTextParseFailed[];
extern const char kTextReplyTooLong[];
extern const char kTextInternal[];  // "catch error": a failure without a text of its own

// "发送信息失败，错误码为：%d。" with the WinSock error code.
std::string SendFailedText(int32_t error);

// Writes `text` into `out`, whose capacity is `capacity` bytes: at most capacity - 1 bytes of it, never
// half of a double-byte character, then the terminator. Returns the bytes written before the terminator;
// with a capacity of 0 nothing at all is written.
uint32_t WriteQueryText(char* out, uint32_t capacity, const char* text, size_t length) noexcept;
inline uint32_t WriteQueryText(char* out, uint32_t capacity, const std::string& text) noexcept {
  return WriteQueryText(out, capacity, text.data(), text.size());
}

// A query's failure: status `code`, `text` in `out` (bounded by *outLen on entry), *outLen its length.
// Always false, the result every failing query returns.
bool FailQuery(uint32_t code, const char* text, size_t length, uint32_t* status, char* out,
               uint32_t* outLen) noexcept;
inline bool FailQuery(uint32_t code, const char* text, uint32_t* status, char* out, uint32_t* outLen) noexcept {
  return FailQuery(code, text, std::char_traits<char>::length(text), status, out, outLen);
}
inline bool FailQuery(uint32_t code, const std::string& text, uint32_t* status, char* out,
                      uint32_t* outLen) noexcept {
  return FailQuery(code, text.data(), text.size(), status, out, outLen);
}
// Status 0x900 with "catch error：%s。" carrying `failure` (at most its first 255 bytes), or "catch error"
// for a null failure. Allocates nothing, so a catch block can always report.
bool FailInternal(const char* failure, uint32_t* status, char* out, uint32_t* outLen) noexcept;

}  // namespace service_query
