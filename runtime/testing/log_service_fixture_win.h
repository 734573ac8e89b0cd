// Test support for the log service: a fresh folder standing for the SDK library's (a copy of a test DLL,
// whose ini the log service reads), the host executable's folder and the log folder inside it; readers of
// the UTF-16 log files; and a teardown that ends the process-wide log service and configuration.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/library/file/module_path_win.h"
#include "runtime/library/log/log_agent_holder_win.h"
#include "runtime/library/log/log_config_win.h"
#include "runtime/library/service/service_config_agent_win.h"
#include "runtime/library/time/time_help.h"
#include "runtime/testing/day_held_clock.h"
#include "runtime/testing/module_copy_win.h"
#include "testing/temp_dir.h"

namespace runtime_testing {

// A log file as bytes and as text in the system code page.
struct LogFileText {
  bool exists = false;
  std::string bytes;
  bool starts_with_mark = false;  // FF FE
  size_t marks = 0;               // FF FE at even offsets: the mark, and any mark written twice
  std::string text;               // the UTF-16 units after the mark, in the system code page
  std::wstring units;
};

inline LogFileText ReadLogFile(const std::string& path) {
  LogFileText file;
  std::ifstream in(path, std::ios::binary);
  if (!in) return file;
  file.exists = true;
  file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  for (size_t i = 0; i + 1 < file.bytes.size(); i += 2) {
    if (file.bytes[i] == '\xff' && file.bytes[i + 1] == '\xfe') ++file.marks;
  }
  file.starts_with_mark = file.bytes.size() >= 2 && file.bytes[0] == '\xff' && file.bytes[1] == '\xfe';
  const size_t start = file.starts_with_mark ? 2 : 0;
  for (size_t i = start; i + 1 < file.bytes.size(); i += 2) {
    file.units += static_cast<wchar_t>(static_cast<uint8_t>(file.bytes[i]) |
                                       static_cast<uint8_t>(file.bytes[i + 1]) << 8);
  }
  if (!file.units.empty()) {
    const int size = WideCharToMultiByte(CP_ACP, 0, file.units.data(), static_cast<int>(file.units.size()), nullptr,
                                         0, nullptr, nullptr);
    file.text.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, 0, file.units.data(), static_cast<int>(file.units.size()), &file.text[0], size,
                        nullptr, nullptr);
  }
  return file;
}

inline size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The plain files under `folder` (a path ending in "\"), relative, "\" between parts, sorted; none when the
// folder is missing.
inline std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  const std::filesystem::path root(folder);
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string relative = std::filesystem::relative(it->path(), root).string();
    std::replace(relative.begin(), relative.end(), '/', '\\');
    files.push_back(relative);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Asks `done` until it holds, at most `timeout_ms`: for what a pool worker or a thread of the service
// writes in its own time, which gives no signal but the file.
inline bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(10);
  }
}

// The day folder name the log service gives records written now (inside a LogServiceTest, the test's day).
inline std::string Today() { return runtime_library::ns_time::CTimeHelp().Format(2).Bytes(); }

// Ends whatever this process built of the log service and its configuration.
inline void EndLogService() {
  runtime_library::ns_log::CLogAgentHolder::Destroy();
  runtime_library::ns_log::g_pLogConfig.store(nullptr);
  runtime_library::config::CServiceConfigAgent<>::Destroy();
}

// The clock is held inside the day the test began in, so its records and the day folder it computes
// agree even when it runs across midnight.
// A folder for one test: "svc.dll" (a copy of the ini test DLL, recorded as the library module, so the
// service reads "svc.ini"), "host\" as the host executable's folder, "logs\" for the Path the test sets.
class LogServiceTest : public ::testing::Test {
 protected:
  LogServiceTest() : dll_("runtime_ini_module_dll.dll", Root() + "svc.dll") {
    runtime_library::ns_log::RegisterLogQueuePools();
    runtime_library::ns_file::SetLibraryModule(dll_.module());
    dir_.MakeDir("host");
    runtime_library::ns_file::SetHostExecutableFolder(HostFolder());
  }
  ~LogServiceTest() override {
    EndLogService();
    runtime_library::ns_file::SetLibraryModule(nullptr);
    runtime_library::ns_file::SetHostExecutableFolder("");
  }

  std::string Root() const { return dir_.path().string() + "\\"; }
  std::string HostFolder() const { return Root() + "host\\"; }
  std::string LogFolder() const { return Root() + "logs\\"; }
  std::string DayFolder() const { return LogFolder() + Today() + "\\"; }

  // "svc.ini" with the log section's lines (and the agent's own section's, for the watch period).
  void WriteIni(const std::string& debug_lines, const std::string& inspect_lines = std::string()) {
    dir_.Write("svc.ini", "[Service.Inspect]\r\n" + inspect_lines + "\r\n[Service.DebugConfig]\r\n" + debug_lines +
                              "\r\n");
  }
  // The log section with Available=1, Path at the test's log folder and `lines`.
  void WriteAvailableIni(const std::string& lines, const std::string& inspect_lines = std::string()) {
    WriteIni("Available=1\r\nPath=" + LogFolder() + "\r\n" + lines, inspect_lines);
  }
  // Inspects the sections again on this thread, as the watch thread would, delivering what changed.
  static void Inspect() {
    runtime_library::config::CServiceConfigAgent<>* agent = runtime_library::config::CServiceConfigAgent<>::Peek();
    ASSERT_NE(nullptr, agent);
    agent->InspectConfig();
  }

  DayHeldClock day_;  // first: every thread of the service is ended before it goes
  testing_support::TempDir dir_;
  LoadedCopy dll_;
};

}  // namespace runtime_testing
