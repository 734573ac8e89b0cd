// The library's trace functions, through which every catch block of the runtime library reports. Each hands
// its text to one replaceable sink, written at once. The log service installs its agent as the sink; until
// then, and whenever no sink is installed, a record is dropped, as an unconfigured log service drops it.
#pragma once

#include <cstdint>
#include <string>

namespace runtime_library {
namespace ns_log {

// Type words of the library's own records: the "inner" file of each kind, plus the console bit.
enum : uint32_t {
  kLibLogTypeError = 0x101,
  kLibLogTypeDebug = 0x201,
  kLibLogTypeLog = 0x401,
  kLibLogTypeUnknown = 0x2001,
};
// The write mode of every trace: at once, on the caller's thread.
constexpr int32_t kLibLogWriteAtOnce = 1;

// Receives the trace records; the log agent's Write has this shape, so binding it is one adapter.
// Threads: called from any thread at once; a sink guards its own state.
// Ownership: borrowed. A sink must outlive every trace that may still be running when it is replaced.
struct ILibLogSink {
  virtual int32_t Write(const char* text, uint32_t type, int32_t mode) = 0;

 protected:
  ~ILibLogSink() = default;
};

// Installs `sink` (null: drop records) and returns the one it replaces.
ILibLogSink* SetLibLogSink(ILibLogSink* sink);
// Installs `sink` only while `expected` is the one installed; true when it did.
bool ReplaceLibLogSink(ILibLogSink* expected, ILibLogSink* sink);
ILibLogSink* GetLibLogSink();

// Each writes `text` with its type at once and returns the sink's result; 0 without a sink, for a null
// text, or when the sink throws (a trace never throws: traces run in destructors and catch blocks).
int32_t LibLogError(const char* text) noexcept;
int32_t LibLogError(const std::string& text) noexcept;
int32_t LibLogLog(const char* text) noexcept;
int32_t LibLogLog(const std::string& text) noexcept;
int32_t LibLogDebug(const char* text) noexcept;
int32_t LibLogDebug(const std::string& text) noexcept;
int32_t LibLogUnknown(const char* text) noexcept;
int32_t LibLogUnknown(const std::string& text) noexcept;

}  // namespace ns_log
}  // namespace runtime_library
