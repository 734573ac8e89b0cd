// The library's own module and the host executable's folder.
#include "runtime/library/file/module_path_win.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace runtime_library {
namespace ns_file {
namespace {

std::atomic<HMODULE> g_library_module{nullptr};

std::mutex g_folder_mutex;
std::string g_folder_override;  // guarded by g_folder_mutex

// A wide path of the platform's longest form is 32,767 units; in the ANSI code page each can take two bytes.
constexpr size_t kLongestAnsiPath = 2 * 32767 + 1;

HMODULE ModuleOfThisCode() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ModuleOfThisCode), &module);
  return module;
}

}  // namespace

void SetLibraryModule(HMODULE module) { g_library_module.store(module); }

HMODULE GetLibraryModule() {
  const HMODULE recorded = g_library_module.load();
  return recorded ? recorded : ModuleOfThisCode();
}

std::string GetModuleFullPath(HMODULE module) {
  std::vector<char> path(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    // A path that filled the buffer may have been cut (and left unterminated): read it again, larger.
    if (length < path.size() - 1) return std::string(path.data(), length);
    if (path.size() >= kLongestAnsiPath) return std::string();
    path.resize(path.size() * 2 < kLongestAnsiPath ? path.size() * 2 : kLongestAnsiPath);
  }
}

std::string FolderOfPath(const std::string& path) {
  size_t end = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      ++i;  // the trail byte may be 0x5C without being a "\"
    } else if (path[i] == '\\') {
      end = i + 1;
    }
  }
  return path.substr(0, end);
}

std::string GetHostExecutableFolder() {
  {
    std::lock_guard<std::mutex> lock(g_folder_mutex);
    if (!g_folder_override.empty()) return g_folder_override;
  }
  return FolderOfPath(GetModuleFullPath(nullptr));
}

void SetHostExecutableFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_folder_mutex);
  g_folder_override = folder;
}

}  // namespace ns_file
}  // namespace runtime_library
