// Input: byte 0 how many of the following bytes form the header block (scaled to the input), the block,
// then NUL-separated names to look up. The block goes in as the platform would hand it over (any bytes,
// any length), read only within its length; every lookup must give what a plain reading of the block's
// NUL-terminated lines gives, and a lookup of an absent name must enter it empty and change nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/library/net/http/http_fake.h"
#include "runtime/library/net/http/http_header_block.h"

namespace {

using runtime_library::ns_net::ns_http::CHttpFake;
using runtime_library::ns_net::ns_http::HeaderMap;

void Check(bool condition) {
  if (!condition) std::abort();
}

struct NoImpl {};
class Http : public CHttpFake<NoImpl> {
 public:
  Http() : CHttpFake<NoImpl>(0) {}
  using CHttpFake<NoImpl>::StoreResponseHeaders;
};

// The lines as the text says: split at each NUL, the piece after the last NUL dropped; in a line the first
// blank at a position p > 0 splits it into the first p - 1 bytes and everything after the blank.
HeaderMap ReadLines(const std::string& block) {
  HeaderMap headers;
  size_t start = 0;
  for (size_t end = block.find('\0'); end != std::string::npos; end = block.find('\0', start)) {
    const std::string line = block.substr(start, end - start);
    start = end + 1;
    const size_t p = line.find(' ');
    if (p == std::string::npos || p == 0) continue;
    headers[line.substr(0, p - 1)] = line.substr(p + 1);
  }
  return headers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t rest = size - 1;
  const size_t block_size = rest * data[0] / 255;
  // A heap copy of exactly the block, so any read past its length is caught.
  std::vector<char> block(data + 1, data + 1 + block_size);
  const std::string names(reinterpret_cast<const char*>(data + 1 + block_size), rest - block_size);

  Http http;
  http.StoreResponseHeaders(block.data(), block.size());
  const HeaderMap want = ReadLines(std::string(block.begin(), block.end()));
  Check(http.ResponseHeaders() == want);

  HeaderMap entered = want;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find('\0', start);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(start, end - start);
    start = end + 1;
    const auto found = entered.find(name);
    const std::string expected = found == entered.end() ? std::string() : found->second;
    if (found == entered.end()) entered[name] = std::string();
    Check(http.GetResponseHeader(name.c_str()) == expected);
    Check(http.ResponseHeaders() == entered);
  }

  // A second block adds to the first: its lines win.
  Http twice;
  twice.StoreResponseHeaders(block.data(), block.size());
  twice.StoreResponseHeaders(block.data(), block.size() / 2);
  HeaderMap merged = ReadLines(std::string(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(block.size() / 2)));
  for (const auto& entry : want) merged.insert(entry);
  Check(twice.ResponseHeaders() == merged);
  return 0;
}
