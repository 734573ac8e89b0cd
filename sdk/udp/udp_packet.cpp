// Building and parsing the service protocol's datagrams.
#include "sdk/udp/udp_packet.h"

#include <openssl/evp.h>

#include <cstring>

#include "sdk/sdk_settings.h"
#include "sdk/udp/md5.h"

// Turns header values and a payload into one contiguous datagram and back. Build places the
// payload first, computes the digest over it, and hands the header to SetHeader, which numbers it
// and writes it in front. In the other direction, Load takes received bytes as they are and Parse
// checks the sizes before copying the payload out. Header integers pass through the little-endian
// helpers, so the layout does not depend on the host's byte order.
std::atomic<uint32_t> g_nPacketSeq{10000};

namespace {

void StoreU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
void StoreU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted by
// 24 as an int would reach the sign bit.
uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

void StoreUdpPacketHead(const UDP_PACKET_HEAD& head, uint8_t out[kUdpHeadSize]) {
  StoreU32(out + 0, head.dwLength);
  StoreU16(out + 4, head.wCommand);
  StoreU32(out + 6, head.dwSequence);
  StoreU16(out + 10, head.wCallerWord1);
  StoreU16(out + 12, head.wConstOne);
  StoreU16(out + 14, head.wConstZero);
  StoreU16(out + 16, head.wCallerWord2);
  StoreU16(out + 18, head.wConstOneB);
  std::memcpy(out + 20, head.byDigest, kUdpDigestSize);
}

UDP_PACKET_HEAD LoadUdpPacketHead(const uint8_t in[kUdpHeadSize]) {
  UDP_PACKET_HEAD head;
  head.dwLength = LoadU32(in + 0);
  head.wCommand = LoadU16(in + 4);
  head.dwSequence = LoadU32(in + 6);
  head.wCallerWord1 = LoadU16(in + 10);
  head.wConstOne = LoadU16(in + 12);
  head.wConstZero = LoadU16(in + 14);
  head.wCallerWord2 = LoadU16(in + 16);
  head.wConstOneB = LoadU16(in + 18);
  std::memcpy(head.byDigest, in + 20, kUdpDigestSize);
  return head;
}

void MakeUdpDigest(const uint8_t* payload, uint32_t length, const char* keyText, uint8_t digest[kUdpDigestSize]) {
  uint8_t md5[kMd5DigestSize];
  Md5Digest(payload, md5, length);
  uint8_t key[kUdpKeyArea] = {};
  if (keyText != nullptr) {
    for (size_t i = 0; i < kUdpKeyArea && keyText[i] != '\0'; ++i) key[i] = static_cast<uint8_t>(keyText[i]);
  }
  uint8_t iv[sdk_settings::kDigestIvSize];
  sdk_settings::MakeDigestIv(iv);
  std::memset(digest, 0, kUdpDigestSize);
  // The outcomes are not examined: a failed step leaves the bytes it did not produce at zero.
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  if (context != nullptr) {
    int written = 0;
    int finished = 0;
    // The 16 MD5 bytes are two whole DES blocks, so standard padding adds a third: 16 + 8 = 24,
    // exactly the digest field. The check on `written` keeps 8 bytes free for that last block.
    if (EVP_EncryptInit_ex(context, EVP_des_ede3_cbc(), nullptr, key, iv) == 1 &&
        EVP_EncryptUpdate(context, digest, &written, md5, static_cast<int>(sizeof(md5))) == 1 && written >= 0 &&
        static_cast<size_t>(written) <= kUdpDigestSize - 8) {
      EVP_EncryptFinal_ex(context, digest + written, &finished);
    }
    EVP_CIPHER_CTX_free(context);
  }
  OPENSSL_cleanse(key, sizeof(key));
  OPENSSL_cleanse(md5, sizeof(md5));
}

CUDPPacket::CUDPPacket() : m_Data(), m_dwTotalLength(0) {}

int32_t CUDPPacket::Reset() {
  std::memset(m_Data, 0, sizeof(m_Data));
  m_dwTotalLength = 0;
  return 0;
}

int32_t CUDPPacket::SetHeader(UDP_PACKET_HEAD head) {
  head.wConstOne = 1;
  head.wConstZero = 0;
  head.wConstOneB = 1;
  // fetch_add returns the value before the increment, so adding 1 gives this packet its own number
  // even when threads build at once.
  head.dwSequence = g_nPacketSeq.fetch_add(1) + 1;
  StoreUdpPacketHead(head, m_Data);
  return 0;
}

int32_t CUDPPacket::GetHeader(UDP_PACKET_HEAD* head) const {
  *head = LoadUdpPacketHead(m_Data);
  return 0;
}

int32_t CUDPPacket::Build(UDP_PACKET_HEAD head, uint32_t payloadLength, const char* payload, const char* keyText) {
  // The refusal comes before the first write and before a number is drawn, so it uses up no
  // sequence number.
  if (payloadLength > kUdpMaxPayload || (payload == nullptr && payloadLength != 0)) return 1;
  std::memset(m_Data, 0, sizeof(m_Data));
  if (payloadLength != 0) std::memcpy(m_Data + kUdpHeadSize, payload, payloadLength);
  m_dwTotalLength = payloadLength + kUdpHeadSize;
  // The field leaves out its own four bytes: a 3-byte payload gives 43 in a datagram of 47.
  head.dwLength = payloadLength + (kUdpHeadSize - 4);
  MakeUdpDigest(m_Data + kUdpHeadSize, payloadLength, keyText, head.byDigest);
  return SetHeader(head);
}

int32_t CUDPPacket::Load(const uint8_t* bytes, uint32_t length) {
  if (length > kUdpPacketArea || (bytes == nullptr && length != 0)) return 1;
  std::memset(m_Data, 0, sizeof(m_Data));
  if (length != 0) std::memcpy(m_Data, bytes, length);
  m_dwTotalLength = length;
  return 0;
}

int32_t CUDPPacket::Parse(UDP_PACKET_HEAD* head, uint32_t* length, char* out, size_t capacity) const {
  // The header is copied out before the size check, so `head` is written even when the result is
  // 1.
  GetHeader(head);
  if (m_dwTotalLength < kUdpHeadSize || static_cast<uint64_t>(head->dwLength) + 4 >= kUdpPacketArea) return 1;
  if (out == nullptr) return 0;
  const uint32_t payload = m_dwTotalLength - kUdpHeadSize;
  if (static_cast<size_t>(payload) + 1 > capacity) return 1;
  *length = payload;
  std::memcpy(out, m_Data + kUdpHeadSize, payload);
  out[payload] = '\0';
  return 0;
}
