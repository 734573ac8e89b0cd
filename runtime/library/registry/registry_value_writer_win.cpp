// The registry writer.
#include "runtime/library/registry/registry_value_writer_win.h"

#include <cstring>

namespace runtime_library {
namespace ns_registry {
namespace {

// KEY_READ | KEY_WRITE.
constexpr REGSAM kReadWrite = 0x2001F;

// Both values mean closed: INVALID_HANDLE_VALUE is the member's initial state and the one Close
// restores.
bool IsOpen(HKEY key) { return key != static_cast<HKEY>(INVALID_HANDLE_VALUE) && key != nullptr; }

}  // namespace

LONG CRegistryValueWriter::SetValue(const char* name, const char* data, DWORD size, DWORD type) {
  if (!IsOpen(m_hKey)) {
    // Empty after Close, or when the writer was built without a path; going on would address the
    // root itself.
    if (m_strSubkey.empty()) return ERROR_INVALID_HANDLE;
    HKEY key = nullptr;
    const LONG created = RegCreateKeyExA(m_hRoot, m_strSubkey.c_str(), 0, nullptr, 0, kReadWrite, nullptr, &key,
                                         nullptr);
    // The member is still closed here, so the next SetValue tries the creation again.
    if (created != ERROR_SUCCESS) return created;
    m_hKey = key;
  }
  const char* bytes = data ? data : "";
  // "abc" with size 0 gives 4 bytes; null data with size 0 gives 1, the terminator alone.
  const DWORD length = size != 0 ? size : static_cast<DWORD>(std::strlen(bytes) + 1);
  return RegSetValueExA(m_hKey, name, 0, type, reinterpret_cast<const BYTE*>(bytes), length);
}

void CRegistryValueWriter::Close() {
  if (IsOpen(m_hKey)) RegCloseKey(m_hKey);
  m_hKey = static_cast<HKEY>(INVALID_HANDLE_VALUE);
  m_strSubkey.clear();
}

}  // namespace ns_registry
}  // namespace runtime_library
