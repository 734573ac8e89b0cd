// Local calendar conversions: the re-entrant forms of the C library's localtime on each platform, mktime.
#include "runtime/library/time/calendar.h"

#include <cstring>

namespace runtime_library {
namespace ns_time {

bool LocalTimeOf(int64_t seconds, std::tm* out) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  if (static_cast<int64_t>(t) != seconds) return false;
  std::tm local;
  std::memset(&local, 0, sizeof(local));
#if defined(_WIN32)
  if (localtime_s(&local, &t) != 0) return false;
#else
  if (localtime_r(&t, &local) == nullptr) return false;
#endif
  std::tm fields;
  std::memset(&fields, 0, sizeof(fields));
  fields.tm_sec = local.tm_sec;
  fields.tm_min = local.tm_min;
  fields.tm_hour = local.tm_hour;
  fields.tm_mday = local.tm_mday;
  fields.tm_mon = local.tm_mon;
  fields.tm_year = local.tm_year;
  fields.tm_wday = local.tm_wday;
  fields.tm_yday = local.tm_yday;
  fields.tm_isdst = local.tm_isdst;
  *out = fields;
  return true;
}

int64_t SecondsOfLocalTime(const std::tm& local) {
  std::tm copy;
  std::memset(&copy, 0, sizeof(copy));
  copy.tm_sec = local.tm_sec;
  copy.tm_min = local.tm_min;
  copy.tm_hour = local.tm_hour;
  copy.tm_mday = local.tm_mday;
  copy.tm_mon = local.tm_mon;
  copy.tm_year = local.tm_year;
  copy.tm_isdst = local.tm_isdst > 0 ? 1 : -1;
  const std::time_t t = std::mktime(&copy);
  return t == static_cast<std::time_t>(-1) ? -1 : static_cast<int64_t>(t);
}

}  // namespace ns_time
}  // namespace runtime_library
