// The registry preselection: another program names the login route for the next start in the current user's
// key SoftWare\KVRA\ActiveGame\<game>, value "source"; the module reads it once at start-up and clears it.
#pragma once

#include <functional>
#include <string>

namespace Veldra {

// The value through keys opened with read access; empty when any level or the value is missing.
std::string ReadActiveGameSource(const std::string& game);

// Sets the value to "" through keys opened with read and write access; nothing when any level is missing
// (no key is created). False when nothing was cleared.
bool ClearActiveGameSource(const std::string& game);

// When the preselection for `game` is not empty and `is_login_type` knows it: writes [LoginMode] exclusive = 1
// and LoginType = the value into the settings file `settings_path`, then clears the registry value, and
// returns true. Otherwise neither the file nor the registry changes.
bool ApplyActiveGamePreselection(const std::string& game, const std::string& settings_path,
                                 const std::function<bool(const std::string&)>& is_login_type);

}  // namespace Veldra
