// The service's configuration texts (its gd text and page bases) and a host's rl, through the page address
// and the escaping: an address never passes 1,023 characters, the escaped texts unescape to what went in,
// and UrlEscape writes nothing past the area it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sdk/client/page_address.h"
#include "sdk/client/url_escape.h"

namespace {

// Every white-space byte went in as a "+": compare with blanks.
std::string Blanked(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == ' ' || (c >= '\t' && c <= '\r')) c = ' ';
  }
  return out;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes the escaping; false on anything the escaping never writes.
bool Unescape(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out->push_back(' ');
    } else if (c == '%') {
      if (i + 2 >= text.size()) return false;
      const int high = Hex(text[i + 1]), low = Hex(text[i + 2]);
      if (high < 0 || low < 0) return false;
      out->push_back(static_cast<char>(high << 4 | low));
      i += 2;
    } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      out->push_back(c);
    } else {
      return false;
    }
  }
  return true;
}

// The text between `name` and the next "&" of the address.
std::string Field(const std::string& address, const std::string& name) {
  const size_t at = address.find(name);
  if (at == std::string::npos) std::abort();
  const size_t end = address.find('&', at + name.size());
  return address.substr(at + name.size(), end - at - name.size());
}

}  // namespace

// The input: NUL-separated texts, the gd text, the help page's base and an rl; the first byte is the page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int page = data[0] % 6;
  std::vector<std::string> texts(3);
  size_t field = 0;
  for (size_t i = 1; i < size && field < texts.size(); ++i) {
    if (data[i] == 0) {
      ++field;
    } else {
      texts[field].push_back(static_cast<char>(data[i]));
    }
  }
  page_address::ServicePages pages;
  pages.gd = texts[0];
  pages.help = pages.question = pages.forum = pages.chat = texts[1];
  const std::string& rl = texts[2];

  std::string address;
  const page_address::AddressResult result =
      page_address::BuildPageAddress(pages, page, 1, "0a", 2, 3, 4, rl.c_str(), &address);
  if (page < 1 || page > 4) {
    if (result != page_address::AddressResult::kNoPage || !address.empty()) std::abort();
  } else if (result == page_address::AddressResult::kBuilt) {
    if (address.size() > page_address::kAddressLimit) std::abort();
    if (address.compare(0, texts[1].size(), texts[1]) != 0) std::abort();
    // The texts after the base: the query's own fields with the escaped gd and rl.
    const std::string query = address.substr(texts[1].size());
    std::string gd, unescaped_rl;
    if (!Unescape(Field(query, "&gd="), &gd) || gd != Blanked(texts[0])) std::abort();
    const std::string escaped_rl = Field(query, "&rl=");
    if (escaped_rl.size() > page_address::kEscapedRlLimit) std::abort();
    if (!Unescape(escaped_rl, &unescaped_rl) || unescaped_rl != Blanked(rl)) std::abort();
  } else if (!address.empty()) {
    std::abort();
  }

  // UrlEscape into an area of a size the input chooses, with a guard byte after it.
  const size_t capacity = size % 64;
  std::unique_ptr<char[]> area(new char[capacity + 1]);
  std::memset(area.get(), '#', capacity + 1);
  const uint32_t length = page_address::UrlEscape(rl.c_str(), area.get(), capacity);
  if (area[capacity] != '#') std::abort();
  if (capacity > 0 && (length >= capacity || area[length] != '\0')) std::abort();
  if (capacity == 0 && length != 0) std::abort();
  return 0;
}
