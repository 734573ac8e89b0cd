// A test DLL that links the runtime library: the ini file it derives for its own module, and an ini value
// read through it, as the SDK library would.
#include <cstring>
#include <string>

#include "common/windows_lean.h"
#include "runtime/library/cfg/cfg_help_win.h"

namespace {

void CopyOut(const std::string& text, char* out, int size) {
  if (out == nullptr || size <= 0) return;
  const size_t length = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace

// The file a CCfgHelp of this module's own ini names, and the value of [section] key read from it.
extern "C" void ProbeOwnIni(const char* section, const char* key, char* file, int file_size,
                           char* value, int value_size) {
  runtime_library::config::CCfgHelp cfg(nullptr, 1);
  CopyOut(cfg.GetFile(), file, file_size);
  CopyOut(cfg.GetString(section, key, "<default>").GetValue(), value, value_size);
}
