// The six-bit text codec, three bytes to four characters at a time.
#include "mercenary/net/codec6.h"

#include <cstring>

#include "mercenary/net/mer_config.h"

namespace {

constexpr uint8_t kBase = 59;
constexpr uint8_t kXor = mer_config::kCodecXor;

// Bits 7-4 and 1-0 of a byte as six bits.
inline uint8_t OuterBits(uint8_t b) { return static_cast<uint8_t>(((b >> 2) & 0x3C) | (b & 0x03)); }
// Bits 3-2 of a byte as two bits.
inline uint8_t MiddleBits(uint8_t b) { return static_cast<uint8_t>((b >> 2) & 0x03); }

// Table-driven: each byte of a group contributes its own bits to the group's four characters, and each
// character its own bits to the group's three bytes, so a group is three (or four) table loads combined.
// The bit fields of the contributions never overlap; the characters stay below 123, so adding 59 to all
// four at once (folded into the first table) cannot carry.
struct Tables {
  uint32_t encode[3][256];  // byte 0, 1, 2 of a group -> its bits of the four characters
  uint32_t decode[4][256];  // character 0, 1, 2, 3 of a group -> its bits of the three bytes
};

constexpr Tables MakeTables() {
  Tables t{};
  for (uint32_t v = 0; v < 256; ++v) {
    const uint32_t b = v ^ kXor;
    const uint32_t outer = ((b >> 2) & 0x3C) | (b & 0x03);
    const uint32_t middle = (b >> 2) & 0x03;
    t.encode[0][v] = (outer | middle << 26) + 0x3B3B3B3Bu;
    t.encode[1][v] = outer << 8 | middle << 24;
    t.encode[2][v] = (b & 0x3F) << 16 | ((b >> 2) & 0x30) << 24;
    const uint32_t c = (v - kBase) & 0xFF;  // wraps within the byte, as characters are not validated
    const uint32_t spread = ((c & 0x3C) << 2) | (c & 0x03);
    t.decode[0][v] = spread;
    t.decode[1][v] = spread << 8;
    t.decode[2][v] = c << 16;
    t.decode[3][v] = (c & 0x0C) | (c & 0x03) << 10 | (c & 0x30) << 18;
  }
  return t;
}

constexpr Tables kTables = MakeTables();

}  // namespace

size_t Encode6(const uint8_t* __restrict data, size_t size, char* __restrict out) {
  char* const start = out;
  size_t i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Two groups at a time from one 8-byte load, stored as one 8-byte word.
  for (; i + 8 <= size; i += 6) {
    uint64_t v;
    std::memcpy(&v, data + i, 8);
    const uint64_t first = kTables.encode[0][v & 0xFF] + kTables.encode[1][(v >> 8) & 0xFF] +
                           kTables.encode[2][(v >> 16) & 0xFF];
    const uint64_t second = kTables.encode[0][(v >> 24) & 0xFF] + kTables.encode[1][(v >> 32) & 0xFF] +
                            kTables.encode[2][(v >> 40) & 0xFF];
    const uint64_t chars = first | second << 32;
    std::memcpy(out, &chars, 8);
    out += 8;
  }
#endif
  for (; i + 3 <= size; i += 3) {
    const uint32_t chars =
        kTables.encode[0][data[i]] + kTables.encode[1][data[i + 1]] + kTables.encode[2][data[i + 2]];
    const uint8_t bytes[4] = {static_cast<uint8_t>(chars), static_cast<uint8_t>(chars >> 8),
                              static_cast<uint8_t>(chars >> 16), static_cast<uint8_t>(chars >> 24)};
    std::memcpy(out, bytes, 4);
    out += 4;
  }
  const size_t tail = size - i;
  if (tail == 1) {
    const uint8_t b0 = data[i] ^ kXor;
    out[0] = static_cast<char>(OuterBits(b0) + kBase);
    out[1] = static_cast<char>(MiddleBits(b0) + kBase);
    out += 2;
  } else if (tail == 2) {
    const uint8_t b0 = data[i] ^ kXor;
    const uint8_t b1 = data[i + 1] ^ kXor;
    out[0] = static_cast<char>(OuterBits(b0) + kBase);
    out[1] = static_cast<char>(OuterBits(b1) + kBase);
    out[2] = static_cast<char>(((MiddleBits(b0) << 2) | MiddleBits(b1)) + kBase);
    out += 3;
  }
  return static_cast<size_t>(out - start);
}

size_t Decode6(const char* __restrict text, size_t size, uint8_t* __restrict out) {
  uint8_t* const start = out;
  const uint8_t* __restrict in = reinterpret_cast<const uint8_t*>(text);
  constexpr uint32_t kXor3 = kXor * 0x010101u;
  size_t i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Two groups at a time from one 8-byte load, stored as one 8-byte word (two bytes of which the next
  // store overwrites; the loop keeps that inside the output).
  for (; i + 12 <= size; i += 8) {
    uint64_t v;
    std::memcpy(&v, in + i, 8);
    const uint64_t first = (kTables.decode[0][v & 0xFF] | kTables.decode[1][(v >> 8) & 0xFF] |
                            kTables.decode[2][(v >> 16) & 0xFF] | kTables.decode[3][(v >> 24) & 0xFF]) ^
                           kXor3;
    const uint64_t second = (kTables.decode[0][(v >> 32) & 0xFF] | kTables.decode[1][(v >> 40) & 0xFF] |
                             kTables.decode[2][(v >> 48) & 0xFF] | kTables.decode[3][(v >> 56) & 0xFF]) ^
                            kXor3;
    const uint64_t bytes = first | second << 24;
    std::memcpy(out, &bytes, 8);
    out += 6;
  }
#endif
  for (; i + 4 <= size; i += 4) {
    const uint32_t w = (kTables.decode[0][in[i]] | kTables.decode[1][in[i + 1]] | kTables.decode[2][in[i + 2]] |
                        kTables.decode[3][in[i + 3]]) ^
                       kXor3;
    out[0] = static_cast<uint8_t>(w);
    out[1] = static_cast<uint8_t>(w >> 8);
    out[2] = static_cast<uint8_t>(w >> 16);
    out += 3;
  }
  const size_t tail = size - i;
  if (tail == 2) {
    const uint8_t c0 = static_cast<uint8_t>(in[i] - kBase);
    const uint8_t ct = static_cast<uint8_t>(in[i + 1] - kBase);
    out[0] = static_cast<uint8_t>((((c0 & 0x3C) << 2) | ((ct & 0x03) << 2) | (c0 & 0x03)) ^ kXor);
    out += 1;
  } else if (tail == 3) {
    const uint8_t c0 = static_cast<uint8_t>(in[i] - kBase);
    const uint8_t c1 = static_cast<uint8_t>(in[i + 1] - kBase);
    const uint8_t ct = static_cast<uint8_t>(in[i + 2] - kBase);
    out[0] = static_cast<uint8_t>((((c0 & 0x3C) << 2) | (ct & 0x0C) | (c0 & 0x03)) ^ kXor);
    out[1] = static_cast<uint8_t>((((c1 & 0x3C) << 2) | ((ct & 0x03) << 2) | (c1 & 0x03)) ^ kXor);
    out += 2;
  }
  return static_cast<size_t>(out - start);
}

void AppendEncode6(const uint8_t* data, size_t size, std::string* out) {
  const size_t at = out->size();
  out->resize(at + Encode6Length(size));
  Encode6(data, size, &(*out)[at]);
}

std::string Encode6(const std::string& data) {
  std::string text;
  AppendEncode6(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &text);
  return text;
}

std::string Decode6(const std::string& text) {
  std::string data(Decode6Length(text.size()), '\0');
  Decode6(text.data(), text.size(), reinterpret_cast<uint8_t*>(&data[0]));
  return data;
}
