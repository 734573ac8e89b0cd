// The log type word: which files (and whether the console) a record goes to, and the names of those files.
#pragma once

#include <cstdint>
#include <string>

namespace runtime_library {
namespace ns_log {

// One bit per kind; a write may name several. The inner kinds (the plain ones shifted left by 7) are the
// same files in the day folder's "Meta" subfolder, where the library's own records go.
enum : uint32_t {
  kLogTypeConsole = 0x1,  // also to the console (when the console engine is on)
  kLogTypeError = 0x2,
  kLogTypeDebug = 0x4,
  kLogTypeLog = 0x8,
  kLogTypeDB = 0x10,
  kLogTypeNet = 0x20,
  kLogTypeUnknown = 0x40,
  kLogTypeIgnored = 0x80,
  kLogInnerShift = 7,
  kLogTypeErrorInner = kLogTypeError << kLogInnerShift,
  kLogTypeDebugInner = kLogTypeDebug << kLogInnerShift,
  kLogTypeLogInner = kLogTypeLog << kLogInnerShift,
  kLogTypeDBInner = kLogTypeDB << kLogInnerShift,
  kLogTypeNetInner = kLogTypeNet << kLogInnerShift,
  kLogTypeUnknownInner = kLogTypeUnknown << kLogInnerShift,
  kLogPlainTypes = 0x7E,
  kLogInnerTypes = kLogPlainTypes << kLogInnerShift,
};

// The write modes of every write.
enum : int32_t {
  kLogWriteAtOnce = 1,
  kLogWriteQueued = 2,
  kLogWriteAsConfigured = 3,  // queued when the writer is asynchronous, else at once
};

// "Error.txt", "Debug.txt", "Log.log", "DB.txt", "Net.txt", "Unknown.txt" for a plain or inner type bit;
// "" for anything else (several bits, the console bit, 0x80).
const char* LogTypeFileName(uint32_t bit);
bool IsInnerLogType(uint32_t bit);

// The decimal text a queued record carries as its key, and back; a key that is no decimal number gives the
// C runtime's conversion (leading digits; none: 0).
std::string LogKeyOfType(uint32_t type);
uint32_t LogTypeOfKey(const std::string& key);

}  // namespace ns_log
}  // namespace runtime_library
