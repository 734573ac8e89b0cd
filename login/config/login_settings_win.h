// The settings file "Corvane.ini": every section and key the login module reads or writes, with its defaults.
#pragma once

#include <cstdint>
#include <string>

#include "login/config/route_parameters.h"

namespace Veldra {

// The current directory joined with "\Corvane.ini" (the path the module reads through). When the current
// directory cannot be had in 4,096 bytes, ".\Corvane.ini": the same file, named relative to it.
std::string GetCfgIniPath();
// The path the route starters write through (config::kStarterSettingsPath).
std::string GetStarterCfgIniPath();

// Texts longer than their field are cut: LoginType to 127 bytes, every other text to 255.
// A missing file, section or key gives the default; an integer that does not parse is 0.

// [CurGame] Game (default "") and SpecialLogin (default 0; bit 0 starts the voice and overlay SDK).
struct CurGameSettings {
  std::string game;
  int32_t special_login = 0;
};
CurGameSettings ReadCurGame(const std::string& settings_path);

// [History] UseLastLogin (0), LoginType ("oa"); [LoginMode] exclusive (0), LoginType ("oa").
struct LoginChoiceSettings {
  int32_t use_last_login = 0;
  std::string history_login_type;
  int32_t exclusive = 0;
  std::string exclusive_login_type;
};
LoginChoiceSettings ReadLoginChoice(const std::string& settings_path);

// [LoginMode] LoginServer, PlatForm, OtherPost (all default ""), written by the launcher for some routes.
RouteParameters ReadRouteParameters(const std::string& settings_path);

// [loadingame] id (default ""), the voice SDK's game identifier.
std::string ReadLoadInGameId(const std::string& settings_path);

// [Tracking] Address (default config::kTrackingAddress, up to 2,047 bytes): the tracking endpoint.
std::string ReadTrackingAddress(const std::string& settings_path);

// [History] LoginType = type: the route that was started, for the next start. False when the file cannot be
// written.
bool WriteHistoryLoginType(const std::string& settings_path, const std::string& type);
// [LoginMode] exclusive = "1" and LoginType = type: the registry preselection. False when a write fails.
bool WriteExclusiveLoginType(const std::string& settings_path, const std::string& type);

}  // namespace Veldra
