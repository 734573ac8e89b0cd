// The local network adapters whose first address and MAC the tracking request reports.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Veldra {

struct LocalAdapter {
  std::string ip;        // the adapter's first address as dotted text ("" or "0.0.0.0" when unset)
  uint8_t mac[6] = {};   // the first six address bytes
};

// Fills the list in the system's order; false when the adapters cannot be listed (none included).
using AdapterSource = std::function<bool(std::vector<LocalAdapter>* adapters)>;

// GetAdaptersInfo, first with room for one adapter record and again with the size it asks for.
bool ReadSystemAdapters(std::vector<LocalAdapter>* adapters);

// The first adapter's MAC as "%02X-..." (FormatMacText): `length` is the buffer's size on entry (at least 18)
// and the text's length on success. False when the adapters cannot be listed, there is none, or the buffer is
// too small.
bool GetLocalMac(const AdapterSource& adapters, char* buffer, uint32_t* length);

// The local address (PickLocalIpText) into `buffer`: `length` is its size on entry (at least 16, and room for the
// text and its NUL) and the text's length on success. False when the adapters cannot be listed.
bool GetLocalIp(const AdapterSource& adapters, char* buffer, uint32_t* length);

}  // namespace Veldra
