// Every built-in name the login client looks up outside itself: its files, its registry value and the
// class of the XML parser it creates. One place, so a build for another setup changes only this file.
#pragma once

namespace Veldra::config {

// Settings file in the current directory. The module reads it through the full path of the current directory;
// the route starters write it through the relative path, which names the same file.
inline constexpr char kSettingsFileName[] = "Corvane.ini";
inline constexpr char kStarterSettingsPath[] = ".\\Corvane.ini";

// Channel file in the current directory.
inline constexpr char kChannelFileName[] = "Oauth.xml";

// Another program preselects a login route in the string value kActiveGameValue of the current user's key
// kActiveGameKey[0]\kActiveGameKey[1]\kActiveGameKey[2]\<game name>.
inline constexpr const char* kActiveGameKey[] = {"SoftWare", "KVRA", "ActiveGame"};
inline constexpr char kActiveGameValue[] = "source";

// The version-independent XML DOM document class.
inline constexpr wchar_t kXmlDomDocumentClassId[] = L"{2933BF90-7B36-11D2-B20E-00C04F983E60}";

}  // namespace Veldra::config
