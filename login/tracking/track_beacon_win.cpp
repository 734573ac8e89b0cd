// The tracking request through WinInet.
#include "login/tracking/track_beacon_win.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "common/windows_lean.h"
#include <wininet.h>

#include "login/net/internet_handle_win.h"
#include "login/tracking/track_cookies.h"
#include "login/veldra_config.h"

namespace Veldra {
namespace {

constexpr DWORD kHeaderBufferSize = 20000;

// The store is a file shared by every process on the machine: while another one reads it, a write can fail with
// a sharing violation. Such a write is tried again for a little while; any other failure is final.
bool StoreCookie(const std::string& address, const std::string& cookie) {
  constexpr int kRetries = 50;
  constexpr DWORD kRetryPauseMs = 10;
  for (int attempt = 0;; ++attempt) {
    if (InternetSetCookieA(address.c_str(), nullptr, cookie.c_str())) return true;
    if (GetLastError() != ERROR_SHARING_VIOLATION || attempt == kRetries) return false;
    Sleep(kRetryPauseMs);
  }
}

bool StatusBelow400(HINTERNET request) {
  std::vector<char> buffer(kHeaderBufferSize, '\0');
  DWORD length = kHeaderBufferSize - 1;
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, buffer.data(), &length, nullptr)) return false;
  return std::atoi(buffer.data()) < 400;
}

void StoreReplyCookies(HINTERNET request, const std::string& address) {
  std::vector<char> buffer(kHeaderBufferSize, '\0');
  const SetCookieReader read = [&](uint32_t* index, std::string* cookie) {
    DWORD length = kHeaderBufferSize - 1;
    DWORD position = *index;
    if (!HttpQueryInfoA(request, HTTP_QUERY_SET_COOKIE, buffer.data(), &length, &position)) return false;
    cookie->assign(buffer.data(), length < kHeaderBufferSize ? length : kHeaderBufferSize - 1);
    *index = position;
    return true;
  };
  WalkReplyCookies(read, IsIpHostUrl(address), [&](const std::string& cookie) { StoreCookie(address, cookie); });
}

}  // namespace

bool SendTrackBeacon(const std::string& account, const std::string& game_id, const std::string& address,
                     const AdapterSource& adapters) {
  char time_text[16];
  std::snprintf(time_text, sizeof time_text, "%d", static_cast<int>(std::time(nullptr)));
  char mac[100];
  uint32_t mac_length = sizeof mac;
  if (!GetLocalMac(adapters, mac, &mac_length)) return false;
  char ip[16];
  uint32_t ip_length = sizeof ip;
  if (!GetLocalIp(adapters, ip, &ip_length)) return false;

  const std::string cookies[] = {
      FormatTrackCookie("kvra_ip", ip),
      FormatTrackCookie("kvra_mac", mac),
      FormatTrackCookie("kvra_qm", EscapeCookieValue(account)),
      FormatTrackCookie("kvra_gameid", EscapeCookieValue(game_id)),
      FormatTrackCookie("kvra_logtime", time_text),
  };
  for (const std::string& cookie : cookies) {
    if (!StoreCookie(address, cookie)) return false;
  }

  const InternetHandle session(
      InternetOpenA(config::kTrackingUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session.get()) return false;
  // Straight from the endpoint every time: a cached image would carry no cookies to it.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
  const InternetHandle request(InternetOpenUrlA(session.get(), address.c_str(), nullptr, 0, flags, 0));
  if (!request.get()) return false;
  if (StatusBelow400(request.get())) StoreReplyCookies(request.get(), address);
  return true;
}

}  // namespace Veldra
