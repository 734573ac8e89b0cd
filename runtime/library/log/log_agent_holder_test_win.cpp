// The process-wide log service: the library's traces reaching the "Meta" files once the agent is built,
// records traced while it is built going to the fallback file, the teardown's order and what a trace after
// it does, and a library with a live agent unloading.
#include "runtime/library/log/log_agent_holder_win.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/exception/exception.h"
#include "runtime/library/log/lib_log.h"
#include "runtime/library/service/service_config_agent_win.h"
#include "runtime/library/string/trace_format.h"
#include "runtime/testing/log_service_fixture_win.h"
#include "runtime/testing/module_copy_win.h"
#include "runtime/testing/thread_ids_win.h"
#include "testing/debug_capture_win.h"

namespace {

using namespace runtime_library::ns_log;
using runtime_library::config::CServiceConfigAgent;
using runtime_testing::CountOf;
using runtime_testing::ReadLogFile;
using runtime_testing::WaitUntil;

// Runs the process-wide log service through its whole life: first use, traces, teardown,
// rebuilding and the unloading of a library that holds it. The tests write an ini file, ask the
// holder for its agent, send records through the trace functions or the agent, and then read the
// log files back. Build counts are compared with a value taken at the start, because the counter
// runs on for the whole process. The last two tests work on a copied DLL and a copied host
// program, since module paths decide where the ini file and logs are found.
class LogHolderTest : public runtime_testing::LogServiceTest {};

TEST_F(LogHolderTest, TheLibrarysTracesReachTheMetaFilesUntilTheTeardown) {
  // Flushes after each record, so the files can be read while the agent still holds them open.
  WriteAvailableIni("SaveEveryTime=1");
  const uint32_t builds = CLogAgentHolder::BuildCount();
  CLogAgentHolder* holder = CLogAgentHolder::Instance();
  ASSERT_NE(nullptr, holder);
  EXPECT_EQ(holder, CLogAgentHolder::Instance(1));
  EXPECT_EQ(builds + 1, CLogAgentHolder::BuildCount());
  EXPECT_EQ(static_cast<ILibLogSink*>(nullptr) != GetLibLogSink(), true) << "the agent is the trace sink";
  LibLogError("an error of the library");
  LibLogDebug("a debug record of the library");
  runtime_library::ns_string::LibLogErrorF("UnknownType id={%s}", "X");
  try {
    RUNTIME_THROW(ExceptionError, "NULL == pThreadMetaEx", "probe::Thread");
  }
  RUNTIME_CATCH_ALL("probe::Thread")
  EXPECT_TRUE(WaitUntil([&] { return !ReadLogFile(DayFolder() + "Meta\\Error.txt").text.empty(); }, 5000));
  const std::string errors = ReadLogFile(DayFolder() + "Meta\\Error.txt").text;
  // The bracket and tab end the time stamp, so the match also proves that the text follows it
  // directly and appears once.
  EXPECT_EQ(1u, CountOf(errors, "]\tan error of the library\r\n"));
  EXPECT_EQ(1u, CountOf(errors, "]\tUnknownType id={X}\r\n"));
  EXPECT_EQ(1u, CountOf(errors, "NULL == pThreadMetaEx] [FUNCTIONS: probe::Thread]"));
  EXPECT_EQ(1u, CountOf(ReadLogFile(DayFolder() + "Meta\\Debug.txt").text, "]\ta debug record of the library\r\n"));

  // Runs the holder's destructor: the sink goes first, then the agent, then the configuration. The
  // checks below look at what each of these steps must leave null.
  CLogAgentHolder::Destroy();
  EXPECT_EQ(nullptr, CLogAgentHolder::Peek());
  EXPECT_EQ(nullptr, GetLibLogSink());
  EXPECT_EQ(nullptr, g_pLogConfig.load());
  EXPECT_EQ(nullptr, CServiceConfigAgent<>::Peek()) << "the configuration and its watch thread go with it";
  // With the slot empty the trace returns 0 and touches no holder, which is why Peek stays null
  // and the build count does not move.
  EXPECT_EQ(0, LibLogError("after the teardown"));
  EXPECT_EQ(nullptr, CLogAgentHolder::Peek()) << "a late trace never builds the service again";
  EXPECT_EQ(builds + 1, CLogAgentHolder::BuildCount());
  EXPECT_EQ(0u, CountOf(ReadLogFile(DayFolder() + "Meta\\Error.txt").text, "after the teardown"));

  // Every file closed with its record in the debug file, which is closed last, with its own.
  const std::string closes = ReadLogFile(DayFolder() + "Meta\\Debug.txt").text;
  const size_t error_closed = closes.find("文件[" + DayFolder() + "Meta\\Error.txt],关闭成功");
  const size_t debug_closed = closes.find("文件[" + DayFolder() + "Meta\\Debug.txt],关闭成功");
  ASSERT_NE(std::string::npos, error_closed);
  ASSERT_NE(std::string::npos, debug_closed);
  EXPECT_LT(error_closed, debug_closed);
  // Nothing may follow the line end of that record: if its CR LF starts at offset 98, the whole
  // text is 100 characters long.
  EXPECT_EQ(closes.size(), closes.find("\r\n", debug_closed) + 2) << "the debug file's own record is its last";

  ASSERT_NE(nullptr, CLogAgentHolder::Instance()) << "asked for again, it is built anew";
  EXPECT_EQ(builds + 2, CLogAgentHolder::BuildCount());
  EXPECT_NE(nullptr, g_pLogConfig.load());
}

TEST_F(LogHolderTest, AnUnknownQueueKindIsReportedToTheFallbackFileWhileTheAgentIsBuilt) {
  WriteAvailableIni("QueueType=NOPE\r\nMode=Async\r\nSaveEveryTime=1");
  const uint32_t builds = CLogAgentHolder::BuildCount();
  CLogAgentHolder* holder = CLogAgentHolder::Instance();
  ASSERT_NE(nullptr, holder);
  // The unknown kind is traced from inside the constructor. The fallback sink takes that trace
  // without calling Instance, so construction is not re-entered and the count rises by one.
  EXPECT_EQ(builds + 1, CLogAgentHolder::BuildCount()) << "built once, never from inside its own construction";
  // One report per writer that asked the factory for the kind: the file engine and the console engine.
  const std::string fallback = ReadLogFile(HostFolder() + "SystemError.txt").text;
  EXPECT_EQ(2u, CountOf(fallback, "\tUnknownType id={NOPE}\r\n")) << fallback;
  EXPECT_EQ(nullptr, holder->GetAgent()->GetFileEngine()->GetPool());
  // Queued records without a pool are written at once.
  EXPECT_EQ(0, holder->GetAgent()->Write("queued", kLogTypeError, kLogWriteAsConfigured));
  EXPECT_EQ(1u, CountOf(ReadLogFile(DayFolder() + "Error.txt").text, "]\tqueued\r\n"));
}

// An export of the test DLL as the function type it has.
template <class Function>
Function Export(HMODULE module, const char* name) {
  // The cast goes through void (*)(), the neutral function type that compilers accept without a
  // mismatch warning. A missing export comes out null, so the caller must test the result before
  // calling it.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TEST_F(LogHolderTest, ALibraryWithALiveAgentAndTheConsoleOnUnloadsQuicklyAndClosesItsFiles) {
  const std::string folder = Root() + "probe\\";
  // The ini file has the library's path with another extension, so it must lie beside the copy and
  // exist before the first use of the service.
  dir_.Write("probe\\logagent.ini",
             "[Service.Inspect]\r\nConfigSyncSpan=1\r\n[Service.DebugConfig]\r\nAvailable=1\r\nPath=" + LogFolder() +
                 "\r\nShowType=FILE|CONSOLE\r\nMode=Async|Sync\r\nSleepSpan=0\r\nServiceSpan=1\r\nSaveEveryTime=1\r\n");
  const std::set<DWORD> before = runtime_testing::ThreadIdsOfThisProcess();
  HMODULE module = nullptr;
  {
    runtime_testing::LoadedCopy copy("runtime_log_agent_dll.dll", folder + "logagent.dll");
    ASSERT_NE(nullptr, copy.module());
    module = copy.module();
    auto start = Export<int32_t (*)()>(module, "LogProbeStart");
    auto write = Export<int32_t (*)(const char*, uint32_t, int32_t)>(module, "LogProbeWrite");
    auto trace = Export<int32_t (*)(const char*)>(module, "LogProbeTrace");
    ASSERT_TRUE(start && write && trace);
    ASSERT_EQ(1, start());
    // Mode 3 follows the section's Async|Sync pair: the file part of a record is queued and its
    // console part is written at once.
    for (int i = 0; i < 20; ++i) write(("queued " + std::to_string(i)).c_str(), kLogTypeError | kLogTypeConsole, 3);
    trace("traced by the library");
    ASSERT_TRUE(WaitUntil([&] { return CountOf(ReadLogFile(DayFolder() + "Error.txt").text, "]\tqueued ") == 20; },
                          5000));
    // More than four additional threads means at least five, which shows that the service is
    // really running when the library is unloaded.
    ASSERT_TRUE(WaitUntil([&] { return runtime_testing::ThreadIdsOfThisProcess().size() > before.size() + 4; }, 5000)) << "the service's threads";
    // Taken while copy still keeps the module loaded, so the end of the scope does not unload it
    // and the FreeLibrary below does.
    LoadLibraryA((folder + "logagent.dll").c_str());  // a reference of the test's own, freed below and timed
  }
  const DWORD start = GetTickCount();
  ASSERT_TRUE(FreeLibrary(module));
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives 32
  // ms.
  const DWORD elapsed = GetTickCount() - start;
  std::printf("FreeLibrary of a library with a live log agent: %lu ms\n", static_cast<unsigned long>(elapsed));
  EXPECT_LT(elapsed, 3000u);
  EXPECT_EQ(nullptr, GetModuleHandleA((folder + "logagent.dll").c_str()));
  EXPECT_EQ(0u, runtime_testing::NewThreads(before, runtime_testing::ThreadIdsOfThisProcess()))
      << "threads of the unloaded library";
  EXPECT_EQ(1u, CountOf(ReadLogFile(DayFolder() + "Meta\\Error.txt").text, "]\ttraced by the library\r\n"));
  const std::string closes = ReadLogFile(DayFolder() + "Meta\\Debug.txt").text;
  EXPECT_EQ(1u, CountOf(closes, "文件[" + DayFolder() + "Error.txt],关闭成功"));
  EXPECT_EQ(1u, CountOf(closes, "文件[" + DayFolder() + "Meta\\Debug.txt],关闭成功"));
}

TEST_F(LogHolderTest, AHostBeyondTwoHundredBytesGetsItsLogFolderBesideItNeverACutOne) {
  // The host's path ends past byte 200 (a read into 200 bytes would cut it inside the folder name).
  const std::string folder = Root() + std::string(200 - Root().size(), 'h') + "\\host folder\\";
  const std::string exe = folder + "runtime_log_host_probe.exe";
  // The folder takes 200 characters plus 13 for the separators and its name, and the program name
  // adds 26, which makes 239. That is past the 200 under test and still below MAX_PATH, 260.
  ASSERT_GT(exe.size(), 225u);
  ASSERT_TRUE(runtime_testing::MakeFolders(folder));
  ASSERT_TRUE(CopyFileA(testing_support::BesideTestBinary("runtime_log_host_probe.exe").c_str(), exe.c_str(), FALSE));
  ASSERT_TRUE(runtime_testing::WriteFileBytes(folder + "runtime_log_host_probe.ini",
                                              "[Service.DebugConfig]\r\nAvailable=1\r\n"));
  const testing_support::DebugCapture run = testing_support::RunCapturingDebugOutput(exe, "", folder, 20000);
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(0u, run.exit_code);
  EXPECT_EQ(std::vector<std::string>{"written"}, run.outputs);
  // The probe runs on the real clock: its day folder is the one it made (two, were it to run across midnight).
  size_t records = 0;
  for (const std::string& file : runtime_testing::FilesUnder(folder + "Log\\")) {
    // A day folder name has 10 characters and the separator with Error.txt another 10, so size 20
    // picks the day's own error file and passes over the one in Meta.
    if (file.size() == 20 && file.compare(10, 10, "\\Error.txt") == 0) {
      records += CountOf(ReadLogFile(folder + "Log\\" + file).text, "]\tbeside the host\r\n");
    }
  }
  EXPECT_EQ(1u, records);
  const std::vector<std::string> beside = runtime_testing::FilesUnder(Root());
  for (const std::string& file : beside) {
    if (file.rfind("svc.", 0) == 0) continue;  // the fixture's library copy
    // A path cut at 200 bytes would lose both separators behind the h's, leaving Root() as the
    // host's folder. Its log files would then lie outside the host folder and fail here.
    EXPECT_NE(std::string::npos, file.find("host folder\\")) << "written outside the host's folder: " << file;
  }
}

}  // namespace
