// The preselection key chain, opened one level at a time.
#include "login/config/active_game_source_win.h"

#include "login/config/login_settings_win.h"
#include "login/config/registry_key_win.h"
#include "login/veldra_config.h"

namespace Veldra {
namespace {

// Walks from the current user's root key down the levels of config::kActiveGameKey to the subkey
// named after the game, where one text value is read or emptied. A level that does not open ends
// the loop, and the callers then get a key that is not open. Applying a preselection reads the
// value, asks the caller's predicate about it, writes it to the settings file and only then
// empties it in the registry.
Win32Reg::RegistryKey OpenActiveGameKey(const std::string& game, bool write_access) {
  Win32Reg::RegistryKey key = Win32Reg::RegistryKey::CurrentUser().OpenSubKey(config::kActiveGameKey[0], write_access);
  for (size_t i = 1; i < sizeof(config::kActiveGameKey) / sizeof(config::kActiveGameKey[0]) && key.IsOpen(); ++i) {
    key = key.OpenSubKey(config::kActiveGameKey[i], write_access);
  }
  return key.IsOpen() ? key.OpenSubKey(game, write_access) : Win32Reg::RegistryKey();
}

}  // namespace

std::string ReadActiveGameSource(const std::string& game) {
  return OpenActiveGameKey(game, false).QueryValue(config::kActiveGameValue);
}

bool ClearActiveGameSource(const std::string& game) {
  const Win32Reg::RegistryKey key = OpenActiveGameKey(game, true);
  // An existing key that lacks the value gains an empty one here, and that counts as cleared.
  return key.IsOpen() && key.SetValue(config::kActiveGameValue, "");
}

bool ApplyActiveGamePreselection(const std::string& game, const std::string& settings_path,
                                 const std::function<bool(const std::string&)>& is_login_type) {
  const std::string source = ReadActiveGameSource(game);
  if (source.empty() || !is_login_type || !is_login_type(source)) return false;
  WriteExclusiveLoginType(settings_path, source);
  ClearActiveGameSource(game);
  return true;
}

}  // namespace Veldra
