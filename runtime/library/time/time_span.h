// A span of calendar time: what Add moves a time by and what Diff answers.
#pragma once

#include <cstdint>

namespace runtime_library {
namespace ns_time {

// Seven fields in the library's order; a new span is all zero. Add reads years as 365 days and months as
// 31 days, and no operation reads m_iReserved. Diff fills only the seconds.
struct CTimeSpan {
  int32_t m_iYears = 0;
  int32_t m_iMonths = 0;
  int32_t m_iDays = 0;
  int32_t m_iReserved = 0;
  int32_t m_iHours = 0;
  int32_t m_iMinutes = 0;
  int32_t m_iSeconds = 0;

  int32_t GetSeconds() const { return m_iSeconds; }
};

}  // namespace ns_time
}  // namespace runtime_library
