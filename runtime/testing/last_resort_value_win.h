// Test support: the log service's last-resort values under HKEY_CURRENT_USER\OstrivelError.
#pragma once

#include <string>

#include "common/windows_lean.h"
#include "runtime/library/log/log_names.h"

namespace runtime_testing {

inline void ClearLastResortValue(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, runtime_library::ns_log::kLastResortKey, 0, KEY_SET_VALUE, &key) ==
      ERROR_SUCCESS) {
    RegDeleteValueA(key, name);
    RegCloseKey(key);
  }
}

// The value's text; false when there is none.
inline bool ReadLastResortValue(const char* name, std::string* value) {
  char data[4096] = {};
  DWORD size = sizeof(data);
  const LONG result = RegGetValueA(HKEY_CURRENT_USER, runtime_library::ns_log::kLastResortKey, name, RRF_RT_REG_SZ,
                                   nullptr, data, &size);
  *value = data;
  return result == ERROR_SUCCESS;
}

}  // namespace runtime_testing
