// Local calendar conversions: the re-entrant forms of the C library's localtime on each platform, mktime.
#include "runtime/library/time/calendar.h"

#include <cstring>

namespace runtime_library {
namespace ns_time {

std::tm NineFieldsOf(const std::tm& from) {
  std::tm fields;
  std::memset(&fields, 0, sizeof(fields));
  // The fields are copied by name because some C libraries add members, such as a zone pointer;
  // those stay zero here.
  fields.tm_sec = from.tm_sec;
  fields.tm_min = from.tm_min;
  fields.tm_hour = from.tm_hour;
  fields.tm_mday = from.tm_mday;
  fields.tm_mon = from.tm_mon;
  fields.tm_year = from.tm_year;
  fields.tm_wday = from.tm_wday;
  fields.tm_yday = from.tm_yday;
  fields.tm_isdst = from.tm_isdst;
  return fields;
}

bool LocalTimeOf(int64_t seconds, std::tm* out) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  // Where time_t has 32 bits a larger count would be cut; the cast back then differs and the call
  // fails instead.
  if (static_cast<int64_t>(t) != seconds) return false;
  std::tm local;
  std::memset(&local, 0, sizeof(local));
#if defined(_WIN32)
  if (localtime_s(&local, &t) != 0) return false;
#else
  if (localtime_r(&t, &local) == nullptr) return false;
#endif
  *out = NineFieldsOf(local);
  return true;
}

int64_t SecondsOfLocalTime(const std::tm& local) {
  std::tm copy = NineFieldsOf(local);
  // A positive flag is kept, which tells the two passes of a repeated autumn hour apart; 0 becomes
  // -1, which asks mktime to work it out.
  copy.tm_isdst = local.tm_isdst > 0 ? 1 : -1;
  const std::time_t t = std::mktime(&copy);
  return t == static_cast<std::time_t>(-1) ? -1 : static_cast<int64_t>(t);
}

}  // namespace ns_time
}  // namespace runtime_library
