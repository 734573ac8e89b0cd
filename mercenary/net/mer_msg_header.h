// MerMsgHeader: the 12-byte little-endian header of every message between the plug-in and the game
// server; the body follows directly. Read and written field by field, never cast onto the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mercenary/net/le_bytes.h"

struct MerMsgHeader {
  static constexpr size_t kSize = 12;

  int32_t nId = 0;     // 0: actor id, item make-index or a value, by message
  uint16_t wMsg = 0;   // 4: message id; selects the handler
  uint16_t wArg1 = 0;  // 6
  uint16_t wArg2 = 0;  // 8
  uint16_t wArg3 = 0;  // 10

  // `bytes` holds at least kSize bytes.
  static MerMsgHeader Read(const uint8_t* bytes) {
    MerMsgHeader header;
    header.nId = MerLoadI32(bytes);
    header.wMsg = MerLoadU16(bytes + 4);
    header.wArg1 = MerLoadU16(bytes + 6);
    header.wArg2 = MerLoadU16(bytes + 8);
    header.wArg3 = MerLoadU16(bytes + 10);
    return header;
  }
  void Write(uint8_t* bytes) const {
    MerStoreI32(bytes, nId);
    MerStoreU16(bytes + 4, wMsg);
    MerStoreU16(bytes + 6, wArg1);
    MerStoreU16(bytes + 8, wArg2);
    MerStoreU16(bytes + 10, wArg3);
  }
};

// The message id of a message of at least 6 bytes.
inline uint16_t MerMessageId(const uint8_t* message) { return MerLoadU16(message + 4); }
