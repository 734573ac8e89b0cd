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

}  // namespace sdk_settings
