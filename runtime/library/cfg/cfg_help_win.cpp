// The ini reader over GetPrivateProfileStringA and GetPrivateProfileIntA.
#include "runtime/library/cfg/cfg_help_win.h"

#include <vector>

#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/exception/exception.h"
#include "runtime/library/file/module_path_win.h"

namespace runtime_library {
namespace config {
namespace {

using runtime_core::ns_exception::ExceptionError;

// Turns a module path into an ini file name and reads single values from such a file. The member
// reads add only the stored file name and a check for an unreadable module path, then call the
// static reads. Those test the file name before section and key, so an empty name is an error even
// when the others are null.
constexpr DWORD kValueBuffer = 10240;
const char kGetStringName[] = "runtime_library::config::CCfgHelp::SGetString";
const char kGetIntName[] = "runtime_library::config::CCfgHelp::SGetInt";
const char kNoFileReason[] = "0 >= tstrConfigFile.length()";

}  // namespace

std::string ModulePathWithoutExtension(HMODULE module, bool* readWhole) {
  const std::string path = ns_file::GetModuleFullPath(module ? module : ns_file::GetLibraryModule());
  // Set before the extension is looked for: an empty result with true means a name without a dot,
  // with false an unreadable path.
  if (readWhole) *readWhole = !path.empty();
  // Only a "." in the file name starts an extension; "." is never a GBK trail byte.
  const size_t name = ns_file::FolderOfPath(path).size();
  // For C:\v1.0\noext the last dot is at index 5, before the file name starts, so the result is
  // empty.
  const size_t dot = path.rfind('.');
  return (dot == std::string::npos || dot < name) ? std::string() : path.substr(0, dot);
}

CCfgHelp::CCfgHelp(HMODULE module, int useModuleIni) {
  if (!useModuleIni) return;
  bool read_whole = false;
  const std::string stem = ModulePathWithoutExtension(module, &read_whole);
  if (read_whole) {
    m_tstrFile = stem + ".ini";
  } else {
    // Without this flag the empty stem would become ".ini", the same name a module without an
    // extension gets.
    m_bNoModuleFile = true;
  }
}

CCfgHelp::~CCfgHelp() {}

CCfgHelp& CCfgHelp::GetString(const std::string& section, const std::string& key, const std::string& defaultValue) {
  m_tstrSection = section;
  m_tstrKey = key;
  m_tstrValue = SGetString(section.c_str(), key.c_str(), defaultValue);
  return *this;
}

std::string CCfgHelp::GetValue() const { return m_tstrValue; }

std::string CCfgHelp::SGetString(const char* section, const char* key, const std::string& defaultValue) const {
  // Returning here keeps the empty file name from reaching the static read, which would log an
  // error and give "" instead of the default.
  if (m_bNoModuleFile) return defaultValue;
  return SGetString(section, key, defaultValue, m_tstrFile);
}

int32_t CCfgHelp::SGetInt(const char* section, const char* key, int32_t defaultValue) const {
  if (m_bNoModuleFile) return defaultValue;
  return SGetInt(section, key, defaultValue, m_tstrFile);
}

std::string CCfgHelp::SGetString(const char* section, const char* key, const std::string& defaultValue,
                                 const std::string& file) {
  std::string value;
  try {
    if (file.empty()) RUNTIME_THROW(ExceptionError, kNoFileReason, kGetStringName);
    if (section == nullptr || key == nullptr) return defaultValue;
    std::vector<char> buffer(kValueBuffer, '\0');
    const DWORD length =
        GetPrivateProfileStringA(section, key, defaultValue.c_str(), buffer.data(), kValueBuffer, file.c_str());
    // A cut value is reported as 10,239; the other branch keeps the length inside the buffer,
    // short of its last byte.
    value.assign(buffer.data(), length < kValueBuffer ? length : kValueBuffer - 1);
  }
  RUNTIME_CATCH_STD()
  return value;
}

int32_t CCfgHelp::SGetInt(const char* section, const char* key, int32_t defaultValue, const std::string& file) {
  // Starting from the default makes a caught failure return it, unlike the string read, which
  // starts empty.
  int32_t value = defaultValue;
  try {
    if (file.empty()) RUNTIME_THROW(ExceptionError, kNoFileReason, kGetIntName);
    if (section == nullptr || key == nullptr) return defaultValue;
    // The platform returns an unsigned number; the cast turns 4294967291 back into -5.
    value = static_cast<int32_t>(GetPrivateProfileIntA(section, key, defaultValue, file.c_str()));
  }
  RUNTIME_CATCH_STD()
  return value;
}

}  // namespace config
}  // namespace runtime_library
