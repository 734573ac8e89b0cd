// Registry keys opened by name, values read into a bounded buffer.
#include "login/config/registry_key_win.h"

#include <cstring>
#include <utility>

namespace Win32Reg {
namespace {

// Wraps registry handles in movable owners, so that a path can be opened one level at a time and
// each opened handle is closed exactly once. The root keys are shared, start every chain and are
// marked as not owned. Failure is carried as a key that is not open: opening, reading and writing
// through it yield another such key, an empty text or false, so calls can be chained and checked
// at the end.
constexpr DWORD kQueryBufferSize = 2048;

}  // namespace

const RegistryKey& RegistryKey::Root(int index) {
  // The order must match the indices the accessors below pass to Root, which does not check the
  // range. The array is built on the first call.
  static const RegistryKey kRoots[] = {
      RegistryKey(HKEY_LOCAL_MACHINE, std::string(), false),
      RegistryKey(HKEY_CLASSES_ROOT, std::string(), false),
      RegistryKey(HKEY_CURRENT_CONFIG, std::string(), false),
      RegistryKey(HKEY_CURRENT_USER, std::string(), false),
      RegistryKey(HKEY_DYN_DATA, std::string(), false),
      RegistryKey(HKEY_PERFORMANCE_DATA, std::string(), false),
      RegistryKey(HKEY_USERS, std::string(), false),
  };
  return kRoots[index];
}

const RegistryKey& RegistryKey::LocalMachine() { return Root(0); }
const RegistryKey& RegistryKey::ClassesRoot() { return Root(1); }
const RegistryKey& RegistryKey::CurrentConfig() { return Root(2); }
const RegistryKey& RegistryKey::CurrentUser() { return Root(3); }
const RegistryKey& RegistryKey::DynData() { return Root(4); }
const RegistryKey& RegistryKey::PerformanceData() { return Root(5); }
const RegistryKey& RegistryKey::Users() { return Root(6); }

// Marks the key open without checking it, so callers pass only a predefined root or a handle that
// was just opened.
RegistryKey::RegistryKey(HKEY key, std::string path, bool owned)
    : key_(key), path_(std::move(path)), open_(true), owned_(owned) {}

RegistryKey::~RegistryKey() { Close(); }

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : key_(other.key_), path_(std::move(other.path_)), open_(other.open_), owned_(other.owned_) {
  // The source gives up the handle, or its destructor would close the key this object now uses.
  other.key_ = nullptr;
  other.open_ = false;
  other.owned_ = false;
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    // In "key = key.OpenSubKey(...)" the right side is finished first, so the parent is still open
    // while the child is opened and is closed only here.
    Close();
    key_ = other.key_;
    path_ = std::move(other.path_);
    open_ = other.open_;
    owned_ = other.owned_;
    other.key_ = nullptr;
    other.open_ = false;
    other.owned_ = false;
  }
  return *this;
}

void RegistryKey::Close() {
  if (open_ && owned_) RegCloseKey(key_);
  key_ = nullptr;
  open_ = false;
  owned_ = false;
}

RegistryKey RegistryKey::OpenSubKey(const std::string& name, bool write_access) const {
  if (!open_) return RegistryKey();
  HKEY sub = nullptr;
  if (RegOpenKeyExA(key_, name.c_str(), 0, write_access ? kWriteAccess : kReadAccess, &sub) != ERROR_SUCCESS) {
    return RegistryKey();
  }
  // A root has an empty path, so the first level gives "Software" and not "\Software"; the next
  // gives "Software\KVRA".
  return RegistryKey(sub, path_.empty() ? name : path_ + "\\" + name, true);
}

std::string RegistryKey::QueryValue(const std::string& name) const {
  if (!open_) return std::string();
  // A value may fill the buffer without a terminating NUL: the text is bounded by the buffer, not by a NUL.
  char buffer[kQueryBufferSize] = {};
  DWORD size = kQueryBufferSize;
  // The value's type is not asked for, so binary data is read as text too. A value above 2,048
  // bytes makes the call fail and reads as empty.
  if (RegQueryValueExA(key_, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS) {
    return std::string();
  }
  const size_t filled = size < kQueryBufferSize ? size : kQueryBufferSize;
  return std::string(buffer, strnlen(buffer, filled));
}

bool RegistryKey::SetValue(const std::string& name, const std::string& text) const {
  // The stored size includes the NUL and must fit a DWORD; a text of 0xFFFFFFFF bytes would wrap
  // it to 0.
  if (!open_ || text.size() >= 0xFFFFFFFFu) return false;
  return RegSetValueExA(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace Win32Reg
