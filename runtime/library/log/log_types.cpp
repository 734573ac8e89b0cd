// The type table and the key conversions.
#include "runtime/library/log/log_types.h"

#include <cstdlib>

namespace runtime_library {
namespace ns_log {

// Maps a single type bit to its file name, moving inner bits down by 7 so both kinds share one
// table, and turns type words into decimal keys and back.
const char* LogTypeFileName(uint32_t bit) {
  const uint32_t plain = IsInnerLogType(bit) ? bit >> kLogInnerShift : bit;
  switch (plain) {
    case kLogTypeError: return "Error.txt";
    case kLogTypeDebug: return "Debug.txt";
    case kLogTypeLog: return "Log.log";
    case kLogTypeDB: return "DB.txt";
    case kLogTypeNet: return "Net.txt";
    case kLogTypeUnknown: return "Unknown.txt";
    default: return "";
  }
}

// Zero would pass the mask comparison, so it is excluded separately; several inner bits together
// still count as inner.
bool IsInnerLogType(uint32_t bit) { return bit != 0 && (bit & kLogInnerTypes) == bit; }

std::string LogKeyOfType(uint32_t type) { return std::to_string(type); }

uint32_t LogTypeOfKey(const std::string& key) {
  return static_cast<uint32_t>(std::strtoul(key.c_str(), nullptr, 10));
}

}  // namespace ns_log
}  // namespace runtime_library
