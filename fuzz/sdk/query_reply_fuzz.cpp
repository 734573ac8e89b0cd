// Any reply datagram to any request, through the query's finishing step into an output area of exactly
// the stated capacity, then through the configuration reader as the extended initialisation would read
// it: nothing is written past the capacity, a text is always terminated, and only a success reply succeeds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sdk/query/query_reply.h"
#include "sdk/query/service_config_reply.h"

namespace {

const uint16_t kRequests[] = {0x1000, 0x1100, 0x1300, 0x1400, 0x1500, 0x1600, 0x1700,
                              0x1900, 0x1A00, 0x1B00, 0x1C00, 0x1D00, 0xF000};

}  // namespace

// The first byte chooses the request, the next two the capacity; the rest is the datagram.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint16_t request = kRequests[data[0] % (sizeof(kRequests) / sizeof(kRequests[0]))];
  const uint32_t capacity = static_cast<uint32_t>(data[1] | data[2] << 8) % 21000;
  data += 3;
  size -= 3;
  static CUDPPacket* packet = new CUDPPacket;
  if (packet->Load(data, static_cast<uint32_t>(size)) != 0) return 0;

  std::unique_ptr<char[]> out(new char[capacity + 1]);
  std::memset(out.get(), '#', capacity + 1);
  uint32_t status = 0xDEADBEEFu;
  uint32_t length = capacity;
  const bool ok = service_query::FinishReply(request, *packet, &status, out.get(), &length);
  if (out[capacity] != '#') std::abort();  // the byte past the stated capacity is never touched
  if (capacity == 0 && length != 0) std::abort();
  if (capacity != 0 && (length >= capacity || out[length] != '\0')) std::abort();
  if (status == 0xDEADBEEFu) std::abort();
  const uint16_t success = request == 0xF000 ? 0xF010 : static_cast<uint16_t>(request + 0x10);
  if (ok && (status != success || size < 44 || length != size - 44)) std::abort();

  service_query::ServiceConfigTexts texts;
  if (service_query::ParseServiceConfigReply(ok, status, out.get(), length, &texts)) {
    const size_t total = texts.gd.size() + texts.help.size() + texts.question.size() + texts.forum.size() +
                         texts.chat.size() + texts.message.size() + 5;
    if (request != 0xF000 || length <= 32 || total > length) std::abort();
  }
  return 0;
}
