// UDP_PACKET_HEAD: the 44-byte header of every customer-service datagram, packed, integers little-endian.
// The struct is the value callers fill in; bytes on the wire are only ever read and written through
// StoreUdpPacketHead and LoadUdpPacketHead, never by casting a buffer.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kUdpDigestSize = 24;

#pragma pack(push, 1)
struct UDP_PACKET_HEAD {
  uint32_t dwLength;     // payload length + 40: the bytes after this field
  uint16_t wCommand;     // request code, or reply code
  uint32_t dwSequence;   // the process-wide counter after its increment
  uint16_t wCallerWord1;
  uint16_t wConstOne;    // always 1
  uint16_t wConstZero;   // always 0
  uint16_t wCallerWord2;
  uint16_t wConstOneB;   // always 1
  uint8_t byDigest[kUdpDigestSize];  // the enciphered MD5 digest of the payload
};
#pragma pack(pop)

constexpr size_t kUdpHeadSize = 44;
static_assert(sizeof(UDP_PACKET_HEAD) == kUdpHeadSize, "the header is 44 bytes");
static_assert(offsetof(UDP_PACKET_HEAD, dwLength) == 0, "length at 0");
static_assert(offsetof(UDP_PACKET_HEAD, wCommand) == 4, "command at 4");
static_assert(offsetof(UDP_PACKET_HEAD, dwSequence) == 6, "sequence at 6");
static_assert(offsetof(UDP_PACKET_HEAD, wCallerWord1) == 10, "first caller word at 10");
static_assert(offsetof(UDP_PACKET_HEAD, wConstOne) == 12, "constant 1 at 12");
static_assert(offsetof(UDP_PACKET_HEAD, wConstZero) == 14, "constant 0 at 14");
static_assert(offsetof(UDP_PACKET_HEAD, wCallerWord2) == 16, "second caller word at 16");
static_assert(offsetof(UDP_PACKET_HEAD, wConstOneB) == 18, "constant 1 at 18");
static_assert(offsetof(UDP_PACKET_HEAD, byDigest) == 20, "digest at 20");

// Where the sequence number lies in a datagram, and how many bytes a datagram needs to carry one.
constexpr size_t kUdpSequenceOffset = 6;
constexpr size_t kUdpSequenceEnd = kUdpSequenceOffset + 4;

void StoreUdpPacketHead(const UDP_PACKET_HEAD& head, uint8_t out[kUdpHeadSize]);
UDP_PACKET_HEAD LoadUdpPacketHead(const uint8_t in[kUdpHeadSize]);
