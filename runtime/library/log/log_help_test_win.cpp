// Lines outside the log service and the last-resort record: one mark per file, stamped lines that never
// interleave, the caller's last error kept, and the registry value of a failure.
#include "runtime/library/log/log_help_win.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/core/exception/catch_block_win.h"
#include "runtime/library/file/module_path_win.h"
#include "runtime/library/log/app_logger_win.h"
#include "runtime/library/log/last_resort_record_win.h"
#include "runtime/library/log/log_names.h"
#include "runtime/testing/last_resort_value_win.h"
#include "runtime/testing/log_service_fixture_win.h"
#include "testing/temp_dir.h"

namespace {

using namespace runtime_library::ns_log;
using runtime_testing::CountOf;
using runtime_testing::ReadLogFile;

// Checks lines written outside the log service against real files in a temporary folder. The
// fixture makes that folder the host executable's folder, so the fallback file lands there too,
// and sets it back to "" at the end. Most tests write through CLogHelp, read the file back with
// ReadLogFile and compare text and mark count. The last-resort test works on a registry value that
// outlives the process, so it clears the value before and after use.
class LogHelpTest : public ::testing::Test {
 protected:
  LogHelpTest() { runtime_library::ns_file::SetHostExecutableFolder(Root()); }
  ~LogHelpTest() override { runtime_library::ns_file::SetHostExecutableFolder(""); }
  std::string Root() const { return dir_.path().string() + "\\"; }

  testing_support::TempDir dir_;
};

TEST_F(LogHelpTest, AppendsStampedLinesAfterOneMarkToAFileOrTheFallbackFile) {
  const std::string path = Root() + "new\\lines.txt";
  // Appending makes system calls that can change the last error, so 1234 survives only if
  // SWriteLine puts it back.
  SetLastError(1234);
  EXPECT_EQ(1, CLogHelp::SWriteLine("第一", path));
  EXPECT_EQ(1234u, GetLastError()) << "the caller's last error";
  EXPECT_EQ(1, CLogHelp::SWriteLineW(L"second", path));
  const runtime_testing::LogFileText file = ReadLogFile(path);
  EXPECT_TRUE(file.starts_with_mark);
  EXPECT_EQ(1u, file.marks);
  // "2024-05-01 12:00:00 123\t第一\r\n2024-05-01 12:00:00 124\tsecond\r\n"
  ASSERT_EQ(23 + 1 + 4 + 2 + 23 + 1 + 6 + 2, file.text.size()) << file.text;
  // A stamp takes 23 bytes, so the first tab is at 23. The 7 bytes are the tab, two bytes for each
  // of the two characters, and CR LF; the second tab is at 23 + 7 + 23 = 53.
  EXPECT_EQ("\t第一\r\n", file.text.substr(23, 7));
  EXPECT_EQ("\tsecond\r\n", file.text.substr(23 + 7 + 23));
  EXPECT_EQ(1, CLogHelp::SWriteLine("fallback", ""));
  EXPECT_EQ(1u, CountOf(ReadLogFile(Root() + "SystemError.txt").text, "\tfallback\r\n"));
  // A plain file now stands where the path needs a folder, so the write must report 0.
  dir_.Write("blocked", "a file");
  EXPECT_EQ(0, CLogHelp::SWriteLine("lost", Root() + "blocked\\x.txt"));
}

TEST_F(LogHelpTest, LinesOfManyThreadsNeverInterleave) {
  const std::string path = Root() + "lines.txt";
  // TRUE makes the event manual-reset: one SetEvent releases all waiting threads and lets late
  // ones straight through.
  const HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  constexpr size_t kBody = 6000;  // more than a stream buffer: a line takes several writes
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&path, go, t] {
      const std::string body(kBody, static_cast<char>('a' + t));
      WaitForSingleObject(go, 5000);
      for (int i = 0; i < 25; ++i) CLogHelp::SWriteLine((body + std::to_string(i)).c_str(), path);
    });
  }
  SetEvent(go);
  for (std::thread& thread : threads) thread.join();
  CloseHandle(go);
  const runtime_testing::LogFileText file = ReadLogFile(path);
  EXPECT_EQ(1u, file.marks) << "one mark, however many threads found the file new";
  const std::string& text = file.text;
  // 8 threads with 25 lines each give 200 line ends.
  EXPECT_EQ(200u, CountOf(text, "\r\n"));
  for (int t = 0; t < 8; ++t) {
    for (int i = 0; i < 25; ++i) {
      // The tab and CR LF pin both ends, so a torn line is not found, and index 1 does not match
      // inside 10 to 19.
      ASSERT_EQ(1u, CountOf(text, "\t" + std::string(kBody, static_cast<char>('a' + t)) + std::to_string(i) + "\r\n"));
    }
  }
}

TEST_F(LogHelpTest, TheLastResortKeepsTheSystemTextOfTheLastErrorInTheRegistry) {
  runtime_testing::ClearLastResortValue(kLastResortWriteLine);
  std::string value;
  SetLastError(0);
  WriteLastResortRecord(kLastResortWriteLine, "probe::Write", 7);
  EXPECT_FALSE(runtime_testing::ReadLastResortValue(kLastResortWriteLine, &value)) << "no error, no record";
  SetLastError(ERROR_ACCESS_DENIED);
  WriteLastResortRecord(kLastResortWriteLine, "probe::Write", 7);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  const bool stored = runtime_testing::ReadLastResortValue(kLastResortWriteLine, &value);
  // Cleared before ASSERT_TRUE, which leaves the test on failure and would otherwise leave the
  // value behind.
  runtime_testing::ClearLastResortValue(kLastResortWriteLine);
  ASSERT_TRUE(stored);
  EXPECT_EQ(runtime_core::ns_exception::SystemMessage(ERROR_ACCESS_DENIED) + " [FUNCTIONS: probe::Write] [LINE: 7]",
            value);
}

TEST_F(LogHelpTest, TheAppLoggerKeepsTheWorkingFolder) {
  const testing_support::ScopedCurrentDir current(dir_.path());
  const CAppLogger logger;
  EXPECT_EQ(Root(), logger.GetCurrentFolder());
}

}  // namespace
