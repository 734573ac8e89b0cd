// The message polls' request and reply as texts: the address
// "%s?UserId=%s&GameType=%d&StartTime=%s&ReqTime=%s", the request times, and the replies that mean a
// service message waits (the whole reply, nothing more: a trailing line break does not count).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace message_poll {

// A poll address has at most this many characters; a longer one is cut there.
constexpr size_t kPollAddressLimit = 1023;

constexpr char kBasicNotice[] = "<RetCode>1</RetCode>";
constexpr char kExtendedNotice[] = "<RetCode>0</RetCode>";

std::string PollAddress(const std::string& endpoint, const std::string& userId, int32_t gameType,
                        const std::string& startTime, const std::string& reqTime);

// The basic poll's request time: the seconds since 1970 followed by "000". The extended poll's: the seconds.
std::string BasicRequestTime(int64_t seconds);
std::string ExtendedRequestTime(int64_t seconds);

inline bool IsBasicNotice(const std::string& reply) { return reply == kBasicNotice; }
inline bool IsExtendedNotice(const std::string& reply) { return reply == kExtendedNotice; }

}  // namespace message_poll
