// The reply table of the service queries.
#include "sdk/query/query_reply.h"

#include <cstring>

#include "sdk/query/query_status.h"

namespace service_query {

namespace {

// Turns a reply datagram into the result of a query: FinishReply parses it, stores the command
// word as the status and asks MapReply for the outcome. Apart from the configuration request,
// MapReply judges a command by its distance from the request code, with NoMatch settling distance
// 0x15. A null text keeps the payload already in the output area, and any other text overwrites
// it.
const char kSystemFault[] = "系统故障";
const char kNeverHere[] = "never run to here";

// R + 0x15: the refusal whose meaning each request gives itself.
ReplyOutcome NoMatch(uint16_t request) {
  switch (request) {
    case kRequest1000:
    case kRequest1300:
    case kRequest1400:
    case kRequest1700:
    case kRequest1900:
      return {false, nullptr};  // the server's own text
    case kRequest1100:
    case kRequest1B00:
      return {false, "无匹配UserLogIdx"};
    case kRequest1C00:
    case kRequest1D00:
      return {false, "查询无记录"};
    default:
      return {false, kNeverHere};
  }
}

}  // namespace

ReplyOutcome MapReply(uint16_t request, uint16_t command) {
  if (request == kRequestServiceConfig) {
    return command == kReplyServiceConfig ? ReplyOutcome{true, nullptr} : ReplyOutcome{false, kSystemFault};
  }
  const bool packs = request == kRequest1C00 || request == kRequest1D00;
  // For request 0x1600, command 0x1615 gives 0x15. The cast wraps a command below its request to a
  // large value, so 0x1000 against 0x1100 gives 0xFF00 and takes the default.
  switch (static_cast<uint16_t>(command - request)) {
    case 0x10: return {true, nullptr};
    case 0x11: return {false, kSystemFault};
    case 0x12: return {false, "系统拒绝"};
    case 0x13: return {false, "参数错误"};
    case 0x14: return {false, packs ? "结果超过数据包长度" : "系统忙，请1分钟后再试…"};
    case 0x15: return NoMatch(request);
    default: return {false, kNeverHere};
  }
}

bool FinishReply(uint16_t request, const CUDPPacket& packet, uint32_t* status, char* out, uint32_t* outLen) {
  UDP_PACKET_HEAD head;
  uint32_t length = 0;
  if (out == nullptr || packet.Parse(&head, &length, out, *outLen) != 0) {
    return FailQuery(kStatusParseFailed, kTextParseFailed, status, out, outLen);
  }
  *status = head.wCommand;
  const ReplyOutcome outcome = MapReply(request, head.wCommand);
  *outLen = outcome.text == nullptr ? length : WriteQueryText(out, *outLen, outcome.text, std::strlen(outcome.text));
  return outcome.success;
}

}  // namespace service_query
