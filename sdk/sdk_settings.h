// Build settings of the customer-service SDK. The secrets here are shared with the service's servers, its
// web pages and the string encryption library, so each value must stay as it is; none of them is ever
// written to a log or a trace. Tests point the addresses and the trace file elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdk_settings {

// Pass phrase of the string cipher's default key.
constexpr char kDefaultPassPhrase[] = "PfKm84";

// Digest key text that SetNetParam stores when its caller gives none (three characters).
constexpr char kDefaultDigestKey[] = "wQ7";
// Digest key text of the service-configuration query, which configures the network itself (four characters).
constexpr char kServiceDigestKey[] = "zR4q";

// The digest's initialisation vector is built at run time from these two constants of the code.
constexpr size_t kDigestIvSize = 8;
constexpr uint8_t kDigestIvSeed[kDigestIvSize] = {0x5A, 0x3C, 0x96, 0x0F, 0xE1, 0x7B, 0x24, 0xC8};
constexpr uint8_t kDigestIvMask[kDigestIvSize] = {0x13, 0x57, 0x9B, 0xDF, 0x24, 0x68, 0xAC, 0xE0};
inline void MakeDigestIv(uint8_t iv[kDigestIvSize]) {
  for (size_t i = 0; i < kDigestIvSize; ++i) iv[i] = static_cast<uint8_t>(kDigestIvSeed[i] ^ kDigestIvMask[i]);
}

// The datagram channel's defaults, before its caller's settings replace them.
constexpr char kDefaultServerAddress[] = "192.168.10.20";  // a private address; never reached by a test
constexpr char kDefaultServerPort[] = "8025";
constexpr char kDefaultHostLabel[] = "Host";
constexpr uint32_t kDefaultRecvTimeoutMs = 2000;

// The service-configuration query configures the network itself with this server (port and time-out too).
constexpr char kServiceHost[] = "192.168.10.20";  // the service's own server; never reached by a test
constexpr char kServicePort[] = "8025";
constexpr uint32_t kServiceTimeoutSeconds = 3;

// The datagram channel's trace file.
constexpr char kUdpTraceFile[] = "c:\\wqsdk.log";

// The service pages of the basic initialisation: one host, the pages' fixed paths.
constexpr char kBasicHelpPage[] = "http://192.168.10.30/zrchweb/default.asp";
constexpr char kBasicQuestionPage[] = "http://192.168.10.30/IQ/Default.aspx";
constexpr char kBasicForumPage[] = "http://192.168.10.30/BBS/Default.aspx";
constexpr char kBasicChatPage[] = "http://192.168.10.30/v4/chat/chat.php";
constexpr char kBasicMessageEndpoint[] = "http://192.168.10.30/v4/dztservice/dztmsg";
// The extended initialisation's fallback when the service sends no configuration: a help host and a message
// host of their own, the question and forum pages on port 9000, the basic chat page.
constexpr char kFallbackHelpPage[] = "http://192.168.10.31/zrchwebmini/";
constexpr char kFallbackQuestionPage[] = "http://192.168.10.30:9000/IQ/Default.aspx";
constexpr char kFallbackForumPage[] = "http://192.168.10.30:9000/BBS/Default.aspx";
constexpr char kFallbackChatPage[] = "http://192.168.10.30/v4/chat/chat.php";
constexpr char kFallbackMessageEndpoint[] = "http://192.168.10.32/v4/dztservice/dztmsg";
constexpr char kFallbackGd[] = "12";

// What both message polls hand the host when a service message waits (236 bytes in GBK).
constexpr char kNoticeText[] =
    "<Return><RetCode>0</RetCode>"
    "<Pair><Question>如何注册游戏账号？</Question><Answer>请访问客服网站，点击“注册”并填写资料。</Answer></Pair>"
    "<Pair><Question>注册后多久可以登录?</Question><Answer>注册成功后即可登录。</Answer></Pair>"
    "</Return>";

// The library's configuration file: the dynamic key's address, and the service server that the
// service-configuration query uses and the datagram trace file (both default to the built-in values above).
constexpr char kIniKeySection[] = "Encrypt";
constexpr char kIniKeyUrl[] = "DynamicKeyUrl";
constexpr char kIniServerSection[] = "Service.Server";
constexpr char kIniServerHost[] = "Host";
constexpr char kIniServerPort[] = "Port";
constexpr char kIniTraceFile[] = "TraceFile";

// The version the library reports through GetDllVersion (its version resource says 1.3.5.0).
constexpr uint16_t kReportedVersion[4] = {1, 3, 3, 0};

}  // namespace sdk_settings
