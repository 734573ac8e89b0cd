// Places a copy of a test DLL at a path the test chooses (long, Chinese, without extension) and loads it
// from there, for tests of the paths derived from a module. The module is freed with the object.
#pragma once

#include <string>

#include "common/windows_lean.h"
#include "testing/debug_capture_win.h"

namespace runtime_testing {

// Creates every folder of `folder` (a full path in the ANSI code page, ending in "\"); false if one fails.
inline bool MakeFolders(const std::string& folder) {
  for (size_t i = 0; i < folder.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(folder[i]))) {
      ++i;  // a trail byte is never a "\\"
    } else if (folder[i] == '\\' && i > 2) {
      const std::string part = folder.substr(0, i);
      if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
  }
  return true;
}

// Writes `bytes` to `path` (a full path in the ANSI code page), replacing the file; false on failure.
inline bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

class LoadedCopy {
 public:
  // Copies `dll` (a file beside the test binary) to `path` and loads it; `load_name` is what LoadLibrary is
  // given (the path itself by default; a name without extension needs a trailing ".").
  LoadedCopy(const std::string& dll, const std::string& path, const std::string& load_name = std::string()) {
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos || !MakeFolders(path.substr(0, slash + 1))) return;
    if (!CopyFileA(testing_support::BesideTestBinary(dll).c_str(), path.c_str(), FALSE)) return;
    module_ = LoadLibraryA((load_name.empty() ? path : load_name).c_str());
  }
  ~LoadedCopy() {
    if (module_) FreeLibrary(module_);
  }
  LoadedCopy(const LoadedCopy&) = delete;
  LoadedCopy& operator=(const LoadedCopy&) = delete;

  HMODULE module() const { return module_; }

 private:
  HMODULE module_ = nullptr;
};

}  // namespace runtime_testing
