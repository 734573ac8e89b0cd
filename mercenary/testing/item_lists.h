// Tests only: the bodies of the item list messages as the server builds them: item wire records, the
// entries of the whole-equipment list and zlib-compressed bodies.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

#include "mercenary/records/record_bytes_for_test.h"

namespace mer_testing {

// An item wire record of the 1920 layout (68 bytes; the first 52 are the older layout) with a name,
// make-index, kind, shape and durability (also its maximum), every other field 0.
inline std::string ItemRecord(const std::string& name, int32_t make_index, int kind = 0, int shape = 0,
                              int dura = 0) {
  RecordBytes r = ItemWire(name, make_index);
  r.U8(15, static_cast<uint8_t>(kind)).U8(16, static_cast<uint8_t>(shape)).U16(48, static_cast<uint16_t>(dura));
  r.U16(50, static_cast<uint16_t>(dura));
  return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

// One entry of the whole-equipment list: the slot byte, one more byte, the record.
inline std::string EquipEntry(uint8_t slot, const std::string& record) {
  return std::string{static_cast<char>(slot), 0} + record;
}

// The bytes compressed with zlib's one-shot compress; empty when zlib fails.
inline std::string Deflate(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return std::string();
  }
  out.resize(size);
  return out;
}

}  // namespace mer_testing
