// A small writer of registry values under one key, which it opens or creates on its first write; the log
// file engine keeps its last-resort records with it.
#pragma once

#include <string>

#include "common/windows_lean.h"

namespace runtime_library {
namespace ns_registry {

// Threads: one thread at a time. Ownership: owns the open key, closed by Close or the destructor.
// Edge: after Close the writer names no key any more; a later SetValue fails (ERROR_INVALID_HANDLE) rather
// than writing under the root itself.
class CRegistryValueWriter {
 public:
  CRegistryValueWriter(HKEY root, const std::string& subkey) : m_hRoot(root), m_strSubkey(subkey) {}
  ~CRegistryValueWriter() { Close(); }
  CRegistryValueWriter(const CRegistryValueWriter&) = delete;
  CRegistryValueWriter& operator=(const CRegistryValueWriter&) = delete;

  // Opens or creates the key (read and write access) on first use and writes the value; `size` 0 means the
  // text's length and its terminator. The system's result (ERROR_SUCCESS when written).
  LONG SetValue(const char* name, const char* data, DWORD size, DWORD type);
  // Closes the key and forgets its path.
  void Close();

 private:
  HKEY m_hRoot;
  std::string m_strSubkey;
  HKEY m_hKey = static_cast<HKEY>(INVALID_HANDLE_VALUE);
};

}  // namespace ns_registry
}  // namespace runtime_library
