// Local calendar time with a millisecond part, and its fixed text forms.
#pragma once

#include <cstdint>
#include <ctime>

#include "runtime/library/string/str_help.h"
#include "runtime/library/time/itime.h"
#include "runtime/library/time/time_span.h"

namespace runtime_library {
namespace ns_time {

class CTimeHelp;

// The do-nothing base: owns a self reference (every constructor points it at the new object) and the nine
// calendar fields (second 0-59, minute, hour 0-23, day 1-31, month 0-11, year - 1900, week day 0 = Sunday,
// year day 0-365, daylight flag). Stubs: texts empty, getters -1, comparisons false, conversions and copies
// a copy of its fields, Diff an all-zero span, Assign and Add nothing.
class CTimeFake : public ITime, public ITime_T<CTimeHelp> {
 public:
  typedef ITime_T<CTimeHelp> TimeInterface;

  CTimeFake();
  CTimeFake(const CTimeFake& other);
  CTimeFake& operator=(const CTimeFake& other);
  virtual ~CTimeFake();

  virtual ns_string::CStrHelp GetTimeString(int type);  // 0
  virtual ns_string::CStrHelp Format(int type) const;   // 1
  virtual int GetYearDay() const;                       // 2
  virtual int GetWeekDay() const;                       // 3
  virtual int GetHour() const;                          // 4
  virtual int GetMinute() const;                        // 5
  virtual int GetMonth() const;                         // 6: 0-11
  virtual int GetSecond() const;                        // 7
  virtual int GetYear() const;                          // 8: year - 1900
  virtual int GetMilliSecond() const;                   // 9

  void GetTm(std::tm& out) const override;
  CTimeHelp Now() override;
  CTimeHelp Copy() const override;
  CTimeHelp ConvertTime(const ns_string::CStrHelp& text) override;
  TimeInterface& Assign(const TimeInterface& other) override;
  TimeInterface& Add(const CTimeSpan& span) override;
  bool IsLater(const TimeInterface& other) const override;
  bool IsEarlier(const TimeInterface& other) const override;
  CTimeSpan Diff(const TimeInterface& other) const override;

 protected:
  CTimeFake* m_pThis;
  std::tm m_tm;
};

// The implementation. The clock comes through the wall-clock seam (wall_clock.h).
// - Now: sets the fields to the current local time. The first Now (of any object, on any thread) that sees
//   a new calendar second also moves the process-wide base of the millisecond part to the clock's
//   millisecond counter, so GetMilliSecond counts from the first refresh in each second (it exceeds 999
//   when an object is not refreshed for more than a second).
// - Format: type 0 "%04d-%02d-%02d %02d:%02d:%02d %03d" (month 1-12, the milliseconds at the moment of
//   formatting), 2 "%04d-%02d-%02d", 4 "%02d:%02d:%02d", 5 "%02d:%02d", any other the long form without
//   milliseconds. GetTimeString refreshes first.
// - ConvertTime: a text of at most one character gives the current time; a text in which the pattern
//   "(\d{4}-\d{1,2}-\d{1,2} \d{2}:\d{2}:\d{2})" matches anywhere sets the fields read from the text's
//   fixed character positions (year 0-3, month 5-6, day 8-9, hour 11-12, minute 14-15, second 17-18; week
//   day, year day and daylight flag 0; no normalisation); any other text leaves the time as it is. Every
//   text the library formats converts back exactly.
// - Add: the calendar second count plus each positive field of the span (years of 365 days, months of 31);
//   zero and negative fields add nothing. IsLater, IsEarlier and Diff compare calendar second counts.
// A time the C library cannot convert (before 1970, or too far ahead on Windows) is left as it is.
// Threads: an object belongs to one thread; Now and GetMilliSecond may run on any number of threads.
class CTimeCpp : public CTimeFake {
 public:
  CTimeCpp();                                           // the current local time
  explicit CTimeCpp(int64_t seconds);                   // the local time of a calendar second count
  CTimeCpp(const ns_string::CStrHelp& text);            // NOLINT: ConvertTime; "" gives the current time
  explicit CTimeCpp(const std::tm& fields);             // the nine fields as they are
  CTimeCpp(const CTimeCpp& other) = default;
  CTimeCpp& operator=(const CTimeCpp& other) = default;

  ns_string::CStrHelp GetTimeString(int type) override;
  ns_string::CStrHelp Format(int type) const override;
  int GetYearDay() const override;
  int GetWeekDay() const override;
  int GetHour() const override;
  int GetMinute() const override;
  int GetMonth() const override;
  int GetSecond() const override;
  int GetYear() const override;
  int GetMilliSecond() const override;

  CTimeHelp Now() override;
  CTimeHelp Copy() const override;
  CTimeHelp ConvertTime(const ns_string::CStrHelp& text) override;
  TimeInterface& Assign(const TimeInterface& other) override;
  TimeInterface& Add(const CTimeSpan& span) override;
  bool IsLater(const TimeInterface& other) const override;
  bool IsEarlier(const TimeInterface& other) const override;
  CTimeSpan Diff(const TimeInterface& other) const override;

 private:
  void Refresh();
  void SetFromText(const ns_string::CStrHelp& text);
};

// The class callers instantiate; adds nothing.
class CTimeHelp : public CTimeCpp {
 public:
  CTimeHelp() {}
  explicit CTimeHelp(int64_t seconds) : CTimeCpp(seconds) {}
  CTimeHelp(const ns_string::CStrHelp& text) : CTimeCpp(text) {}  // NOLINT: as CTimeCpp
  CTimeHelp(const char* text) : CTimeCpp(ns_string::CStrHelp(text)) {}  // NOLINT: CTimeHelp t("")
  explicit CTimeHelp(const std::tm& fields) : CTimeCpp(fields) {}
  CTimeHelp(const CTimeHelp& other) = default;
  CTimeHelp& operator=(const CTimeHelp& other) = default;
};

}  // namespace ns_time
}  // namespace runtime_library
