// The registry's last-resort record.
#include "runtime/library/log/last_resort_record_win.h"

#include <string>

#include "common/windows_lean.h"
#include "runtime/core/exception/catch_block_win.h"
#include "runtime/library/log/log_names.h"
#include "runtime/library/registry/registry_value_writer_win.h"
#include "runtime/library/string/bounded_format.h"

namespace runtime_library {
namespace ns_log {

// Saves the calling thread's last error as text in the registry and gives up silently when that
// fails too. The code is read before any other call can change it, and it drives both the early
// return and the text.
void WriteLastResortRecord(const char* value_name, const char* function, int line) noexcept {
  const DWORD code = GetLastError();
  if (code == 0) return;
  try {
    const std::string text = ns_string::BoundedFormat(4096, "%s [FUNCTIONS: %s] [LINE: %d]",
                                                      runtime_core::ns_exception::SystemMessage(code).c_str(),
                                                      function ? function : "", line);
    ns_registry::CRegistryValueWriter writer(HKEY_CURRENT_USER, kLastResortKey);
    writer.SetValue(value_name, text.c_str(), 0, REG_SZ);
  } catch (...) {
  }
  // Formatting and the registry calls may have changed the last error, so the caller gets its own
  // back.
  SetLastError(code);
}

}  // namespace ns_log
}  // namespace runtime_library
