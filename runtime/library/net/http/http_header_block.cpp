// The raw header block's lines into the header map.
#include "runtime/library/net/http/http_header_block.h"

#include <cstring>

namespace runtime_library {
namespace ns_net {
namespace ns_http {

// Cuts the block at its NULs in one pass; `line_start` moves on before the skip checks, so a
// passed-over line is not joined to the next.
void StoreRawHeaderLines(const char* block, size_t length, HeaderMap* headers) {
  if (block == nullptr || headers == nullptr) return;
  size_t line_start = 0;
  for (size_t at = 0; at < length; ++at) {
    if (block[at] != '\0') continue;
    const char* line = block + line_start;
    const size_t line_length = at - line_start;
    line_start = at + 1;
    const void* blank = std::memchr(line, ' ', line_length);
    if (blank == nullptr) continue;
    const size_t p = static_cast<size_t>(static_cast<const char*>(blank) - line);
    // With p at 0, `p - 1` would wrap to a huge size_t; p of 1 gives an empty name.
    if (p == 0) continue;
    (*headers)[std::string(line, p - 1)] = std::string(line + p + 1, line_length - p - 1);
  }
}

}  // namespace ns_http
}  // namespace ns_net
}  // namespace runtime_library
