// Little-endian loads and stores on byte buffers, for the wire layouts of the game protocol; the caller
// has checked that the bytes are there.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t MerLoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t MerLoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t MerLoadI32(const uint8_t* p) {
  const uint32_t value = MerLoadU32(p);
  int32_t result;
  std::memcpy(&result, &value, sizeof(result));
  return result;
}
inline void MerStoreU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
inline void MerStoreU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}
inline void MerStoreI32(uint8_t* p, int32_t value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  MerStoreU32(p, bits);
}
