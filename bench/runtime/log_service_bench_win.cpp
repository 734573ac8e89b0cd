// Measures the log service under Wine, both sides in turns in one process, outputs checked first:
// - records per second written at once (mode 1) through the agent into the day's error file, against a loop
//   that does the same stamping, conversion to UTF-16 and buffered write of the same bytes (target: at
//   least 0.5);
// - the queued caller's cost per record (mode 2; the pool's workers write meanwhile), against stamping the
//   same record and pushing it onto a deque under a plain mutex (target: at most 2.0).
// The ini beside this program sets the service on, with a queue large enough that no caller waits and one
// worker, so that records reach the file in the order they were queued.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

#include "common/windows_lean.h"
#include "runtime/library/file/module_path_win.h"
#include "runtime/library/log/log_agent_holder_win.h"
#include "runtime/library/log/log_config_win.h"
#include "runtime/library/log/log_help_win.h"
#include "runtime/library/log/log_record.h"
#include "runtime/library/time/time_help.h"

namespace {

using namespace runtime_library::ns_log;

constexpr double kAtOnceTarget = 0.5;
constexpr double kQueuedTarget = 2.0;
const char kText[] = "CWQSDK::Query1000 sent 44+212 bytes to the service, reply 0x1010 in 3 ms";

std::string RecordNow() {
  return FormatLogRecord(runtime_library::ns_time::CTimeHelp().Format(0).Bytes(), kText);
}

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The last bytes of a UTF-16 log file, in the system code page.
std::string Tail(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::string();
  const std::streamoff size = in.tellg();
  const std::streamoff from = size > 4096 ? (size - 4096) & ~static_cast<std::streamoff>(1) : 0;
  in.seekg(from);
  std::string bytes(static_cast<size_t>(size - from), '\0');
  in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
  std::wstring units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
  }
  std::string text(units.size() * 2, '\0');
  const int length = WideCharToMultiByte(CP_ACP, 0, units.data(), static_cast<int>(units.size()), &text[0],
                                         static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

size_t Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  size_t lines = 0;
  char previous = 0;
  for (char c; in.get(c); previous = c) {
    if (previous == '\n' && c == '\0') ++lines;  // "\n" in UTF-16LE
  }
  return lines;
}

class Bench {
 public:
  Bench(const std::string& folder, CLogAgentHolder::AgentType* agent) : folder_(folder), agent_(agent) {}

  std::string ErrorFile() const { return folder_ + "logs\\" + runtime_testing_day() + "\\Error.txt"; }
  std::string PlainFile() const { return folder_ + "plain.txt"; }

  void AtOnce(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) agent_->Write(kText, kLogTypeError, kLogWriteAtOnce);
  }
  void Plain(uint32_t count) {
    FILE* file = std::fopen(PlainFile().c_str(), "a+b");
    if (file == nullptr) return;
    std::wstring units;
    for (uint32_t i = 0; i < count; ++i) {
      const std::string record = RecordNow();
      AnsiToUtf16(record.data(), record.size(), &units);
      std::fwrite(units.data(), sizeof(wchar_t), units.size(), file);
    }
    std::fclose(file);
  }
  void Queued(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) agent_->Write(kText, kLogTypeError, kLogWriteQueued);
  }
  void LockedPush(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      std::string record = RecordNow();
      std::lock_guard<std::mutex> lock(mu_);
      deque_.push_back(std::move(record));
    }
  }
  size_t Pushed() {
    std::lock_guard<std::mutex> lock(mu_);
    const size_t size = deque_.size();
    deque_.clear();
    return size;
  }
  // Waits until the workers have written everything queued so far: a marker queued last shows up on disk.
  bool Drained(uint32_t serial) {
    const std::string marker = "drained " + std::to_string(serial);
    agent_->GetFileEngine()->SetFlushEveryWrite(1);
    agent_->Write(marker.c_str(), kLogTypeError, kLogWriteQueued);
    const DWORD start = GetTickCount();
    bool seen = false;
    while (!seen && GetTickCount() - start < 60000) {
      seen = Tail(ErrorFile()).find(marker) != std::string::npos;
      if (!seen) Sleep(5);
    }
    agent_->GetFileEngine()->SetFlushEveryWrite(0);
    return seen;
  }

 private:
  static std::string runtime_testing_day() { return runtime_library::ns_time::CTimeHelp().Format(2).Bytes(); }

  std::string folder_;
  CLogAgentHolder::AgentType* agent_;
  std::mutex mu_;
  std::deque<std::string> deque_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
  const uint32_t count = brief ? 2000 : 100000;
  const int turns = brief ? 1 : 5;

  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "log_service_bench_" + std::to_string(GetCurrentProcessId()) + "\\";
  std::filesystem::create_directories(folder);
  const std::string self = runtime_library::ns_file::GetModuleFullPath(nullptr);
  const std::string ini = self.substr(0, self.rfind('.')) + ".ini";
  {
    std::ofstream out(ini, std::ios::binary | std::ios::trunc);
    out << "[Service.DebugConfig]\r\nAvailable=1\r\nPath=" << folder
        << "logs\\\r\nMaxCacheCount=100000000\r\nSaveEveryTime=0\r\nMaxOperatorThread=1\r\n";
  }
  RegisterLogQueuePools();
  CLogAgentHolder* holder = CLogAgentHolder::Instance();
  if (holder == nullptr) {
    std::printf("the log service could not be built\n");
    return 1;
  }
  Bench bench(folder, holder->GetAgent());
  int rc = 0;

  // Outputs first, untimed: every record of each side, whole.
  const uint32_t check = count / 10;
  bench.AtOnce(check);
  bench.Queued(check);
  bench.Plain(check);
  bench.LockedPush(check);
  const bool drained = bench.Drained(0);
  const size_t ours = Lines(bench.ErrorFile());
  const size_t plain = Lines(bench.PlainFile());
  const size_t pushed = bench.Pushed();
  if (!drained || ours != 2 * check + 1 || plain != check || pushed != check) {
    std::printf("records lost or doubled: at once and queued %u of %u, plain %u of %u, pushed %u of %u\n",
                static_cast<unsigned>(ours), static_cast<unsigned>(2 * check + 1), static_cast<unsigned>(plain),
                static_cast<unsigned>(check), static_cast<unsigned>(pushed), static_cast<unsigned>(check));
    rc = 1;
  }

  double at_once = 0, direct = 0, queued = 0, locked = 0;  // best records per second / best seconds per record
  for (int turn = 0; rc == 0 && turn < turns; ++turn) {
    const double a = count / Seconds([&] { bench.AtOnce(count); });
    const double p = count / Seconds([&] { bench.Plain(count); });
    const double q = Seconds([&] { bench.Queued(count); }) / count;
    if (!bench.Drained(turn + 1)) {
      std::printf("the queued records were not written\n");
      rc = 1;
    }
    const double l = Seconds([&] { bench.LockedPush(count); }) / count;
    bench.Pushed();
    if (a > at_once) at_once = a;
    if (p > direct) direct = p;
    if (queued == 0 || q < queued) queued = q;
    if (locked == 0 || l < locked) locked = l;
  }
  if (rc == 0) {
    std::printf("Log records through the service (best of %d turns of %u records)\n", turns, count);
    std::printf("  %-52s %12.0f records/s\n", "at once, through the agent", at_once);
    std::printf("  %-52s %12.0f records/s\n", "the same stamping, conversion and buffered write", direct);
    std::printf("  %-52s %12.2f us/record\n", "queued, the caller's cost", queued * 1e6);
    std::printf("  %-52s %12.2f us/record\n", "the same stamping and a locked deque push", locked * 1e6);
    const double at_once_ratio = at_once / direct;
    const double queued_ratio = queued / locked;
    std::printf("Ratios\n");
    std::printf("  %-52s %6.2f %s\n", "at once / plain write (target: at least 0.50)", at_once_ratio,
                at_once_ratio >= kAtOnceTarget ? "(met)" : "(NOT met)");
    std::printf("  %-52s %6.2f %s\n", "queued caller / locked push (target: at most 2.00)", queued_ratio,
                queued_ratio <= kQueuedTarget ? "(met)" : "(NOT met)");
  } else if (!drained) {
    std::printf("the queued records were not written\n");
  }
  CLogAgentHolder::Destroy();
  std::error_code ec;
  std::filesystem::remove(ini, ec);
  std::filesystem::remove_all(folder, ec);
  return rc;
}
