// The service protocol's datagram: CUDPPacket holds one whole datagram (header at 0, payload at 44) in a
// fixed 20,480-byte area, builds a request with its enciphered digest and parses a reply. g_nPacketSeq
// numbers every request of the process.
// Threads: a packet belongs to one client object and is used by one query at a time; the sequence counter
// is the only state shared between packets, and its increment is atomic.
// Caps: payloads of at most 20,435 bytes (datagrams of at most 20,479).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "sdk/udp/udp_packet_head.h"

// The process-wide sequence counter: 10,000 at start, so the first packet carries 10,001.
extern std::atomic<uint32_t> g_nPacketSeq;

constexpr size_t kUdpPacketArea = 20480;
constexpr uint32_t kUdpMaxPayload = kUdpPacketArea - kUdpHeadSize - 1;  // 20,435
// The digest key: the key text's bytes up to its terminator, at most this many, zero-padded; the cipher
// uses the first 24.
constexpr size_t kUdpKeyArea = 32;

// The digest field of a payload: its MD5 digest enciphered with triple DES (EDE, CBC, standard padding)
// under the first 24 bytes of `keyText` and the built-in initialisation vector, through OpenSSL. The
// outcome is not tested: where the cipher failed, the field keeps what it had produced (zero bytes where
// nothing was).
void MakeUdpDigest(const uint8_t* payload, uint32_t length, const char* keyText, uint8_t digest[kUdpDigestSize]);

class CUDPPacket {
 public:
  CUDPPacket();  // clear

  // Clears the area and the total length. 0.
  int32_t Reset();
  // Sets the constants (1 at 12, 0 at 14, 1 at 18) and the next sequence number in `head` and writes it to
  // the start of the area. 0.
  int32_t SetHeader(UDP_PACKET_HEAD head);
  // Copies the header at the start of the area into `head`. 0.
  int32_t GetHeader(UDP_PACKET_HEAD* head) const;
  // Builds a request: 1, and nothing changed, for a payload of 20,436 bytes or more (or a null payload with
  // a length); otherwise the area holds header and payload, the header's length is payload + 40, the digest
  // is that of the payload under `keyText` (null counts as empty) and the sequence the next one. 0.
  int32_t Build(UDP_PACKET_HEAD head, uint32_t payloadLength, const char* payload, const char* keyText);
  // Takes a received datagram as the held one: 1, and nothing changed, when it exceeds the area.
  int32_t Load(const uint8_t* bytes, uint32_t length);
  // Parses the held datagram as a reply: its header into `head`, its payload (total length - 44) into `out`
  // with a terminator after it, and the payload length into `length`. 1 when the datagram is shorter than
  // the header, when its length field + 4 reaches 20,480 (computed without wrapping), or when payload and
  // terminator do not fit `capacity`. A null `out` succeeds without copying.
  int32_t Parse(UDP_PACKET_HEAD* head, uint32_t* length, char* out, size_t capacity) const;

  const uint8_t* Data() const { return m_Data; }
  uint32_t TotalLength() const { return m_dwTotalLength; }

 private:
  uint8_t m_Data[kUdpPacketArea];
  uint32_t m_dwTotalLength;
};
