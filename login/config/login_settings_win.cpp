// Private-profile reads and writes of "Corvane.ini".
#include "login/config/login_settings_win.h"

#include <vector>

#include "common/windows_lean.h"
#include "login/veldra_config.h"

namespace Veldra {
namespace {

// Maps fixed sections and keys of an INI file to small structs through the Windows private-profile
// functions. Each reader and writer takes the file's path and goes through ReadText, ReadInt or
// WriteText, which open no handle and keep no state, so a later read asks the system again. The
// sizes here count the terminating NUL, so a field holds one byte less than its constant.
constexpr DWORD kCurrentDirectorySize = 4096;
constexpr DWORD kLoginTypeSize = 128;
constexpr DWORD kTextSize = 256;
constexpr DWORD kAddressSize = 2048;

const char kCurGame[] = "CurGame";
const char kHistory[] = "History";
const char kLoginMode[] = "LoginMode";
const char kLoadInGame[] = "loadingame";

// The fallback is used only when the file, section or key is missing. A key that is present but
// empty, such as "LoginType=", gives "" and not "oa".
std::string ReadText(const std::string& path, const char* section, const char* key, const char* fallback,
                     DWORD size) {
  std::vector<char> buffer(size, '\0');
  const DWORD length = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, path.c_str());
  // A text that does not fit is cut and reported as size - 1: 300 characters read with size 128
  // return 127. The clamp keeps the copy inside the buffer whatever length is reported.
  return std::string(buffer.data(), length < size ? length : size - 1);
}

// Leading digits count, so "3x" gives 3 and "yes" gives 0. A result of 0 therefore does not tell a
// missing key from an unreadable one.
int32_t ReadInt(const std::string& path, const char* section, const char* key) {
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, 0, path.c_str()));
}

bool WriteText(const std::string& path, const char* section, const char* key, const std::string& value) {
  return WritePrivateProfileStringA(section, key, value.c_str(), path.c_str()) != FALSE;
}

}  // namespace

std::string GetCfgIniPath() {
  char directory[kCurrentDirectorySize] = {};
  const DWORD length = GetCurrentDirectoryA(kCurrentDirectorySize, directory);
  // The call returns 0 on failure and, when the buffer is too small, the size it would need, which
  // is above 4096. In both cases the buffer holds no usable path, so "." takes its place.
  const std::string base = length > 0 && length < kCurrentDirectorySize ? std::string(directory, length) : ".";
  return base + "\\" + config::kSettingsFileName;
}

// The path needs its directory part: the profile functions look for a bare file name in the
// Windows directory.
std::string GetStarterCfgIniPath() { return config::kStarterSettingsPath; }

CurGameSettings ReadCurGame(const std::string& settings_path) {
  CurGameSettings out;
  out.game = ReadText(settings_path, kCurGame, "Game", "", kTextSize);
  out.special_login = ReadInt(settings_path, kCurGame, "SpecialLogin");
  return out;
}

LoginChoiceSettings ReadLoginChoice(const std::string& settings_path) {
  LoginChoiceSettings out;
  out.use_last_login = ReadInt(settings_path, kHistory, "UseLastLogin");
  out.history_login_type = ReadText(settings_path, kHistory, "LoginType", "oa", kLoginTypeSize);
  out.exclusive = ReadInt(settings_path, kLoginMode, "exclusive");
  out.exclusive_login_type = ReadText(settings_path, kLoginMode, "LoginType", "oa", kLoginTypeSize);
  return out;
}

RouteParameters ReadRouteParameters(const std::string& settings_path) {
  RouteParameters out;
  out.login_server = ReadText(settings_path, kLoginMode, "LoginServer", "", kTextSize);
  out.plat_form = ReadText(settings_path, kLoginMode, "PlatForm", "", kTextSize);
  out.other_post = ReadText(settings_path, kLoginMode, "OtherPost", "", kTextSize);
  return out;
}

std::string ReadLoadInGameId(const std::string& settings_path) {
  return ReadText(settings_path, kLoadInGame, "id", "", kTextSize);
}

std::string ReadTrackingAddress(const std::string& settings_path) {
  return ReadText(settings_path, config::kTrackingSection, config::kTrackingAddressKey, config::kTrackingAddress,
                  kAddressSize);
}

bool WriteHistoryLoginType(const std::string& settings_path, const std::string& type) {
  return WriteText(settings_path, kHistory, "LoginType", type);
}

bool WriteExclusiveLoginType(const std::string& settings_path, const std::string& type) {
  // Both results are stored before they are combined, so the type is still written when the first
  // write fails.
  const bool exclusive = WriteText(settings_path, kLoginMode, "exclusive", "1");
  const bool login_type = WriteText(settings_path, kLoginMode, "LoginType", type);
  return exclusive && login_type;
}

}  // namespace Veldra
