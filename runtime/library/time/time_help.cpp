// The time classes: the stubs of CTimeFake and the local time of CTimeCpp.
#include "runtime/library/time/time_help.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "runtime/library/regex/regex_search.h"
#include "runtime/library/string/sformat.h"
#include "runtime/library/time/calendar.h"
#include "runtime/library/time/wall_clock.h"

namespace runtime_library {
namespace ns_time {
namespace {

using ns_string::CStrHelp;
using ns_string::SFormat;

const char kTimePattern[] = "(\\d{4}-\\d{1,2}-\\d{1,2} \\d{2}:\\d{2}:\\d{2})";

// The calendar second the last refresh saw, and the millisecond counter when the first refresh saw it.
// Shared by every thread that refreshes a time: each is read and written whole.
std::atomic<int64_t> g_last_second{0};
std::atomic<uint32_t> g_millisecond_base{0};

std::tm ZeroFields() {
  std::tm fields;
  std::memset(&fields, 0, sizeof(fields));
  return fields;
}

std::tm FieldsOf(const ITime_T<CTimeHelp>& time) {
  // Zeroed first, so a GetTm that fills only some fields leaves no indeterminate values in the
  // rest.
  std::tm fields = ZeroFields();
  time.GetTm(fields);
  return fields;
}

int FieldAt(const CStrHelp& text, unsigned pos, unsigned count) {
  // atoi stops at the first character that is not a digit and gives 0 when no number leads the
  // piece.
  return std::atoi(text.Mid(pos, count).c_str());
}

}  // namespace

// ---- CTimeFake: stubs ----

CTimeFake::CTimeFake() : m_pThis(this), m_tm(ZeroFields()) {}
// m_pThis must not be copied from the source: Assign and Add return through it and would hand back
// the other object.
CTimeFake::CTimeFake(const CTimeFake& other) : ITime(), ITime_T<CTimeHelp>(), m_pThis(this), m_tm(other.m_tm) {}
CTimeFake& CTimeFake::operator=(const CTimeFake& other) {
  m_tm = other.m_tm;
  return *this;
}
CTimeFake::~CTimeFake() {}

CStrHelp CTimeFake::GetTimeString(int) { return CStrHelp(); }
CStrHelp CTimeFake::Format(int) const { return CStrHelp(); }
int CTimeFake::GetYearDay() const { return -1; }
int CTimeFake::GetWeekDay() const { return -1; }
int CTimeFake::GetHour() const { return -1; }
int CTimeFake::GetMinute() const { return -1; }
int CTimeFake::GetMonth() const { return -1; }
int CTimeFake::GetSecond() const { return -1; }
int CTimeFake::GetYear() const { return -1; }
int CTimeFake::GetMilliSecond() const { return -1; }

void CTimeFake::GetTm(std::tm& out) const { out = NineFieldsOf(m_tm); }
CTimeHelp CTimeFake::Now() { return CTimeHelp(m_tm); }
CTimeHelp CTimeFake::Copy() const { return CTimeHelp(m_tm); }
CTimeHelp CTimeFake::ConvertTime(const CStrHelp&) { return CTimeHelp(m_tm); }
CTimeFake::TimeInterface& CTimeFake::Assign(const TimeInterface&) { return *m_pThis; }
CTimeFake::TimeInterface& CTimeFake::Add(const CTimeSpan&) { return *m_pThis; }
bool CTimeFake::IsLater(const TimeInterface&) const { return false; }
bool CTimeFake::IsEarlier(const TimeInterface&) const { return false; }
CTimeSpan CTimeFake::Diff(const TimeInterface&) const { return CTimeSpan(); }

// ---- CTimeCpp ----

CTimeCpp::CTimeCpp() { Refresh(); }

// The base has already zeroed the fields, so a count that cannot be converted leaves them all
// zero, which Format shows as 1900-01-00 00:00:00.
CTimeCpp::CTimeCpp(int64_t seconds) { LocalTimeOf(seconds, &m_tm); }

CTimeCpp::CTimeCpp(const CStrHelp& text) { SetFromText(text); }

CTimeCpp::CTimeCpp(const std::tm& fields) { m_tm = NineFieldsOf(fields); }

void CTimeCpp::Refresh() {
  const WallClock& clock = GetWallClock();
  const int64_t second = clock.CalendarSeconds();
  LocalTimeOf(second, &m_tm);
  // The base is stored before the second, with release order, so a thread that reads the new
  // second here also sees a base at least as recent. In the other order it could pair the new
  // second with the old base.
  if (second != g_last_second.load(std::memory_order_acquire)) {
    g_millisecond_base.store(clock.ProcessMilliseconds(), std::memory_order_release);
    g_last_second.store(second, std::memory_order_release);
  }
}

void CTimeCpp::SetFromText(const CStrHelp& text) {
  if (text.Length() <= 1) {
    Refresh();
    return;
  }
  // The match only decides whether the text is accepted; the values are read by position below. A
  // rejected text leaves m_tm alone, which is all zero when the constructor called this.
  if (!regexp::SearchPattern(kTimePattern, text.Bytes(), nullptr)) return;
  std::tm fields = ZeroFields();
  // "2024-03-15 08:30:05" gives tm_year 124, tm_mon 2, tm_mday 15 and the time 8, 30, 5. The
  // daylight flag stays 0, which SecondsOfLocalTime passes on as undecided.
  fields.tm_year = FieldAt(text, 0, 4) - 1900;
  fields.tm_mon = FieldAt(text, 5, 2) - 1;
  fields.tm_mday = FieldAt(text, 8, 2);
  fields.tm_hour = FieldAt(text, 11, 2);
  fields.tm_min = FieldAt(text, 14, 2);
  fields.tm_sec = FieldAt(text, 17, 2);
  m_tm = fields;
}

CStrHelp CTimeCpp::GetTimeString(int type) {
  Refresh();
  return Format(type);
}

CStrHelp CTimeCpp::Format(int type) const {
  const int year = m_tm.tm_year + 1900;
  const int month = m_tm.tm_mon + 1;
  switch (type) {
    case 0:
      // The milliseconds come from the counter now, the other fields from the last change of m_tm.
      // %03d is a minimum width, so 1250 prints all four digits.
      return CStrHelp(SFormat("%04d-%02d-%02d %02d:%02d:%02d %03d", year, month, m_tm.tm_mday, m_tm.tm_hour,
                              m_tm.tm_min, m_tm.tm_sec, GetMilliSecond()));
    case 2:
      return CStrHelp(SFormat("%04d-%02d-%02d", year, month, m_tm.tm_mday));
    case 4:
      return CStrHelp(SFormat("%02d:%02d:%02d", m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec));
    case 5:
      return CStrHelp(SFormat("%02d:%02d", m_tm.tm_hour, m_tm.tm_min));
    default:
      return CStrHelp(SFormat("%04d-%02d-%02d %02d:%02d:%02d", year, month, m_tm.tm_mday, m_tm.tm_hour,
                              m_tm.tm_min, m_tm.tm_sec));
  }
}

int CTimeCpp::GetYearDay() const { return m_tm.tm_yday; }
int CTimeCpp::GetWeekDay() const { return m_tm.tm_wday; }
int CTimeCpp::GetHour() const { return m_tm.tm_hour; }
int CTimeCpp::GetMinute() const { return m_tm.tm_min; }
int CTimeCpp::GetMonth() const { return m_tm.tm_mon; }
int CTimeCpp::GetSecond() const { return m_tm.tm_sec; }
int CTimeCpp::GetYear() const { return m_tm.tm_year; }

int CTimeCpp::GetMilliSecond() const {
  const uint32_t now = GetWallClock().ProcessMilliseconds();
  // Unsigned subtraction stays right when the counter wraps: a base of 4294967290 and a reading of
  // 4 give 10.
  return static_cast<int>(now - g_millisecond_base.load(std::memory_order_acquire));
}

CTimeHelp CTimeCpp::Now() {
  Refresh();
  return CTimeHelp(m_tm);
}

CTimeHelp CTimeCpp::Copy() const { return CTimeHelp(m_tm); }

CTimeHelp CTimeCpp::ConvertTime(const CStrHelp& text) {
  // The object itself takes the converted time too; the returned one is a copy of its fields.
  SetFromText(text);
  return CTimeHelp(m_tm);
}

CTimeCpp::TimeInterface& CTimeCpp::Assign(const TimeInterface& other) {
  m_tm = FieldsOf(other);
  return *m_pThis;
}

CTimeCpp::TimeInterface& CTimeCpp::Add(const CTimeSpan& span) {
  int64_t seconds = SecondsOfLocalTime(m_tm);
  // -1 is the failure answer of SecondsOfLocalTime; adding to it would turn a failure into a date
  // near 1970.
  if (seconds == -1) return *m_pThis;
  const auto add = [&seconds](int32_t count, int64_t unit) {
    // The 64-bit unit widens the product: 100 years give 3,153,600,000 seconds, too many for 32
    // bits.
    if (count > 0) seconds += count * unit;
  };
  // Fixed lengths, not calendar steps: one year added to 2024-01-01 gives 2024-12-31, as 2024 has
  // 366 days, and one month added to 2023-02-01 gives 2023-03-04.
  add(span.m_iYears, 31536000);
  add(span.m_iMonths, 2678400);
  add(span.m_iDays, 86400);
  add(span.m_iHours, 3600);
  add(span.m_iMinutes, 60);
  add(span.m_iSeconds, 1);
  // Converting back carries overflow into the larger fields and renews week day, year day and
  // daylight flag. A day added across a spring clock change moves 12:00 to 13:00.
  LocalTimeOf(seconds, &m_tm);
  return *m_pThis;
}

bool CTimeCpp::IsLater(const TimeInterface& other) const {
  // A time that cannot be converted counts as -1, so two such times are neither later nor earlier
  // than each other.
  return SecondsOfLocalTime(m_tm) > SecondsOfLocalTime(FieldsOf(other));
}

bool CTimeCpp::IsEarlier(const TimeInterface& other) const {
  return SecondsOfLocalTime(m_tm) < SecondsOfLocalTime(FieldsOf(other));
}

CTimeSpan CTimeCpp::Diff(const TimeInterface& other) const {
  CTimeSpan span;
  // Only the seconds field is filled: two hours apart gives 7200 there and 0 in the hours. It is
  // negative when this time is the earlier one, and Add ignores such a span.
  span.m_iSeconds = static_cast<int32_t>(SecondsOfLocalTime(m_tm) - SecondsOfLocalTime(FieldsOf(other)));
  return span;
}

}  // namespace ns_time
}  // namespace runtime_library
