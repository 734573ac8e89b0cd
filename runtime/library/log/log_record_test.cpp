// The log service's texts: the type table, queued keys, records of every size, day texts, the paths of
// typed and named files and their limits, and the pairing of output kinds with modes.
#include "runtime/library/log/log_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/library/log/log_service_meta.h"
#include "runtime/library/log/log_types.h"

namespace {

using namespace runtime_library::ns_log;

// Pins down the log service's text rules through functions that only compute values, so no file or
// folder is touched. Most tests are tables of inputs and wanted results, with SCOPED_TRACE naming
// the failing case. They run from type bits and queue keys through records and days to paths and
// output modes, and put cases on both sides of each limit. This first test covers single bits,
// mixed words and bits outside the table.
TEST(LogTypes, EachSingleBitNamesItsFileAndEveryOtherWordNone) {
  struct Case {
    uint32_t bit;
    const char* name;
    bool inner;
  };
  // 0x6 and 0x300 each hold two bits and so have no name, yet 0x300 still counts as inner because
  // both bits lie within the inner mask, 0x7E << 7 = 0x3F00. 0x80 and 0x4000 fall just outside
  // that mask.
  const Case cases[] = {
      {0x2, "Error.txt", false},    {0x4, "Debug.txt", false},   {0x8, "Log.log", false},
      {0x10, "DB.txt", false},      {0x20, "Net.txt", false},    {0x40, "Unknown.txt", false},
      {0x100, "Error.txt", true},   {0x200, "Debug.txt", true},  {0x400, "Log.log", true},
      {0x800, "DB.txt", true},      {0x1000, "Net.txt", true},   {0x2000, "Unknown.txt", true},
      {0x0, "", false},             {0x1, "", false},            {0x80, "", false},
      {0x6, "", false},             {0x300, "", true},           {0x4000, "", false},
      {0x80000000u, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    EXPECT_STREQ(c.name, LogTypeFileName(c.bit));
    EXPECT_EQ(c.inner, IsInnerLogType(c.bit));
  }
}

TEST(LogTypes, AQueuedKeyIsTheTypeWordInDecimal) {
  // The range ends matter here: 0xFFFFFFFF must come back unchanged from its ten decimal digits.
  for (const uint32_t type : {0u, 1u, 0x103u, 0x2001u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(std::to_string(type), LogKeyOfType(type));
    EXPECT_EQ(type, LogTypeOfKey(LogKeyOfType(type)));
  }
  EXPECT_EQ(12u, LogTypeOfKey("12abc"));
  // A path has no leading digits and reads as type 0, so the key alone cannot tell a path from a
  // type; the record's iFlag does.
  EXPECT_EQ(0u, LogTypeOfKey("C:\\a.txt"));
  EXPECT_EQ(0u, LogTypeOfKey(""));
}

TEST(LOG_SERVICE_META, CarriesTheTypeOrPathAsItsKey) {
  const LOG_SERVICE_META<> typed(0x103u, "record", LOG_SERVICE_META<>::kKeyIsType);
  // 0x103 is 256 + 3 = 259; the key is decimal, not hex.
  EXPECT_EQ("259", typed.GetKey());
  EXPECT_EQ("record", typed.strText);
  const LOG_SERVICE_META<> named(std::string("C:\\a\\b.txt"), "r", LOG_SERVICE_META<>::kKeyIsPath);
  EXPECT_EQ("C:\\a\\b.txt", named.GetKey());
  EXPECT_EQ(1, named.iFlag);
}

TEST(LogRecord, IsStampedAndEndedAndWholeAtEverySize) {
  const std::string time = "2024-05-01 23:59:59 999";
  // A record adds 28 characters to its text: "[", 23 of time, "]", the tab, CR and LF. So 10212
  // gives a record of exactly 10240, the size of kLogFormatArea, and the larger sizes show that
  // this area does not cut records.
  for (const size_t size : {0, 1, 10189, 10190, 10191, 10212, 10240, 20000}) {
    SCOPED_TRACE(size);
    const std::string text(size, 'x');
    EXPECT_EQ("[" + time + "]\t" + text + "\r\n", FormatLogRecord(time, text.c_str()));
  }
  EXPECT_EQ("[" + time + "]\t\r\n", FormatLogRecord(time, nullptr));
  const std::string gbk = "\xc4\xe3\xba\xc3";  // two GBK characters pass as bytes
  // The time text is copied as it comes; its form is not checked, so "t" will do.
  EXPECT_EQ("[t]\t" + gbk + "\r\n", FormatLogRecord("t", gbk.c_str()));
}

TEST(LogRecord, TheDayIsTheTimeTextsFirstTenCharactersAndOnlyMovesForward) {
  EXPECT_EQ("2024-05-01", LogDateOf("2024-05-01 00:00:00 000"));
  // Seven characters are fewer than the ten of a day, so the result is "" and not a partial date.
  EXPECT_EQ("", LogDateOf("2024-05"));
  EXPECT_TRUE(IsLaterLogDate("2024-05-01", ""));
  EXPECT_TRUE(IsLaterLogDate("2024-05-02", "2024-05-01"));
  EXPECT_TRUE(IsLaterLogDate("2025-01-01", "2024-12-31"));
  EXPECT_FALSE(IsLaterLogDate("2024-05-01", "2024-05-01"));
  // An earlier day is not later, so a clock set back does not count as a new day.
  EXPECT_FALSE(IsLaterLogDate("2024-04-30", "2024-05-01"));
}

TEST(LogPaths, TypedAndNamedFilesLieInTheDayFolderOrTheFallbackFile) {
  const std::string host = "C:\\Game\\";
  const std::string day = "2024-05-01";
  struct Case {
    const char* name;
    std::string path;
    std::string want;
  };
  // The paths are computed while this table is built; the loop only compares them. The folder is
  // joined unchanged, which is why "D:\logs" runs into the date. Word 0x6 gives "" even with a
  // good folder, because the missing file name is noticed first.
  const Case cases[] = {
      {"a plain type", TypedLogPath("D:\\logs\\", day, 0x2, host), "D:\\logs\\2024-05-01\\Error.txt"},
      {"an inner type", TypedLogPath("D:\\logs\\", day, 0x200, host), "D:\\logs\\2024-05-01\\Meta\\Debug.txt"},
      {"a folder without its final backslash", TypedLogPath("D:\\logs", day, 0x8, host),
       "D:\\logs2024-05-01\\Log.log"},
      {"a folder of one character: the fallback file", TypedLogPath("X", day, 0x2, host),
       "C:\\Game\\SystemError.txt"},
      {"no folder: the fallback file", TypedLogPath("", day, 0x400, host), "C:\\Game\\SystemError.txt"},
      {"no folder and no host folder: nothing", TypedLogPath("", day, 0x2, ""), ""},
      {"a word without a file", TypedLogPath("D:\\logs\\", day, 0x6, host), ""},
      {"the console bit", TypedLogPath("D:\\logs\\", day, 0x1, host), ""},
      {"a named file in the day folder", NamedLogPath("D:\\logs\\", day, "Poll.txt", true, host),
       "D:\\logs\\2024-05-01\\Poll.txt"},
      {"a percent sign is no format", NamedLogPath("D:\\%s%d\\", day, "%s.txt", true, host),
       "D:\\%s%d\\2024-05-01\\%s.txt"},
      {"a named file given whole", NamedLogPath("D:\\logs\\", day, "E:\\x\\y.txt", false, host), "E:\\x\\y.txt"},
      {"a named file without a folder: the fallback file", NamedLogPath("", day, "Poll.txt", true, host),
       "C:\\Game\\SystemError.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, c.path);
  }
}

TEST(LogPaths, APathThatDoesNotFitIsAFailureNeverACutPath) {
  const std::string day = "2024-05-01";
  // folder + day + "\Error.txt": 10 + 10 characters beside the folder.
  const std::string fits(1023 - 20, 'a');
  // 1004 + 10 for the day + 10 for "\Error.txt" = 1024, one more than the longest path allowed;
  // `fits` reaches exactly 1023.
  const std::string over(1024 - 20, 'a');
  EXPECT_EQ(1023u, TypedLogPath(fits, day, 0x2, "C:\\").size());
  EXPECT_EQ("", TypedLogPath(over, day, 0x2, "C:\\"));
  EXPECT_EQ("", NamedLogPath(over, day, "Error.txt", true, "C:\\"));
  // A name given whole skips folder and day but not the length check.
  EXPECT_EQ("", NamedLogPath("", day, std::string(1024, 'n'), false, "C:\\"));
  // "SystemError.txt" has 15 characters: a host folder of 1009 makes 1024 and fails, one of 1008
  // makes 1023 and passes.
  EXPECT_EQ("", FallbackLogPath(std::string(1024 - 15, 'h')));
  EXPECT_EQ(1023u, FallbackLogPath(std::string(1023 - 15, 'h')).size());
}

TEST(LogShowModes, EachOutputKindTakesItsModeOrTheLastOne) {
  struct Case {
    const char* name;
    const char* show;
    const char* mode;
    std::vector<LogShowPart> want;
  };
  // In "A|B|C" with "x|y", C has index 2, past the two modes, and takes the last one, "y". Surplus
  // modes are dropped, since the show parts alone set the number of pairs.
  const Case cases[] = {
      {"one kind, one mode", "FILE", "Sync", {{"FILE", "Sync"}}},
      {"pairs in order", "FILE|CONSOLE", "Async|Sync", {{"FILE", "Async"}, {"CONSOLE", "Sync"}}},
      {"one mode serves both", "FILE|CONSOLE", "Async", {{"FILE", "Async"}, {"CONSOLE", "Async"}}},
      {"the last mode serves the rest", "A|B|C", "x|y", {{"A", "x"}, {"B", "y"}, {"C", "y"}}},
      {"more modes than kinds", "CONSOLE", "Async|Sync", {{"CONSOLE", "Async"}}},
      {"empty texts are one empty part", "", "", {{"", ""}}},
      {"empty parts are kept", "FILE||", "Sync", {{"FILE", "Sync"}, {"", "Sync"}, {"", "Sync"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, PairLogShowModes(c.show, c.mode));
  }
}

}  // namespace
