// The service queries' statuses and texts.
#include "sdk/query/query_status.h"

#include <cstring>

namespace service_query {

const char kTextNotConfigured[] = "网络配置尚未初始化，请调用SetNetParam函数设置服务器IP和端口。";
const char kTextTimeOut[] = "接收超时。";
const char kTextRecvFailed[] = "服务器不存在，接收失败。";
const char kTextBuildFailed[] = "输入参数组合失败。";
const char kTextParseFailed[] = "接受的content解析失败。";
const char kTextReplyTooLong[] = "字节数过长溢出可用的输出空间，请开设更大的接受缓冲区。";
const char kTextInternal[] = "catch error";

std::string SendFailedText(int32_t error) {
  return std::string("发送信息失败，错误码为：") + std::to_string(error) + "。";
}

namespace {

// A GBK lead byte: it and the byte after it are one character.
bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

uint32_t WriteQueryText(char* out, uint32_t capacity, const char* text, size_t length) noexcept {
  if (out == nullptr || capacity == 0) return 0;
  const size_t room = capacity - 1;
  size_t kept = length;
  if (length > room) {
    // Cut at the last whole character within the room; characters are found from the start, since a trail
    // byte can look like a lead byte or like ASCII.
    kept = 0;
    while (kept < room) {
      const size_t step = IsLeadByte(static_cast<unsigned char>(text[kept])) ? 2 : 1;
      if (kept + step > room) break;
      kept += step;
    }
  }
  if (kept != 0) std::memmove(out, text, kept);
  out[kept] = '\0';
  return static_cast<uint32_t>(kept);
}

bool FailQuery(uint32_t code, const char* text, size_t length, uint32_t* status, char* out,
               uint32_t* outLen) noexcept {
  *status = code;
  *outLen = WriteQueryText(out, *outLen, text, length);
  return false;
}

bool FailInternal(const char* failure, uint32_t* status, char* out, uint32_t* outLen) noexcept {
  if (failure == nullptr) return FailQuery(kStatusInternal, kTextInternal, status, out, outLen);
  static const char kPrefix[] = "catch error：";
  static const char kSuffix[] = "。";
  constexpr size_t kFailureMax = 255;
  char text[sizeof(kPrefix) + kFailureMax + sizeof(kSuffix)];
  size_t length = sizeof(kPrefix) - 1;
  std::memcpy(text, kPrefix, length);
  const size_t failureLength = strnlen(failure, kFailureMax);
  std::memcpy(text + length, failure, failureLength);
  length += failureLength;
  std::memcpy(text + length, kSuffix, sizeof(kSuffix) - 1);
  length += sizeof(kSuffix) - 1;
  return FailQuery(kStatusInternal, text, length, status, out, outLen);
}

}  // namespace service_query
