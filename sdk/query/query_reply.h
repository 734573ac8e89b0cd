// What a service query makes of its reply: the reply's command word is the status, and the reply table
// decides between success with the payload, a failure with the payload as its text, and a failure with a
// fixed text.
#pragma once

#include <cstdint>

#include "sdk/udp/udp_packet.h"

namespace service_query {

// The request codes (the header command of each request).
enum RequestCode : uint16_t {
  kRequest1000 = 0x1000,
  kRequest1100 = 0x1100,
  kRequest1300 = 0x1300,
  kRequest1400 = 0x1400,
  kRequest1500 = 0x1500,
  kRequest1600 = 0x1600,
  kRequest1700 = 0x1700,
  kRequest1900 = 0x1900,
  kRequest1A00 = 0x1A00,
  kRequest1B00 = 0x1B00,
  kRequest1C00 = 0x1C00,
  kRequest1D00 = 0x1D00,
  kRequestServiceConfig = 0xF000,
};
// The reply of the service-configuration query that carries the configuration.
constexpr uint16_t kReplyServiceConfig = 0xF010;

struct ReplyOutcome {
  bool success;      // the query returns true: the payload is its result
  const char* text;  // null: the payload stays in the output area; else the text that replaces it
};

// The reply table: the outcome of reply command `command` to request `request`.
ReplyOutcome MapReply(uint16_t request, uint16_t command);

// Finishes a query whose reply datagram `packet` holds: parses it into `out` (capacity: *outLen on entry),
// sets *status to its command word and applies the reply table. A datagram that does not parse gives 0x202
// and its text. Writes nothing past the capacity, and always a terminator when the capacity is not 0.
bool FinishReply(uint16_t request, const CUDPPacket& packet, uint32_t* status, char* out, uint32_t* outLen);

}  // namespace service_query
