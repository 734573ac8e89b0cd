// The reading of a tracking reply: the host check of the address and the walk over the Set-Cookie headers with
// their domain removal. Input: the address, a zero byte, then the headers separated by zero bytes.
// Checked: removal keeps each cookie's first piece, never grows it, leaves no domain attribute (a second pass
// changes nothing), and the walk stores exactly the headers that are not empty after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/login/fuzz_fields.h"
#include "login/tracking/track_cookies.h"

using login_fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = login_fuzz::SplitFields(data, size);
  const bool ip_host = Veldra::IsIpHostUrl(parts[0]);
  const std::vector<std::string> headers(parts.begin() + 1, parts.end());

  size_t expected = 0;
  for (const std::string& header : headers) {
    std::string stripped = header;
    Veldra::StripCookieDomain(&stripped);
    if (!(ip_host ? stripped : header).empty()) ++expected;
    Check(stripped.size() <= header.size());
    Check(stripped.substr(0, stripped.find(';')) == header.substr(0, header.find(';')));
    std::string again = stripped;
    Veldra::StripCookieDomain(&again);
    Check(again == stripped);
  }

  size_t stored = 0;
  const Veldra::SetCookieReader read = [&](uint32_t* index, std::string* cookie) {
    if (*index >= headers.size()) return false;
    *cookie = headers[*index];
    ++*index;
    return true;
  };
  Veldra::WalkReplyCookies(read, ip_host, [&](const std::string& cookie) {
    Check(!cookie.empty());
    ++stored;
  });
  Check(stored == expected);
  return 0;
}
