// A small owner of registry keys: opens subkeys with the module's two access levels and reads and writes
// string values.
#pragma once

#include <string>

#include "common/windows_lean.h"

namespace Win32Reg {

// Read access (KEY_READ) and read-and-write access (KEY_READ plus set value, create subkey; 0x2001F).
inline constexpr REGSAM kReadAccess = KEY_READ;
inline constexpr REGSAM kWriteAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// An HKEY with the path it was opened by ("Software\KVRA", names joined by "\") and whether it is open.
// Ownership: an opened subkey is closed when its owner goes; the root keys are never closed.
// Threads: one key is used by one thread at a time.
class RegistryKey {
 public:
  // The process-wide root keys, each open with an empty path.
  static const RegistryKey& LocalMachine();
  static const RegistryKey& ClassesRoot();
  static const RegistryKey& CurrentConfig();
  static const RegistryKey& CurrentUser();
  static const RegistryKey& DynData();
  static const RegistryKey& PerformanceData();
  static const RegistryKey& Users();

  RegistryKey() = default;  // not open
  ~RegistryKey();
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Opens the existing subkey `name` of this key with kWriteAccess or kReadAccess. The result is not open when
  // this key is not open or the subkey cannot be opened; it never creates a key.
  RegistryKey OpenSubKey(const std::string& name, bool write_access) const;
  // The value's text up to its first NUL, at most 2,048 bytes; empty when this key is not open or the value
  // is missing or does not fit 2,048 bytes.
  std::string QueryValue(const std::string& name) const;
  // Stores `text` and its terminating NUL as REG_SZ; false on failure (not open, no write access).
  bool SetValue(const std::string& name, const std::string& text) const;

  bool IsOpen() const { return open_; }
  const std::string& Path() const { return path_; }

 private:
  RegistryKey(HKEY key, std::string path, bool owned);
  static const RegistryKey& Root(int index);  // in the order of the accessors above
  void Close();

  HKEY key_ = nullptr;
  std::string path_;
  bool open_ = false;
  bool owned_ = false;  // false for the root keys
};

}  // namespace Win32Reg
