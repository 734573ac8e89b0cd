// The file engine through the agent: many threads writing into new folders while the idle check closes
// files, a file closed once idle and opened again by the next record, the day changing under two writers,
// and a folder that cannot be made.
#include "runtime/library/log/log_file_optimize_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/library/log/log_agent_win.h"
#include "runtime/library/log/log_names.h"
#include "runtime/library/time/wall_clock.h"
#include "runtime/testing/last_resort_value_win.h"
#include "runtime/testing/log_service_fixture_win.h"
#include "runtime/testing/recording_lib_log_sink.h"

namespace {

using namespace runtime_library::ns_log;
using runtime_testing::CountOf;
using runtime_testing::FilesUnder;
using runtime_testing::ReadLogFile;
using runtime_testing::Today;

typedef CLogAgent<> Agent;

constexpr uint32_t kAllKinds = kLogPlainTypes | kLogInnerTypes;

class LogFilesTest : public runtime_testing::LogServiceTest {};

TEST_F(LogFilesTest, EightThreadsWriteEveryLineOnceIntoTwelveNewFilesWhileTheIdleCheckClosesThem) {
  // Closed when idle for more than 0 s, checked every second: files keep closing between records.
  WriteAvailableIni("ServiceSpan=1\r\nCloseFileSpan=0");
  constexpr int kThreads = 8;
  constexpr int kRecords = 200;
  {
    Agent agent(1, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&agent, t] {
        for (int r = 0; r < kRecords; ++r) {
          agent.Write(("t" + std::to_string(t) + " r" + std::to_string(r) + "|").c_str(), kAllKinds, kLogWriteAtOnce);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  const std::vector<std::string> files = FilesUnder(DayFolder());
  ASSERT_EQ(12u, files.size());
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const runtime_testing::LogFileText file = ReadLogFile(DayFolder() + name);
    EXPECT_EQ(1u, file.marks) << "the mark once, however often the file was opened";
    for (int t = 0; t < kThreads; ++t) {
      for (int r = 0; r < kRecords; ++r) {
        const std::string line = "]\tt" + std::to_string(t) + " r" + std::to_string(r) + "|\r\n";
        ASSERT_EQ(1u, CountOf(file.text, line)) << line;
      }
    }
  }
}

// A program the host starts while log files are open (with inheritance, as the console host under Wine is
// started by a new console) must not keep them open once the engine has closed them.
TEST_F(LogFilesTest, AProgramStartedWhileFilesAreOpenDoesNotKeepThemAfterTheyAreClosed) {
  WriteAvailableIni("SaveEveryTime=1");
  PROCESS_INFORMATION child = {};
  {
    Agent agent(1, 0);
    agent.Write("open", kLogTypeError | kLogTypeLogInner, kLogWriteAtOnce);
    ASSERT_TRUE(agent.WriteFile("named", "Named.txt", 1, kLogWriteAtOnce) > 0);
    char self[MAX_PATH] = {};
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, self, MAX_PATH));
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    // Suspended, it never runs: only the handles it inherits at its creation count.
    char command[] = "child --gtest_list_tests";
    ASSERT_TRUE(CreateProcessA(self, command, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                               &child));
  }
  const std::vector<std::string> files = FilesUnder(DayFolder());
  EXPECT_EQ((std::vector<std::string>{"Error.txt", "Meta\\Debug.txt", "Meta\\Log.log", "Named.txt"}), files);
  std::vector<std::string> held;
  for (const std::string& name : files) {
    if (!DeleteFileA((DayFolder() + name).c_str())) held.push_back(name + " (" + std::to_string(GetLastError()) + ")");
  }
  TerminateProcess(child.hProcess, 0);
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(child.hProcess, 5000));
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(std::vector<std::string>{}, held) << "files the closed engine still held through the child";
}

// Sets a file's last write time `seconds` before the wall clock's now (the time the idle check reads).
void AgeFile(const std::string& path, int seconds) {
  const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  // FILETIME counts 100 ns from 1601; calendar seconds count from 1970.
  const int64_t now = runtime_library::ns_time::GetWallClock().CalendarSeconds();
  ULARGE_INTEGER when;
  when.QuadPart = static_cast<uint64_t>(now - seconds + 11644473600LL) * 10000000u;
  FILETIME aged;
  aged.dwLowDateTime = when.LowPart;
  aged.dwHighDateTime = when.HighPart;
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &aged));
  CloseHandle(file);
}

TEST_F(LogFilesTest, AFileIdleBeyondTheLimitIsClosedWithItsRecordAndTheNextRecordAppends) {
  WriteAvailableIni("SaveEveryTime=1\r\nCloseFileSpan=60");
  Agent agent(1, 0);
  auto* engine = agent.GetFileEngine();
  runtime_testing::RecordingLibLogSink sink;
  agent.Write("first", kLogTypeError, kLogWriteAtOnce);
  const std::string error = DayFolder() + "Error.txt";
  ASSERT_TRUE(engine->IsFileOpen(error));
  AgeFile(error, 59);
  engine->SaveAndCheckClose();
  EXPECT_TRUE(engine->IsFileOpen(error)) << "idle 59 s of 60: kept";
  AgeFile(error, 61);
  engine->SaveAndCheckClose();
  EXPECT_FALSE(engine->IsFileOpen(error)) << "idle 61 s of 60: closed";
  agent.Write("second", kLogTypeError, kLogWriteAtOnce);
  EXPECT_TRUE(engine->IsFileOpen(error));
  const runtime_testing::LogFileText file = ReadLogFile(error);
  EXPECT_EQ(1u, file.marks);
  EXPECT_NE(std::string::npos, file.text.find("]\tfirst\r\n["));
  EXPECT_NE(std::string::npos, file.text.find("]\tsecond\r\n"));
  std::vector<std::string> records;
  for (const runtime_testing::TraceRecord& record : sink.Records()) {
    EXPECT_EQ(0x201u, record.type);
    records.push_back(record.text);
  }
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ("文件[" + error + "],打开成功", records[0]);
  // 61 s, or 62 when a second began between the ageing and the check.
  const std::string idle = "文件[" + error + "], [61]秒未有IO操作，超过[60]秒 将自动关闭";
  const std::string idle_late = "文件[" + error + "], [62]秒未有IO操作，超过[60]秒 将自动关闭";
  EXPECT_TRUE(records[1] == idle || records[1] == idle_late) << records[1];
  EXPECT_EQ("文件[" + error + "],打开成功", records[2]);
}

// Local midnight of the day `days` after 2031-03-01, as calendar seconds.
int64_t LocalMidnight(int days) {
  std::tm fields = {};
  fields.tm_year = 2031 - 1900;
  fields.tm_mon = 2;
  fields.tm_mday = 1 + days;
  fields.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&fields));
}

// A clock set by hand that can hold one read: the thread that reads it while it is armed takes the time of
// that moment and waits inside the read until released, as a thread preempted right after reading the
// clock would.
class HoldingClock : public runtime_library::ns_time::WallClock {
 public:
  explicit HoldingClock(int64_t seconds)
      : seconds_(seconds),
        held_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
        release_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
        previous_(runtime_library::ns_time::SetWallClock(this)) {}
  ~HoldingClock() {
    runtime_library::ns_time::SetWallClock(previous_);
    CloseHandle(held_);
    CloseHandle(release_);
  }
  int64_t CalendarSeconds() const override {
    const int64_t now = seconds_.load();
    if (armed_for_.load() == GetCurrentThreadId() && armed_for_.exchange(0) != 0) {
      SetEvent(held_);
      WaitForSingleObject(release_, 5000);
    }
    return now;
  }
  uint32_t ProcessMilliseconds() const override { return counter_.fetch_add(1); }

  void Set(int64_t seconds) { seconds_.store(seconds); }
  void ArmFor(DWORD thread) { armed_for_.store(thread); }
  bool WaitHeld() { return WaitForSingleObject(held_, 5000) == WAIT_OBJECT_0; }
  void Release() { SetEvent(release_); }

 private:
  std::atomic<int64_t> seconds_;
  mutable std::atomic<DWORD> armed_for_{0};
  mutable std::atomic<uint32_t> counter_{0};
  HANDLE held_;
  HANDLE release_;
  const runtime_library::ns_time::WallClock* previous_;
};

TEST_F(LogFilesTest, AtMidnightNoNewDayRecordLandsInTheOldDayFolder) {
  WriteAvailableIni("");
  HoldingClock clock(LocalMidnight(0) - 1);
  constexpr int kDays = 40;
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> written{0};
  {
    Agent agent(1, 0);
    // A steady writer, and a late one that read the clock just before midnight and files its record after
    // the steady writer's first records of the new day.
    std::thread steady([&] {
      while (!stop.load()) {
        agent.Write("steady", kLogTypeError, kLogWriteAtOnce);
        ++written;
      }
    });
    const HANDLE go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<DWORD> late_id{0};
    std::thread late([&] {
      late_id = GetCurrentThreadId();
      while (WaitForSingleObject(go, 5000) == WAIT_OBJECT_0 && !stop.load()) {
        agent.Write("late", kLogTypeError, kLogWriteAtOnce);
        SetEvent(done);
      }
    });
    ASSERT_TRUE(runtime_testing::WaitUntil([&] { return late_id.load() != 0; }, 5000));
    const auto wait_for_records = [&](uint32_t count) {
      const uint32_t start = written.load();
      runtime_testing::WaitUntil([&] { return written.load() - start >= count; }, 5000);
    };
    for (int day = 0; day < kDays; ++day) {
      clock.Set(LocalMidnight(day) - 1);  // 23:59:59 of the day before
      wait_for_records(5);
      clock.ArmFor(late_id);
      SetEvent(go);
      ASSERT_TRUE(clock.WaitHeld());
      clock.Set(LocalMidnight(day));  // 00:00:00 of the new day
      wait_for_records(20);
      clock.Release();
      ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(done, 5000));
      wait_for_records(20);
    }
    stop = true;
    SetEvent(go);
    late.join();
    steady.join();
    CloseHandle(go);
    CloseHandle(done);
  }
  size_t records = 0;
  for (const std::string& name : FilesUnder(LogFolder())) {
    const std::string folder_day = name.substr(0, 10);
    const std::string text = "\r\n" + ReadLogFile(LogFolder() + name).text;
    for (size_t at = text.find("\r\n["); at != std::string::npos; at = text.find("\r\n[", at + 3)) {
      const std::string record_day = text.substr(at + 3, 10);
      ++records;
      ASSERT_LE(record_day, folder_day) << "a record of " << record_day << " in the folder of " << folder_day;
    }
  }
  EXPECT_GT(records, static_cast<size_t>(kDays) * 40);
}

TEST_F(LogFilesTest, AFolderThatCannotBeMadeLeavesTheFallbackLinesAndTheRegistryRecord) {
  runtime_testing::ClearLastResortValue(kLastResortFileWrite);
  dir_.Write("blocked", "a file where the log folder should go");
  WriteIni("Available=1\r\nPath=" + Root() + "blocked\\logs\\");
  {
    Agent agent(1, 0);
    EXPECT_EQ(0, agent.Write("lost", kLogTypeError, kLogWriteAtOnce));
  }
  std::string record;
  const bool stored = runtime_testing::ReadLastResortValue(kLastResortFileWrite, &record);
  runtime_testing::ClearLastResortValue(kLastResortFileWrite);
  ASSERT_TRUE(stored);
  EXPECT_NE(std::string::npos, record.find(" [FUNCTIONS: runtime_library::ns_log::CFileIO_This::Write] [LINE: "))
      << record;
  EXPECT_NE(0u, record.find(" [FUNCTIONS:")) << "the system's text of the failure comes first: " << record;
  const std::string fallback = ReadLogFile(HostFolder() + "SystemError.txt").text;
  EXPECT_NE(std::string::npos, fallback.find("\terror in DirFileHelp::CreateAllDirectory\r\n"));
  EXPECT_NE(std::string::npos, fallback.find("FALSE == CreateDirectory(" + Root() + "blocked\\logs)"));
  EXPECT_EQ(std::vector<std::string>{}, FilesUnder(LogFolder()));
}

}  // namespace
