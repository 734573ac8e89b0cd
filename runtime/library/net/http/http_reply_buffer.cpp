// The bounded reply buffer.
#include "runtime/library/net/http/http_reply_buffer.h"

#include <cstring>

namespace runtime_library {
namespace ns_net {
namespace ns_http {

size_t HttpReplyBuffer::Append(const char* bytes, size_t count) {
  if (bytes == nullptr) return 0;
  const size_t room = kMaxBody - size_;
  const size_t taken = count < room ? count : room;
  std::memcpy(bytes_.data() + size_, bytes, taken);
  size_ += taken;
  return taken;
}

}  // namespace ns_http
}  // namespace ns_net
}  // namespace runtime_library
