// The one way the SDK writes its own log records: typed records (the log agent's formatted write) and the
// lines of its named files ("DztNotify.txt", "GetUrl.txt", "DynamicKey.txt", "DynamicKeyEnDn.txt"). Both go
// to one replaceable sink; without a sink nothing is written, as an unconfigured log service writes nothing.
// The library binds it to the runtime library's log agent while clients exist (agent_log_sink_win.h).
// Callers never hand it a key or a plain text: user identifiers only enciphered, key places left empty.
// Threads: any thread, at once; the sink guards its own state.
// Ownership: the sink is borrowed and must outlive every write that may still run when it is replaced.
// Edge: formatting never throws; a text is cut at 10,239 bytes, as the agent's formatted write cuts it.
#pragma once

#include <cstdint>

#include "runtime/library/string/bounded_format.h"

namespace sdk_log {

// The agent's type word for the SDK's typed records: the console bit and the debug log.
constexpr uint32_t kTypeConsoleAndDebug = 5;
// Write mode of every SDK record: queued when the writer is asynchronous, else at once.
constexpr int32_t kModeQueueWhenAsync = 3;
// Path flag of the named files: the name is a file of the day's log folder.
constexpr int32_t kPathFlagNamedFile = 1;
// A record is formatted into this many bytes at most.
constexpr unsigned kRecordArea = 10240;

constexpr char kNotifyFile[] = "DztNotify.txt";
constexpr char kUrlFile[] = "GetUrl.txt";
constexpr char kKeyFile[] = "DynamicKey.txt";
constexpr char kKeyCipherFile[] = "DynamicKeyEnDn.txt";

struct ISdkLogSink {
  // A typed record: the agent's Write(text, type, mode).
  virtual void WriteTyped(uint32_t type, int32_t mode, const char* text) = 0;
  // A line of a named file: the agent's WriteFile(text, file, pathFlag, mode).
  virtual void WriteFile(const char* file, int32_t pathFlag, int32_t mode, const char* text) = 0;

 protected:
  ~ISdkLogSink() = default;
};

// Installs `sink` (null: drop records) and returns the one it replaces.
ISdkLogSink* SetSdkLogSink(ISdkLogSink* sink);
// Installs `sink` only while `expected` is the one installed; true when it did. The library's binding to
// the log agent uses it, so that it never displaces a sink a test installed, nor removes one.
bool ReplaceSdkLogSink(ISdkLogSink* expected, ISdkLogSink* sink);
ISdkLogSink* GetSdkLogSink();

// A typed record of type 5, mode 3, formatted printf-style.
void WriteRecordF(const char* format, ...) RUNTIME_PRINTF_FORMAT(1, 2);
// A line of the named file `file` (path flag 1, mode 3), formatted printf-style.
void WriteFileF(const char* file, const char* format, ...) RUNTIME_PRINTF_FORMAT(2, 3);

}  // namespace sdk_log
