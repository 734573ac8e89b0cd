// Local calendar conversions over the C library, safe on any thread.
#pragma once

#include <cstdint>
#include <ctime>

namespace runtime_library {
namespace ns_time {

// The nine calendar fields of `from` (second, minute, hour, day, month, year, week day, year day, daylight
// flag), every other member zero.
std::tm NineFieldsOf(const std::tm& from);

// The local time of a calendar second count into the nine fields of `out` (the rest zeroed); false, with
// `out` untouched, when the C library cannot convert it (before 1970 or too far ahead on Windows).
bool LocalTimeOf(int64_t seconds, std::tm* out);

// The calendar second count of a local time, normalising a copy of the fields (the originals stay as they
// are). A daylight flag of 0 or less lets the C library decide, so a date in summer converts right where
// the texts carry no flag. -1 when the C library cannot convert it.
int64_t SecondsOfLocalTime(const std::tm& local);

}  // namespace ns_time
}  // namespace runtime_library
