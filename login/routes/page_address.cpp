// Address parts and parameters, read byte by byte from text the browser hands over.
#include "login/routes/page_address.h"

namespace Veldra {
namespace {

// Splits addresses into views and offsets and compares them without changing the caller's text.
// SplitAddress is the base: FindQueryParameter, OnPage and OnDomain call it first and answer npos
// or false when its `ok` is false. Comparisons that ignore case fold ASCII capitals only.
// FindQueryParameter does no folding itself, so it expects a copy made by LowerAscii, whose equal
// length lets the offset serve for the original.
char LowerByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLeadByte(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerByte(a[i]) != LowerByte(b[i])) return false;
  }
  return true;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  // The size test comes first, since the subtraction would wrap around for a text shorter than the
  // tail.
  return text.size() >= tail.size() && EqualsIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

// The authority without the default port of `scheme`.
std::string_view WithoutDefaultPort(std::string_view scheme, std::string_view authority) {
  // The colon is part of the tail, so "h:80" becomes "h" while "h:8080" stays whole.
  if (EqualsIgnoringCase(scheme, "http") && EndsWithIgnoringCase(authority, ":80")) {
    return authority.substr(0, authority.size() - 3);
  }
  if (EqualsIgnoringCase(scheme, "https") && EndsWithIgnoringCase(authority, ":443")) {
    return authority.substr(0, authority.size() - 4);
  }
  return authority;
}

std::string_view PathOrRoot(std::string_view path) { return path.empty() ? std::string_view("/") : path; }

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (size_t i = 0; i < lower.size(); ++i) {
    // A lead byte that ends the text has no trail byte to skip; it falls through to LowerByte,
    // which leaves it alone.
    if (IsLeadByte(lower[i]) && i + 1 < lower.size()) {
      ++i;  // the trail byte stays as it is
      continue;
    }
    lower[i] = LowerByte(lower[i]);
  }
  return lower;
}

AddressParts SplitAddress(std::string_view address) {
  AddressParts parts;
  const size_t separator = address.find("://");
  if (separator == std::string_view::npos || separator == 0) return parts;
  const std::string_view scheme = address.substr(0, separator);
  if (scheme.find_first_of("/?#") != std::string_view::npos) return parts;
  parts.scheme = scheme;
  const size_t authority_begin = separator + 3;
  size_t authority_end = address.find_first_of("/?#", authority_begin);
  if (authority_end == std::string_view::npos) authority_end = address.size();
  parts.authority = address.substr(authority_begin, authority_end - authority_begin);
  size_t path_end = address.find_first_of("?#", authority_end);
  if (path_end == std::string_view::npos) path_end = address.size();
  parts.path = address.substr(authority_end, path_end - authority_end);
  parts.query_begin = address.size();
  parts.query_end = address.size();
  // When "#" comes first, a later "?" belongs to the fragment, and both query offsets stay at the
  // address's size.
  if (path_end < address.size() && address[path_end] == '?') {
    parts.query_begin = path_end + 1;
    const size_t fragment = address.find('#', parts.query_begin);
    if (fragment != std::string_view::npos) parts.query_end = fragment;
  }
  parts.ok = true;
  return parts;
}

size_t FindQueryParameter(std::string_view lower_address, std::string_view name) {
  const AddressParts parts = SplitAddress(lower_address);
  if (name.empty() || !parts.ok) return std::string_view::npos;
  const size_t begin = parts.query_begin;
  const size_t end = parts.query_end;
  for (size_t at = begin; at < end; ++at) {
    // The test for `begin` comes first, so the byte before the query is not taken for a separator.
    const bool boundary = at == begin || lower_address[at - 1] == '&';
    if (!boundary) continue;
    // The strict comparison leaves room for the "=": "code=" at the end has 5 bytes against a name
    // of 4, so an empty value is still found.
    if (end - at > name.size() && lower_address.compare(at, name.size(), name) == 0 &&
        lower_address[at + name.size()] == '=') {
      return at;
    }
  }
  return std::string_view::npos;
}

bool OnPage(std::string_view address, std::string_view page) {
  const AddressParts got = SplitAddress(address);
  const AddressParts want = SplitAddress(page);
  if (!got.ok || !want.ok) return false;
  return EqualsIgnoringCase(got.scheme, want.scheme) &&
         EqualsIgnoringCase(WithoutDefaultPort(got.scheme, got.authority),
                            WithoutDefaultPort(want.scheme, want.authority)) &&
         PathOrRoot(got.path) == PathOrRoot(want.path);
}

bool OnDomain(std::string_view address, std::string_view domain) {
  const AddressParts parts = SplitAddress(address);
  if (!parts.ok || domain.empty()) return false;
  if (!EqualsIgnoringCase(parts.scheme, "http") && !EqualsIgnoringCase(parts.scheme, "https")) return false;
  if (parts.authority.find('@') != std::string_view::npos) return false;
  std::string_view host = parts.authority;
  const size_t port = host.rfind(':');
  if (port != std::string_view::npos) host = host.substr(0, port);
  // The domain itself is accepted here; the test below needs a longer host.
  if (EqualsIgnoringCase(host, domain)) return true;
  // The dot must stand right before the tail. For "api.sina.example" and "sina.example" the sizes
  // are 16 and 12, so index 3 is checked. The size test keeps that index from wrapping.
  return host.size() > domain.size() && host[host.size() - domain.size() - 1] == '.' &&
         EndsWithIgnoringCase(host, domain);
}

}  // namespace Veldra
