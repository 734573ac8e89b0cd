// Tracking cookie texts and the reading of reply cookies.
#include "login/tracking/track_cookies.h"

#include <cstdio>

namespace Veldra {
namespace {

// Builds the cookie texts stored before the tracking request and edits the ones that come back
// with the reply. On the way out, a caller passes host text through EscapeCookieValue before
// FormatTrackCookie, which joins its arguments without checking them. On the way back,
// WalkReplyCookies pulls headers through a callback, lets StripCookieDomain edit each one when
// asked, and hands the rest to a second callback. No state is kept between calls, and letters are
// compared by ASCII range, so the locale plays no part.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether an attribute (leading blanks already skipped) is named "domain".
bool IsDomainAttribute(std::string_view attribute) {
  static constexpr std::string_view kDomain = "domain";
  if (attribute.size() < kDomain.size()) return false;
  for (size_t i = 0; i < kDomain.size(); ++i) {
    if (LowerAscii(attribute[i]) != kDomain[i]) return false;
  }
  size_t rest = kDomain.size();
  while (rest < attribute.size() && IsBlank(attribute[rest])) ++rest;
  // The name has to end here: "domain =.x" passes after its blank, while "domainx=1" stops at the
  // "x" and is left alone.
  return rest == attribute.size() || attribute[rest] == '=';
}

}  // namespace

std::string FormatTrackCookie(std::string_view name, std::string_view value) {
  std::string out;
  // The fixed text takes 46 characters, so 48 spares the appends a second allocation.
  out.reserve(name.size() + value.size() + 48);
  out.append(name).append("=").append(value).append(";path=/;expires=Wed, 30-Mar-2050 09:00:00 GMT");
  return out;
}

std::string EscapeCookieValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == ';' || c == ',' || c == '\r' || c == '\n') {
      const auto byte = static_cast<unsigned char>(c);
      out.push_back('%');
      // ";" is 0x3B: the high half 3 and the low half 11 pick "3" and "B", giving "%3B".
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool FormatMacText(const uint8_t address[6], char* buffer, uint32_t* length) {
  // Six pairs of digits and five dashes: 6 * 2 + 5 = 17, the terminator not counted.
  constexpr uint32_t kTextLength = 17;
  if (!address || !buffer || !length || *length < kTextLength + 1) return false;
  std::snprintf(buffer, kTextLength + 1, "%02X-%02X-%02X-%02X-%02X-%02X", address[0], address[1], address[2],
                address[3], address[4], address[5]);
  *length = kTextLength;
  return true;
}

std::string PickLocalIpText(const std::vector<std::string>& adapter_addresses) {
  for (const std::string& text : adapter_addresses) {
    if (!text.empty() && text != "0.0.0.0") return text;
  }
  // The list is tested first because back() on an empty vector is undefined.
  return adapter_addresses.empty() ? std::string() : adapter_addresses.back();
}

bool IsIpHostUrl(std::string_view address) {
  size_t pos = 0;
  while (pos < address.size() && std::string_view("HTTPhttp").find(address[pos]) != std::string_view::npos) ++pos;
  if (pos == 0 || address.substr(pos, 3) != "://") return false;
  pos += 3;
  const size_t end = address.find_first_of(":/", pos);
  const std::string_view host = address.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  if (host.empty()) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

void StripCookieDomain(std::string* cookie) {
  if (!cookie) return;
  std::string& text = *cookie;
  size_t separator = text.find(';');  // the ";" that ends the current piece; the first piece is name=value
  while (separator != std::string::npos) {
    size_t name = separator + 1;
    while (name < text.size() && IsBlank(text[name])) ++name;
    const size_t next = text.find(';', name);
    // The view points into the text that the branches below erase from, so it is built anew in
    // each round.
    const std::string_view attribute(text.data() + name, (next == std::string::npos ? text.size() : next) - name);
    if (!IsDomainAttribute(attribute)) {
      separator = next;
    } else if (next != std::string::npos) {
      // In "a=b; domain=.x.com; path=/" the name starts at 5 and the next ";" is at 18, so 14
      // characters go and both blanks stay: "a=b;  path=/". Leaving `separator` where it is lets a
      // second domain attribute right behind be caught too.
      text.erase(name, next + 1 - name);  // the piece now at `name` is looked at from the same ";"
    } else {
      text.erase(separator);
      separator = std::string::npos;
    }
  }
}

void WalkReplyCookies(const SetCookieReader& read, bool strip_domain,
                      const std::function<void(const std::string& cookie)>& store) {
  if (!read) return;
  uint32_t index = 0;
  std::string cookie;
  for (;;) {
    const uint32_t before = index;
    cookie.clear();
    // An unmoved index would return the same header forever, so the walk stops and drops the text
    // just read.
    if (!read(&index, &cookie) || index == before) return;
    if (strip_domain) StripCookieDomain(&cookie);
    if (!cookie.empty() && store) store(cookie);
  }
}

}  // namespace Veldra
