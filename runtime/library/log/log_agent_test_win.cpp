// The log agent against real ini files, files and a real console: where each record goes by its type
// word, mode and the section's ShowType and Mode; records of every size and their UTF-16; the byte-order
// mark; what a configuration delivery changes and what it must not lose.
#include "runtime/library/log/log_agent_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/testing/console_text_win.h"
#include "runtime/testing/error_text.h"
#include "runtime/testing/log_service_fixture_win.h"
#include "runtime/testing/redirected_output_win.h"
#include "runtime/testing/waiting_lib_log_sink.h"

namespace {

using namespace runtime_library::ns_log;
using runtime_testing::ConsoleText;
using runtime_testing::CountOf;
using runtime_testing::FilesUnder;
using runtime_testing::ReadLogFile;
using runtime_testing::Today;
using runtime_testing::WaitUntil;

// Drives a log agent end to end: a test writes an ini section, builds an agent on it, sends
// records and compares the files, the console or the trace sink with what the section asks for.
// Agents mostly live in an inner scope, because their destructor closes the files and adds the
// closing records that the checks count. A changed section takes effect through the fixture's
// Inspect, which delivers it to the live agent. The ini file, the log folders and the process's
// console are shared state, so tests clear or replace them before use.
typedef CLogAgent<> Agent;

class LogAgentTest : public runtime_testing::LogServiceTest {
 protected:
  // The files under the test's folder, "D" standing for today's day folder; the DLL and ini left out.
  std::vector<std::string> WrittenFiles() {
    std::vector<std::string> files;
    for (std::string file : FilesUnder(Root())) {
      if (file == "svc.dll" || file == "svc.ini") continue;
      const size_t day = file.find(Today());
      // Turns logs\2024-05-01\Error.txt into logs\D\Error.txt, so the expected lists can be
      // constants whatever the day.
      if (day != std::string::npos) file.replace(day, Today().size(), "D");
      files.push_back(file);
    }
    return files;
  }
  // Leaves no file of the case before; a file that cannot go (still held open) fails the case here.
  void RemoveWritten() {
    // The second folder is where records go when the section gives no Path. remove_all reports no
    // error for a folder that does not exist, so a case that wrote nothing passes too.
    for (const std::string& folder : {LogFolder(), HostFolder() + "Log"}) {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
      ASSERT_FALSE(ec) << folder << ": " << ec.message();
    }
    ASSERT_EQ(std::vector<std::string>{}, WrittenFiles());
  }
};

TEST_F(LogAgentTest, RoutesEachRecordByItsTypeModeAndTheConfiguredKinds) {
  FreeConsole();  // so the console engine opens a console of its own, which the test can read
  const uint32_t kAllKinds = kLogPlainTypes | kLogInnerTypes;
  // Kept in sorted order, since the comparison with the files found is by position as well as by
  // name.
  const std::vector<std::string> kEveryFile = {
      "logs\\D\\DB.txt",        "logs\\D\\Debug.txt",        "logs\\D\\Error.txt",
      "logs\\D\\Log.log",       "logs\\D\\Meta\\DB.txt",     "logs\\D\\Meta\\Debug.txt",
      "logs\\D\\Meta\\Error.txt", "logs\\D\\Meta\\Log.log",  "logs\\D\\Meta\\Net.txt",
      "logs\\D\\Meta\\Unknown.txt", "logs\\D\\Net.txt",      "logs\\D\\Unknown.txt"};
  struct Case {
    const char* name;
    const char* ini;  // the log section; null: no ini file. "{logs}" stands for the log folder.
    uint32_t type;
    int32_t mode;
    std::vector<std::string> files;
    bool console;
    // What Write returns: 1 in the cases where a console line is written during the call, and 0
    // where the record goes only to files, is queued or is dropped.
    int32_t result;
  };
  // A type word adds up its targets: 0x103 is 0x100 for Meta's error file, 0x2 for the day's error
  // file and 0x1 for the console. ShowType then removes the kinds that are switched off, and the
  // mode decides whether the rest is written now or by a worker.
  const Case cases[] = {
      {"no ini file: nothing anywhere, no folder", nullptr, 0x103, 1, {}, false, 0},
      {"Available 2 is off", "Available=2\r\nPath={logs}\r\nShowType=FILE|CONSOLE", 0x103, 1, {}, false, 0},
      {"Available alone: files at once in Log beside the host, no console", "Available=1", 0x3, 1,
       {"host\\Log\\D\\Error.txt"}, false, 0},
      {"0x103 to the day's and Meta's error files and the console", "Available=1\r\nPath={logs}\r\nShowType=FILE|CONSOLE",
       0x103, 1, {"logs\\D\\Error.txt", "logs\\D\\Meta\\Error.txt"}, true, 1},
      {"type 1 alone: the console only", "Available=1\r\nPath={logs}\r\nShowType=FILE|CONSOLE", 0x1, 1, {}, true, 1},
      {"no console bit: files only", "Available=1\r\nPath={logs}\r\nShowType=FILE|CONSOLE", 0x2, 1,
       {"logs\\D\\Error.txt"}, false, 0},
      {"0x80 writes nothing", "Available=1\r\nPath={logs}\r\nShowType=FILE|CONSOLE", 0x80, 1, {}, false, 0},
      {"0 writes nothing", "Available=1\r\nPath={logs}", 0x0, 1, {}, false, 0},
      {"CONSOLE alone", "Available=1\r\nPath={logs}\r\nShowType=CONSOLE", 0x3, 1, {}, true, 1},
      {"a lower-case kind is none", "Available=1\r\nPath={logs}\r\nShowType=file", 0x3, 1, {}, false, 0},
      {"every kind: twelve files", "Available=1\r\nPath={logs}", kAllKinds, 1, kEveryFile, false, 0},
      {"mode 3 on an Async engine: 0 now, the record from a worker",
       "Available=1\r\nPath={logs}\r\nMode=Async", 0x2, 3, {"logs\\D\\Error.txt"}, false, 0},
      {"mode 2 queues on a Sync engine", "Available=1\r\nPath={logs}\r\nMode=Sync", 0x2, 2, {"logs\\D\\Error.txt"},
       false, 0},
      {"one Async mode serves both kinds", "Available=1\r\nPath={logs}\r\nShowType=FILE|CONSOLE\r\nMode=Async", 0x3, 3,
       {"logs\\D\\Error.txt"}, true, 0},
      {"Async file, Sync console", "Available=1\r\nPath={logs}\r\nShowType=FILE|CONSOLE\r\nMode=Async|Sync", 0x3, 3,
       {"logs\\D\\Error.txt"}, true, 1},
      {"a gathering pool", "Available=1\r\nPath={logs}\r\nMode=Async\r\nQueueType=QUEUE_GATHER\r\nQueueCount=3", 0x2,
       3, {"logs\\D\\Error.txt"}, false, 0},
      {"an unknown queue kind: queued records are written at once",
       "Available=1\r\nPath={logs}\r\nMode=Async\r\nQueueType=NOPE", 0x2, 3, {"logs\\D\\Error.txt"}, false, 0},
      {"mode 7 writes nothing", "Available=1\r\nPath={logs}\r\nShowType=FILE|CONSOLE", 0x3, 7, {}, false, 0},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed ASSERT inside the helper returns only from the helper; this wrapper makes it end
    // the test as well, so no case runs on leftovers.
    ASSERT_NO_FATAL_FAILURE(RemoveWritten());
    std::error_code ec;
    // Removed even when a new one follows, so that the case with a null section really runs
    // without an ini file.
    std::filesystem::remove(Root() + "svc.ini", ec);
    if (c.ini) {
      std::string lines = c.ini;
      const size_t logs = lines.find("{logs}");
      // Six is the length of {logs}; the folder is known only at run time and cannot stand in the
      // table.
      if (logs != std::string::npos) lines.replace(logs, 6, LogFolder());
      WriteIni(lines + "\r\nSleepSpan=0\r\nSaveEveryTime=1");
    }
    // The serial number makes the text unique to its case, and the two Chinese characters take it
    // through the conversion to UTF-16.
    const std::string text = "record " + std::to_string(++serial) + " 记录";
    {
      Agent agent(1, 0);
      EXPECT_EQ(c.result, agent.Write(text.c_str(), c.type, c.mode));
      for (const std::string& file : c.files) {
        std::string path = Root() + file;
        path.replace(path.find("\\D\\"), 3, "\\" + Today() + "\\");
        // Queued records are written by a worker after Write has returned, so the file is polled
        // for up to five seconds.
        EXPECT_TRUE(WaitUntil([&] { return ReadLogFile(path).text.find(text) != std::string::npos; }, 5000)) << file;
      }
      if (c.console) {
        const HANDLE console = *agent.GetConsoleEngine()->GetConsole().GetHandle();
        EXPECT_TRUE(WaitUntil([&] { return ConsoleText(console).find(text) != std::string::npos; }, 5000));
        EXPECT_EQ(1u, CountOf(ConsoleText(console), text)) << "one console line";
      } else {
        EXPECT_FALSE(agent.GetConsoleEngine()->GetConsole().Allocated()) << "no console was opened";
      }
    }
    // The teardown closes each file with a record in the day's own debug file, which it closes last.
    std::vector<std::string> files = c.files;
    // With no record file there is nothing to close, so no debug file is expected either.
    if (!files.empty()) {
      const std::string day = files[0].substr(0, files[0].find("\\D\\") + 3);
      files.push_back(day + "Meta\\Debug.txt");
      std::sort(files.begin(), files.end());
      // The case with every kind already lists Meta\Debug.txt, so the added name would otherwise
      // be there twice.
      files.erase(std::unique(files.begin(), files.end()), files.end());
    }
    EXPECT_EQ(files, WrittenFiles());
    const auto full = [&](const std::string& file) {
      std::string path = Root() + file;
      return path.replace(path.find("\\D\\"), 3, "\\" + Today() + "\\");
    };
    for (const std::string& file : c.files) {
      EXPECT_EQ(1u, CountOf(ReadLogFile(full(file)).text, text)) << file << ": the record once";
    }
    // Goes over the extended list, so the debug file must also hold the record of its own closing,
    // exactly once.
    for (const std::string& file : files) {
      const std::string closes = ReadLogFile(full(files[0].substr(0, files[0].find("\\D\\") + 3) + "Meta\\Debug.txt")).text;
      EXPECT_EQ(1u, CountOf(closes, "文件[" + full(file) + "],关闭成功")) << file;
    }
    // Ends the service after the agent is gone, so the next case starts from its own section and
    // not from this one's configuration.
    runtime_testing::EndLogService();
  }
}

TEST_F(LogAgentTest, RecordsOfEverySizeAreWrittenWholeAsExactUtf16AfterOneMark) {
  WriteAvailableIni("");
  const std::string gbk = "\xc4\xe3\xba\xc3\xa3\xac\xca\xc0\xbd\xe7";  // 你好，世界
  // Ten GBK bytes make five UTF-16 units. Comparing the units themselves catches a wrong
  // conversion that turning the text back into bytes could hide.
  const std::wstring gbk_units = {0x4f60, 0x597d, 0xff0c, 0x4e16, 0x754c};
  std::vector<std::string> texts;
  // The letter follows from the size, so neighbouring sizes differ: 10189 gives x, 10190 gives y
  // and 10191 gives z. A record cut short or mixed with the next one cannot match.
  for (const size_t size : {0, 1, 10189, 10190, 10191, 10240, 20000}) texts.push_back(std::string(size, 'a' + size % 26));
  texts.push_back(gbk);
  {
    Agent agent(1, 0);
    for (const std::string& text : texts) agent.Write(text.c_str(), kLogTypeLog, kLogWriteAtOnce);
    agent.WriteF(kLogTypeLog, kLogWriteAtOnce, "%s", std::string(20000, 'f').c_str());
    EXPECT_EQ(0, agent.WriteF(kLogTypeLog, kLogWriteAtOnce, nullptr));
  }
  const runtime_testing::LogFileText file = ReadLogFile(DayFolder() + "Log.log");
  ASSERT_TRUE(file.exists);
  EXPECT_TRUE(file.starts_with_mark);
  EXPECT_EQ(1u, file.marks);
  size_t at = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    // "[2024-05-01 12:00:00 123]\t" then the text and "\r\n".
    const std::string record_end = "]\t" + text + "\r\n";
    // The search starts where the previous record ended, so the records must also stand in the
    // order they were written.
    const size_t found = file.text.find(record_end, at);
    ASSERT_NE(std::string::npos, found);
    // From the opening bracket to the closing one are 24 characters: the bracket, 10 for the date,
    // a space, 8 for the time, a space and 3 for the milliseconds.
    EXPECT_EQ('[', file.text[found - 24]);
    at = found + record_end.size();
  }
  EXPECT_NE(std::string::npos, file.text.find("]\t" + std::string(10239, 'f') + "\r\n", at)) << "WriteF cuts at 10,239";
  EXPECT_NE(std::wstring::npos, file.units.find(L"]\t" + gbk_units + L"\r\n")) << "GBK as exact UTF-16";
}

TEST_F(LogAgentTest, AnEmptyFileGetsTheMarkAndAFileWithRecordsKeepsItsOne) {
  WriteAvailableIni("");
  // Error.txt exists with no bytes, so a mark written only to newly created files would be missing
  // here. Log.log covers the opposite case: the second agent opens it with a record inside and
  // must not add another mark.
  dir_.Write("logs\\" + Today() + "\\Error.txt", "");
  {
    Agent agent(1, 0);
    agent.Write("first", kLogTypeError | kLogTypeLog, kLogWriteAtOnce);
  }
  {
    Agent agent(1, 0);
    agent.Write("second", kLogTypeLog, kLogWriteAtOnce);
  }
  for (const char* name : {"Error.txt", "Log.log"}) {
    SCOPED_TRACE(name);
    const runtime_testing::LogFileText file = ReadLogFile(DayFolder() + name);
    EXPECT_TRUE(file.starts_with_mark);
    EXPECT_EQ(1u, file.marks);
  }
  EXPECT_EQ(2u, CountOf(ReadLogFile(DayFolder() + "Log.log").text, "\r\n"));
}

TEST_F(LogAgentTest, AConsoleHostKeepsItsOutputWhenADeliveryReleasesTheConsole) {
  // The process has a console, so the engine's AllocConsole fails and it takes the standard output: the
  // host's redirected output.
  AllocConsole();
  {
    runtime_testing::RedirectedOutput output;
    WriteAvailableIni("ShowType=FILE|CONSOLE");
    Agent agent(1, 0);
    agent.Write("to the console", kLogTypeConsole | kLogTypeError, kLogWriteAtOnce);
    EXPECT_FALSE(agent.GetConsoleEngine()->GetConsole().Allocated());
    WriteAvailableIni("ShowType=FILE|CONSOLE\r\nSaveEveryTime=1");
    Inspect();  // a delivery that leaves the console on
    WriteAvailableIni("ShowType=FILE\r\nSaveEveryTime=1");
    Inspect();  // turns the console off: released
    EXPECT_EQ(kLogOutputBase | kLogOutputFile, agent.GetOutputFlags());
    EXPECT_TRUE(output.StillCarries("host")) << "the host's output was closed";
  }
  // A process can have only one console, so AllocConsole fails exactly while the old one is still
  // attached.
  EXPECT_FALSE(AllocConsole()) << "the process's own console was freed";
  FreeConsole();
}

TEST_F(LogAgentTest, ADeliveryThatLeavesTheConsoleOnKeepsItsConsole) {
  FreeConsole();
  WriteAvailableIni("ShowType=FILE|CONSOLE");
  Agent agent(1, 0);
  agent.Write("before the delivery", kLogTypeConsole, kLogWriteAtOnce);
  // Taken before the delivery; the texts are later read through this handle, so both records must
  // have reached the same console screen.
  const HANDLE console = *agent.GetConsoleEngine()->GetConsole().GetHandle();
  ASSERT_TRUE(agent.GetConsoleEngine()->GetConsole().Allocated());
  WriteAvailableIni("ShowType=FILE|CONSOLE\r\nSaveEveryTime=1");
  Inspect();
  agent.Write("after the delivery", kLogTypeConsole, kLogWriteAtOnce);
  EXPECT_EQ(console, *agent.GetConsoleEngine()->GetConsole().GetHandle()) << "the console was released";
  const std::string text = ConsoleText(console);
  EXPECT_NE(std::string::npos, text.find("before the delivery"));
  EXPECT_NE(std::string::npos, text.find("after the delivery"));
}

TEST_F(LogAgentTest, ADeliveryNeverDropsARecordWrittenMeanwhile) {
  WriteAvailableIni("SaveEveryTime=0");
  std::atomic<bool> stop{false};
  std::atomic<int> written{0};
  {
    Agent agent(1, 0);
    std::thread writer([&] {
      while (!stop.load()) {
        agent.Write(("line " + std::to_string(written.load())).c_str(), kLogTypeError, kLogWriteAtOnce);
        ++written;
      }
    });
    // Every delivery re-pairs the kinds; the file engine stays on throughout.
    for (int i = 0; i < 150; ++i) {
      // The value alternates between 0 and 1, so from the second round on each delivery brings a
      // section that differs from the last.
      WriteAvailableIni("SaveEveryTime=" + std::to_string(i % 2));
      Inspect();
    }
    stop = true;
    // The writer uses agent, so it must have ended before the scope destroys it. Leaving the scope
    // then closes the file, which puts records still buffered under SaveEveryTime=0 on disk before
    // they are counted.
    writer.join();
  }
  const std::string text = ReadLogFile(DayFolder() + "Error.txt").text;
  EXPECT_EQ(static_cast<size_t>(written.load()), CountOf(text, "]\tline ")) << "records lost during deliveries";
}

TEST_F(LogAgentTest, ADeliveryMovesRecordsToANewFolderAndSetsTheFileEngine) {
  WriteAvailableIni("CloseFileSpan=7\r\nServiceSpan=3\r\nSaveEveryTime=1");
  Agent agent(1, 0);
  auto* file = agent.GetFileEngine();
  EXPECT_EQ(LogFolder(), file->CopyLogFolder());
  EXPECT_EQ(7, file->GetIdleLimit());
  // ServiceSpan is given in seconds and kept in milliseconds: 3 becomes 3000. CloseFileSpan is
  // kept as it stands.
  EXPECT_EQ(3000, file->GetClosePeriod());
  EXPECT_EQ(1, file->GetFlushEveryWrite());
  agent.Write("before", kLogTypeError, kLogWriteAtOnce);
  EXPECT_NE(std::string::npos, ReadLogFile(DayFolder() + "Error.txt").text.find("before")) << "on disk at once";
  const std::string moved = Root() + "moved\\";
  // The whole section is written out, because the point of this delivery is a Path other than the
  // fixture's log folder.
  WriteIni("Available=1\r\nPath=" + moved + "\r\nCloseFileSpan=7\r\nServiceSpan=3\r\nSaveEveryTime=1");
  Inspect();
  agent.Write("after", kLogTypeError, kLogWriteAtOnce);
  EXPECT_NE(std::string::npos, ReadLogFile(moved + Today() + "\\Error.txt").text.find("after"));
  EXPECT_EQ(std::string::npos, ReadLogFile(DayFolder() + "Error.txt").text.find("after"));
}

TEST_F(LogAgentTest, NamedRecordsGoToTheirFileAndBadArgumentsBecomeErrorRecords) {
  WriteAvailableIni("SaveEveryTime=1");
  // Declared before the agent and so destroyed after it: traces from the agent's teardown still
  // find a living sink.
  runtime_testing::WaitingLibLogSink sink;
  Agent agent(1, 0);
  const std::string whole = Root() + "named\\whole.txt";
  struct Case {
    const char* name;
    const char* text;
    const char* file;
    int32_t in_log_folder;
    std::string where;  // "" nothing written
    std::string error;  // the error record's reason, "" none
  };
  // A name must have more than three characters: abc is refused, and the error text shows its
  // length beside the limit. Missing names and texts are refused in the same way, while bare.txt
  // without the log folder is dropped with no error record.
  const Case cases[] = {
      {"in the day folder", "poll", "Poll.txt", 1, DayFolder() + "Poll.txt", ""},
      {"at a full path", "whole", whole.c_str(), 0, whole, ""},
      {"a name without a folder given whole: nothing", "bare", "bare.txt", 0, "", ""},
      {"a three-character name", "short", "abc", 1, "", "3>=[3] == _tcslen(abc)"},
      {"no name", "none", nullptr, 1, "", "NULL == tszFileName"},
      {"no text", nullptr, "Poll2.txt", 1, "", "NULL == tszContent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Clear();
    EXPECT_EQ(0, agent.WriteFile(c.text, c.file, c.in_log_folder, kLogWriteQueued));
    const int32_t at_once = agent.WriteFile(c.text, c.file, c.in_log_folder, kLogWriteAtOnce);
    if (!c.where.empty()) {
      // The count is two because the queued call and the immediate call write the same text to the
      // same file.
      EXPECT_TRUE(WaitUntil([&] { return CountOf(ReadLogFile(c.where).text, c.text) == 2; }, 5000));
      EXPECT_GT(at_once, 0) << "the UTF-16 units written";
    } else {
      EXPECT_EQ(0, at_once);
    }
    size_t errors = 0;
    for (const runtime_testing::TraceRecord& record : sink.Records()) errors += record.type == 0x101 ? 1 : 0;
    if (c.error.empty()) {
      EXPECT_EQ(0u, errors);
    } else {
      // One error record for each of the two calls: the arguments are checked whichever mode is
      // asked for.
      EXPECT_EQ(2u, errors);
      EXPECT_EQ(2u, sink.Count(runtime_testing::ErrorTextBeforeLine(
                        c.error, "runtime_library::ns_log::CLogFileOptimize<SyncModel,PoolBase>::WriteFile")));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Root() + "bare.txt"));
  EXPECT_EQ(0, agent.WriteFileF("Poll.txt", 1, kLogWriteAtOnce, nullptr));
  EXPECT_GT(agent.WriteFileF("Poll.txt", 1, kLogWriteAtOnce, "%d-%s", 7, "x"), 0);
  EXPECT_NE(std::string::npos, ReadLogFile(DayFolder() + "Poll.txt").text.find("]\t7-x\r\n"));
}

}  // namespace
