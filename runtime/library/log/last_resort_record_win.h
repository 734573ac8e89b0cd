// The log service's last resort: a failure of the log writing itself, which no log file can take, is kept
// as a text value in the registry.
#pragma once

namespace runtime_library {
namespace ns_log {

// Reads the thread's last error; when it is not 0, stores "<system text> [FUNCTIONS: <function>]
// [LINE: <line>]" (at most 4,095 bytes) as the value `value_name` of HKEY_CURRENT_USER\OstrivelError (the
// key is created when missing). Nothing when the error is 0. Never throws; keeps the last error.
void WriteLastResortRecord(const char* value_name, const char* function, int line) noexcept;

}  // namespace ns_log
}  // namespace runtime_library
