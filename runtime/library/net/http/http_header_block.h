// The raw response-header block of an HTTP reply (NUL-terminated lines, the status line first) turned into
// the client's name-to-value map.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace runtime_library {
namespace ns_net {
namespace ns_http {

// Name to value, names compared byte for byte (no case folding).
typedef std::map<std::string, std::string> HeaderMap;

// Reads block[0, length) and stores each NUL-terminated line that has a blank after its first byte: the
// name is the bytes before the blank less the last one (normally the colon), the value everything after
// the blank. A later line replaces an earlier value of the same name; the status line "HTTP/1.1 200 OK" is
// stored like any other, as "HTTP/1." = "200 OK". Lines without a blank or starting with one, and bytes
// after the last NUL, are passed over. Never reads outside the block; a null block stores nothing.
void StoreRawHeaderLines(const char* block, size_t length, HeaderMap* headers);

}  // namespace ns_http
}  // namespace ns_net
}  // namespace runtime_library
