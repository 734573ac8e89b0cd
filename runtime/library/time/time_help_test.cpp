// Local time objects on a hand-set clock: the text forms and their way back, spans, comparisons, and the
// millisecond part counted from the first refresh in each second.
#include "runtime/library/time/time_help.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "runtime/testing/manual_wall_clock.h"
#include "runtime/testing/recording_lib_log_sink.h"

namespace {

using runtime_library::ns_string::CStrHelp;
using runtime_library::ns_time::CTimeHelp;
using runtime_library::ns_time::CTimeSpan;
using runtime_testing::ManualWallClock;
using runtime_testing::RecordingLibLogSink;

// The calendar second count of a local time, straight from the C library.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  // The C library counts years from 1900 and months from 0, so July 2011 goes in as 111 and 6;
  // fields not set here stay zero.
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative flag lets mktime work out whether summer time applies; the zero left by the
  // initialiser would claim standard time and could shift summer dates by an hour.
  t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t));
}

// Type 3 carries no milliseconds, so comparisons through it do not depend on the counter.
std::string Long(const CTimeHelp& time) { return time.Format(3).Bytes(); }

TEST(Time, ConvertsTextsBothWays) {
  ManualWallClock clock(LocalSeconds(2011, 7, 1, 8, 30, 0));
  struct Case {
    const char* name;
    const char* text;
    std::string want;  // the long form afterwards
  };
  const std::string before = "2001-02-03 04:05:06";
  const Case cases[] = {
      {"the library's long form", "2009-03-17 14:05:09", "2009-03-17 14:05:09"},
      {"with milliseconds", "2009-03-17 14:05:09 042", "2009-03-17 14:05:09"},
      {"followed by words", "2009-12-31 23:59:59 and more", "2009-12-31 23:59:59"},
      {"one letter: now", "x", "2011-07-01 08:30:00"},
      {"one Chinese character: now", "中", "2011-07-01 08:30:00"},
      {"empty: now", "", "2011-07-01 08:30:00"},
      {"no date: unchanged", "no date in here", before},
      {"a date without the time: unchanged", "2009-03-17", before},
      {"seconds missing: unchanged", "2009-03-17 14:05", before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The conversion changes the object and returns the result as well, so both are checked; a
    // fresh object per case keeps the last case from leaking in.
    CTimeHelp time{CStrHelp(before)};
    const CTimeHelp returned = time.ConvertTime(CStrHelp(c.text));
    EXPECT_EQ(c.want, Long(time));
    EXPECT_EQ(c.want, Long(returned));
  }
  // Every text the library formats converts back to the same fields.
  const CTimeHelp now;
  // Types 2, 4 and 5 drop the time, the date, or the date and the seconds, so they cannot bring
  // all the fields back.
  for (int type : {0, 1, 3}) {
    SCOPED_TRACE(type);
    CTimeHelp back(CStrHelp("1999-01-01 00:00:00"));
    back.ConvertTime(now.Format(type));
    EXPECT_EQ(Long(now), Long(back));
  }
}

TEST(Time, FormatsEachType) {
  ManualWallClock clock(LocalSeconds(2012, 1, 2, 3, 4, 5), 5000);
  CTimeHelp refreshed;  // the first refresh in this second sets the millisecond base
  clock.Advance(42);
  // The millisecond part comes from the clock rather than the text: the counter stands at 5042 and
  // the base set through the other object at 5000, so type 0 ends in 042.
  const CTimeHelp time("2009-03-17 14:05:09");
  struct Case {
    int type;
    const char* want;
  };
  // Types outside 0 to 5, here 6 and -1, fall back to the long form.
  const Case cases[] = {
      {0, "2009-03-17 14:05:09 042"}, {1, "2009-03-17 14:05:09"}, {2, "2009-03-17"},
      {3, "2009-03-17 14:05:09"},     {4, "14:05:09"},            {5, "14:05"},
      {6, "2009-03-17 14:05:09"},     {-1, "2009-03-17 14:05:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.want, time.Format(c.type).Bytes());
  }
  EXPECT_EQ(2, time.GetMonth());
  EXPECT_EQ(109, time.GetYear());
  EXPECT_EQ(14, time.GetHour());
  EXPECT_EQ(5, time.GetMinute());
  EXPECT_EQ(9, time.GetSecond());
  EXPECT_EQ(0, time.GetWeekDay());  // a converted text is not normalised
  EXPECT_EQ(0, time.GetYearDay());
  CTimeHelp stamped;
  EXPECT_EQ("2012-01-02 03:04:05 042", stamped.GetTimeString(0).Bytes());  // same second: the base stays
}

TEST(Time, AddsPositiveFieldsOfASpan) {
  ManualWallClock clock(LocalSeconds(2013, 1, 1, 0, 0, 0));
  struct Case {
    const char* name;
    const char* from;
    CTimeSpan span;
    const char* want;
  };
  const auto span = [](int years, int months, int days, int reserved, int hours, int minutes, int seconds) {
    CTimeSpan s;
    s.m_iYears = years;
    s.m_iMonths = months;
    s.m_iDays = days;
    s.m_iReserved = reserved;
    s.m_iHours = hours;
    s.m_iMinutes = minutes;
    s.m_iSeconds = seconds;
    return s;
  };
  // The year case crosses 29 February 2012, so 365 days end one day short of the same date. From 1
  // February 2009, 28 days reach 1 March and the other 3 make it the 4th. In the last case the
  // negative hour is skipped alone while the day still counts.
  const Case cases[] = {
      {"a day", "2009-03-17 14:05:09", span(0, 0, 1, 0, 0, 0, 0), "2009-03-18 14:05:09"},
      {"a year is 365 days", "2011-06-01 12:00:00", span(1, 0, 0, 0, 0, 0, 0), "2012-05-31 12:00:00"},
      {"a month is 31 days", "2009-02-01 12:00:00", span(0, 1, 0, 0, 0, 0, 0), "2009-03-04 12:00:00"},
      {"hours, minutes and seconds", "2009-03-17 23:59:00", span(0, 0, 0, 0, 1, 2, 3), "2009-03-18 01:01:03"},
      {"negative fields add nothing", "2009-03-17 14:05:09", span(-1, -1, -1, 0, -1, -1, -1),
       "2009-03-17 14:05:09"},
      {"the fourth field is not read", "2009-03-17 14:05:09", span(0, 0, 0, 7, 0, 0, 0), "2009-03-17 14:05:09"},
      {"a day and a negative hour", "2009-03-17 14:05:09", span(0, 0, 1, 0, -5, 0, 0), "2009-03-18 14:05:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTimeHelp time(c.from);
    EXPECT_EQ(&time, &time.Add(c.span));
    EXPECT_EQ(c.want, Long(time));
  }
  CTimeHelp time("2009-03-17 14:05:09");
  time.Add(span(0, 0, 1, 0, 0, 0, 0));
  EXPECT_EQ(3, time.GetWeekDay());  // after Add the fields are normalised: Wednesday
  // Counted from 0: 31 + 28 + 18 makes 18 March the 77th day, hence 76.
  EXPECT_EQ(76, time.GetYearDay());
}

TEST(Time, ComparesAndDiffersInWholeSeconds) {
  ManualWallClock clock(LocalSeconds(2013, 2, 1, 0, 0, 0));
  const CTimeHelp early("2009-03-17 14:05:09");
  const CTimeHelp late("2009-03-17 14:06:09");
  // The sign follows the receiver minus the argument.
  EXPECT_EQ(60, late.Diff(early).GetSeconds());
  EXPECT_EQ(-60, early.Diff(late).GetSeconds());
  const CTimeSpan diff = late.Diff(early);
  // A full minute stays as 60 seconds and is not carried into the minutes.
  EXPECT_EQ(0, diff.m_iYears + diff.m_iMonths + diff.m_iDays + diff.m_iReserved + diff.m_iHours + diff.m_iMinutes);
  EXPECT_TRUE(late.IsLater(early));
  EXPECT_FALSE(early.IsLater(late));
  EXPECT_TRUE(early.IsEarlier(late));
  EXPECT_FALSE(early.IsEarlier(early.Copy()));
  CTimeHelp copy("2000-01-01 00:00:00");
  copy.Assign(late);
  EXPECT_EQ(0, copy.Diff(late).GetSeconds());
}

TEST(Time, ReadsTheClockThroughTheSeam) {
  const int64_t second = LocalSeconds(2014, 8, 9, 10, 11, 12);
  ManualWallClock clock(second);
  EXPECT_EQ("2014-08-09 10:11:12", Long(CTimeHelp()));
  EXPECT_EQ("2014-08-09 10:11:12", Long(CTimeHelp(second)));
  EXPECT_EQ("2014-08-09 10:11:12", Long(CTimeHelp("").Now()));
  CTimeHelp time("2000-01-01 00:00:00");
  clock.SetSeconds(second + 86400);
  EXPECT_EQ("2014-08-10 10:11:12", Long(time.Now()));
  EXPECT_EQ("2014-08-10 10:11:12", Long(time));
  EXPECT_EQ(0, time.GetWeekDay());  // the tenth of August 2014 was a Sunday
  // A weekday of 0 could also be an unfilled field, so the day of the year settles it: 212 days to
  // the end of July plus 10, counted from 0.
  EXPECT_EQ(221, time.GetYearDay());
}

TEST(Time, CountsMillisecondsFromTheFirstRefreshInEachSecond) {
  // The last start lies 16 ms below the wrap: 300 ms later the counter reads 284, and 284 -
  // 0xFFFFFFF0 in 32-bit unsigned arithmetic is 300. The middle one crosses the signed limit in
  // the same way.
  for (uint32_t counter : {0u, 0x7FFFFFF0u, 0xFFFFFFF0u}) {
    SCOPED_TRACE(counter);
    // Offsets of 0, 632 and 280 seconds give each round a second the round before did not use;
    // otherwise its base, which objects share, could carry over.
    const int64_t second = LocalSeconds(2015, 1, 1, 0, 0, 0) + counter % 1000;
    ManualWallClock clock(second, counter);
    CTimeHelp first;  // sees a new second: the base is the counter now
    clock.Advance(300);
    EXPECT_EQ(300, first.GetMilliSecond());
    CTimeHelp second_in_same;  // same second: the base stays
    EXPECT_EQ(300, second_in_same.GetMilliSecond());
    clock.Advance(800);  // 1,100 ms after the base, in the next calendar second
    EXPECT_EQ(1100, first.GetMilliSecond());
    // The date, time and separating space take 20 characters; three digits are a minimum width, so
    // 1100 is not cut.
    EXPECT_EQ("1100", first.Format(0).Bytes().substr(20));  // not refreshed for more than a second
    first.Now();
    EXPECT_EQ(0, first.GetMilliSecond());
    clock.Advance(5);
    EXPECT_EQ(" 005", first.GetTimeString(0).Bytes().substr(19));
  }
}

TEST(Time, TimeTextPatternLogsNothingForOrdinaryTexts) {
  ManualWallClock clock(LocalSeconds(2016, 1, 1, 0, 0, 0));
  // The sink stands before the conversions so that what they log is caught; one text does not
  // match and the other does.
  RecordingLibLogSink sink;
  CTimeHelp time("not a time, [unbalanced (");
  CTimeHelp("2009-03-17 14:05:09");
  EXPECT_TRUE(sink.Records().empty());
}

}  // namespace
