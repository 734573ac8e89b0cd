// The datagram channel's trace file.
#include "sdk/udp/udp_trace_win.h"

#include <atomic>
#include <cstdarg>
#include <string>

#include "common/windows_lean.h"
#include "sdk/sdk_settings.h"

namespace {

// Formats a trace line and writes it to a file that is opened and closed within the same call. The
// path is a shared atomic pointer, where null selects the built-in name.
std::atomic<const char*> g_traceFile{nullptr};

}  // namespace

void SetUdpTraceFile(const char* path) { g_traceFile.store(path); }

const char* GetUdpTraceFile() {
  const char* path = g_traceFile.load();
  return path != nullptr ? path : sdk_settings::kUdpTraceFile;
}

void UdpTrace(const char* format, ...) {
  std::string line;
  va_list args;
  va_start(args, format);
  try {
    line = runtime_library::ns_string::BoundedFormatV(kUdpTraceLineArea, format, args);
  } catch (...) {
    // A formatting exception ends as an empty line, so the call returns below without opening the
    // file.
    line.clear();
  }
  va_end(args);
  if (line.empty()) return;
  const HANDLE file = CreateFileA(GetUdpTraceFile(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}
