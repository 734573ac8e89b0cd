// Every built-in name the login client looks up outside itself: its files, its registry value, the class of
// the XML parser it creates, the tracking endpoint, the voice SDK's files and the partners' fixed pages and
// domains. One place, so a build for another setup changes only this file.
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

// Partner logins. The partners' own hosts are placeholders under ".example" until the studio fills in the
// agreed ones; the channel file gives every other partner address.
//
// Domains by which the browser dialog knows a partner's pages (compared with the lower-cased address, so
// written in lower case). A code is taken only on the address a route sent the partner back to, or for the
// partners that show their verifier on a page of their own, on a host of that partner's domain.
inline constexpr char k37wanwanDomain[] = "37wanwan.example";
inline constexpr char kMofieeDomain[] = "mofiee.example";
inline constexpr char kRenrenDomain[] = "graph.renren.example";
inline constexpr char kKuaiwanDomain[] = "kuaiwan.example";
inline constexpr char k2133Domain[] = "2133.example";
inline constexpr char kKaixinDomain[] = "kaixin001.example";
inline constexpr char k360Domain[] = "360.example";
inline constexpr char kSinaDomain[] = "sina.example";
// The value that must follow "public=" on a 2133 redirect carrying "2133code=" (32 lower-case hex digits).
inline constexpr char k2133PublicValue[] = "c4f1a7e03b9d5c28f6a1e4b7d0c3f926";

// "rr": the partner's login page, opened with renew=true and its grant page (client identifier, the
// success page, response type code, display page, secure true, m, pp 1) as the encoded redirect, then the
// fixed form identifier. The partner sends the code back to the success page, "/oauth/login_success.html"
// on kRenrenDomain, and its refusal there too.
inline constexpr char kRenrenLoginPage[] = "http://login.renren.example/login";
inline constexpr char kRenrenGrantPage[] = "http://graph.renren.example/oauth/grant";
inline constexpr char kRenrenSuccessPage[] = "http://graph.renren.example/oauth/login_success.html";
inline constexpr char kRenrenClientId[] = "0f3c6a9e2b5d8f1a4c7e0b3d6f9a2c5e";
inline constexpr char kRenrenM[] = "7d1e4b8a2f5c9e3b6a0d4f7c1e8b5a2d";
inline constexpr char kRenrenFormId[] = "5a8e2c6f0b3d7a1e9c4f8b2d6a0e3c7f-60-1310626611000";

// "36": the partner's approval page on its own domain (TLS), sent as the redirect; the code comes back there.
inline constexpr char k360ApprovalPage[] = "https://openapi.360.example/page/comapprovesuc";

// "kw": the partner identifier the login address carries.
inline constexpr char kKuaiwanPartnerId[] = "xqo";

// "vg": the local test page on a local web server.
inline constexpr char kVgameTestPage[] = "http://127.0.0.1/login/login.html";

// "kx" and "xl": the partners' request-token endpoints (plain HTTP, path "/oauth/request_token"), asked before
// their login page opens; without a token the browser dialog is sent to the unreachable address, whose host
// can never resolve (".invalid"), so its navigation error ends the login in the own-account route.
inline constexpr char kKaixinRequestTokenEndpoint[] = "http://api.kaixin001.example/oauth/request_token";
inline constexpr char kSinaRequestTokenEndpoint[] = "http://api.sina.example/oauth/request_token";
inline constexpr char kUnreachableAddress[] = "http://login.veldra.invalid/";
// The GET helper's user agent and its connect, send and receive time-outs.
inline constexpr char kHttpGetUserAgent[] = "KvraGetHttpReq";
inline constexpr unsigned kHttpGetTimeoutMs = 10000;

// The chooser's page and the wait dialog's picture, under the current directory.
inline constexpr char kChooserPage[] = "\\web\\index.html";
inline constexpr char kWaitPicture[] = ".\\web\\images\\waitinfo.bmp";

// Where clearing a partner's cookies reports that the browser session could not be ended ("err=<code>").
inline constexpr char kClearSessionLog[] = "c:\\clearsession.txt";

}  // namespace Veldra::config
