// The reply body as the HTTP client keeps it: one preallocated 65,536-byte buffer that holds at most
// 65,535 bytes and a terminator.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace runtime_library {
namespace ns_net {
namespace ns_http {

class HttpReplyBuffer {
 public:
  static constexpr size_t kCapacity = 65536;
  static constexpr size_t kMaxBody = kCapacity - 1;

  HttpReplyBuffer() : bytes_(kCapacity, '\0') {}

  // Appends at most what still fits of bytes[0, count) and returns how many bytes it took; a chunk that
  // would pass the limit is cut there, so the buffer never holds more than kMaxBody bytes.
  size_t Append(const char* bytes, size_t count);
  bool Full() const { return size_ == kMaxBody; }
  size_t size() const { return size_; }

  // The body as NUL-terminated text: a body with a NUL byte ends at its first NUL.
  std::string Text() const { return std::string(bytes_.data()); }

 private:
  std::vector<char> bytes_;  // zeroed, so the byte after the last one stored is always a terminator
  size_t size_ = 0;
};

}  // namespace ns_http
}  // namespace ns_net
}  // namespace runtime_library
