// Any received datagram through Load and Parse into an output area of exactly the stated capacity (the
// first two bytes choose it): a parse either fails and copies nothing, or copies the payload whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sdk/udp/udp_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t capacity = static_cast<size_t>(data[0] | data[1] << 8) % 21000;
  data += 2;
  size -= 2;
  static CUDPPacket* packet = new CUDPPacket;
  if (packet->Load(data, static_cast<uint32_t>(size)) != 0) {
    if (size <= kUdpPacketArea) std::abort();
    return 0;
  }
  std::unique_ptr<char[]> out(new char[capacity + 1]);
  std::memset(out.get(), '#', capacity + 1);
  UDP_PACKET_HEAD head;
  uint32_t length = 0xDEADBEEFu;
  const int32_t result = packet->Parse(&head, &length, capacity != 0 ? out.get() : nullptr, capacity);
  if (size < kUdpHeadSize && result == 0) std::abort();
  if (result == 0 && capacity != 0) {
    if (length != size - kUdpHeadSize || length + 1 > capacity) std::abort();
    if (std::memcmp(out.get(), data + kUdpHeadSize, length) != 0 || out[length] != '\0') std::abort();
  }
  if (result != 0 && (length != 0xDEADBEEFu || out[0] != '#')) std::abort();
  if (out[capacity] != '#') std::abort();  // the byte past the stated capacity is never touched
  uint8_t bytes[kUdpHeadSize];
  if (size >= kUdpHeadSize) {
    StoreUdpPacketHead(LoadUdpPacketHead(data), bytes);
    if (std::memcmp(bytes, data, kUdpHeadSize) != 0) std::abort();
  }
  return 0;
}
