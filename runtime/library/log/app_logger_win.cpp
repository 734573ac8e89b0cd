// The SDK client's logger member.
#include "runtime/library/log/app_logger_win.h"

#include <vector>

#include "common/windows_lean.h"

namespace runtime_library {
namespace ns_log {
namespace {

// Reads the current directory once, at construction, asking for its size first and then its text,
// and ends it with one backslash.
std::string CurrentFolder() {
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return std::string();
  std::vector<char> folder(needed + 1);
  const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
  // A length that reaches the buffer size means the directory changed to a longer one between the
  // calls.
  if (length == 0 || length >= folder.size()) return std::string();
  const std::string text(folder.data(), length);
  return text.back() == '\\' ? text : text + "\\";
}

}  // namespace

CAppLogger::CAppLogger() : m_Lock(1), m_strCurrentFolder(CurrentFolder()) {}

CAppLogger::~CAppLogger() {}

}  // namespace ns_log
}  // namespace runtime_library
