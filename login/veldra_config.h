// Every built-in name the login client looks up outside itself: its files, its registry value, the class of
// the XML parser it creates, the tracking endpoint and the voice SDK's files. One place, so a build for
// another setup changes only this file.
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

// The tracking endpoint: a small image whose request carries the tracking cookies. The studio's host goes
// here; a settings file may name another address in [kTrackingSection] kTrackingAddressKey.
inline constexpr char kTrackingAddress[] = "http://stat.veldra.example/gclient.gif";
inline constexpr char kTrackingSection[] = "Tracking";
inline constexpr char kTrackingAddressKey[] = "Address";
inline constexpr char kTrackingUserAgent[] = "Brisel";

// The voice and overlay SDK, its updater and its package, in the working directory.
inline constexpr char kPipLibrary[] = "pipFactory.dll";
inline constexpr char kPipUpdater[] = "yy_Updater.exe";
inline constexpr char kPipPackage[] = "yysub.zip";

}  // namespace Veldra::config
