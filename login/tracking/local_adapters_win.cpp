// Listing the adapters through IP Helper.
#include "login/tracking/local_adapters_win.h"

#include <cstring>

#include "common/windows_lean.h"
#include <iphlpapi.h>

#include "login/tracking/track_cookies.h"

namespace Veldra {

// Lists the machine's adapters and turns the list into the MAC and IP texts. The two getters take
// the lister as a parameter, so a test can hand them a fixed list in place of the system call. The
// MAC is the first adapter's, while the address is picked from the whole list, so the two may
// belong to different adapters.
bool ReadSystemAdapters(std::vector<LocalAdapter>* adapters) {
  if (!adapters) return false;
  ULONG size = sizeof(IP_ADAPTER_INFO);
  std::vector<uint8_t> buffer(size);
  DWORD result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
  if (result == ERROR_BUFFER_OVERFLOW) {
    // The failed call has put the needed byte count in size.
    buffer.assign(size, 0);
    result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
  }
  if (result != ERROR_SUCCESS) return false;
  // The records are linked inside the buffer, so each is copied out before the buffer goes. They
  // are appended: entries already in the caller's list stay.
  for (const IP_ADAPTER_INFO* info = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); info;
       info = info->Next) {
    LocalAdapter adapter;
    // Bounded by the field's size, so the read stays inside it even without a NUL.
    adapter.ip.assign(info->IpAddressList.IpAddress.String,
                      strnlen(info->IpAddressList.IpAddress.String, sizeof info->IpAddressList.IpAddress.String));
    std::memcpy(adapter.mac, info->Address, sizeof adapter.mac);
    adapters->push_back(adapter);
  }
  return true;
}

bool GetLocalMac(const AdapterSource& adapters, char* buffer, uint32_t* length) {
  std::vector<LocalAdapter> list;
  if (!adapters || !adapters(&list) || list.empty()) return false;
  return FormatMacText(list.front().mac, buffer, length);
}

bool GetLocalIp(const AdapterSource& adapters, char* buffer, uint32_t* length) {
  constexpr uint32_t kMinimum = 16;
  if (!buffer || !length || *length < kMinimum) return false;
  std::vector<LocalAdapter> list;
  if (!adapters || !adapters(&list)) return false;
  std::vector<std::string> addresses;
  for (const LocalAdapter& adapter : list) addresses.push_back(adapter.ip);
  const std::string ip = PickLocalIpText(addresses);
  // The NUL needs room too: a text of 16 characters does not fit a buffer of 16. On failure
  // neither the buffer nor the length is changed.
  if (ip.size() + 1 > *length) return false;
  std::memcpy(buffer, ip.c_str(), ip.size() + 1);
  *length = static_cast<uint32_t>(ip.size());
  return true;
}

}  // namespace Veldra
