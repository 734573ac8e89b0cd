// The message polls' texts.
#include "sdk/client/message_poll.h"

#include <cinttypes>
#include <cstdio>

namespace message_poll {

// Builds the poll texts by formatting into fixed stack areas and returning them as strings. The
// parts of the address go in as they are, without escaping, so callers must pass them ready for
// use in a query.
std::string PollAddress(const std::string& endpoint, const std::string& userId, int32_t gameType,
                        const std::string& startTime, const std::string& reqTime) {
  char area[kPollAddressLimit + 1];
  const int written = std::snprintf(area, sizeof(area), "%s?UserId=%s&GameType=%d&StartTime=%s&ReqTime=%s",
                                    endpoint.c_str(), userId.c_str(), static_cast<int>(gameType),
                                    startTime.c_str(), reqTime.c_str());
  if (written < 0) return std::string();
  // snprintf returns the length the full text would have had, so a longer one must be clamped to
  // what the area holds.
  return std::string(area, static_cast<size_t>(written) < sizeof(area) ? static_cast<size_t>(written)
                                                                        : kPollAddressLimit);
}

std::string BasicRequestTime(int64_t seconds) {
  char area[32];
  // Appending zeros as text gives milliseconds without a multiplication that could overflow.
  std::snprintf(area, sizeof(area), "%" PRId64 "000", seconds);
  return area;
}

std::string ExtendedRequestTime(int64_t seconds) {
  char area[32];
  std::snprintf(area, sizeof(area), "%" PRId64, seconds);
  return area;
}

}  // namespace message_poll
