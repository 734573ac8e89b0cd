// Builders of map files and DynObj.dat for tests, fuzz seeds and benchmarks: little-endian bytes in a string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace map_files {

inline void PutU8(std::string* out, uint32_t v) { out->push_back(static_cast<char>(v & 0xFF)); }
inline void PutU16(std::string* out, uint32_t v) {
  PutU8(out, v);
  PutU8(out, v >> 8);
}
inline void PutU32(std::string* out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// The 20-byte header; the data offset defaults to just after it.
inline std::string NmpHeaderBytes(int32_t version, int32_t width, int32_t height, int32_t data_offset = 20) {
  std::string out;
  PutU32(&out, static_cast<uint32_t>(data_offset));
  PutU32(&out, static_cast<uint32_t>(version));
  PutU32(&out, static_cast<uint32_t>(width));
  PutU32(&out, static_cast<uint32_t>(height));
  PutU16(&out, 0xBEEF);  // not used
  PutU16(&out, 0xCAFE);  // not used
  return out;
}

// One cell record of `version` with `flags` (and, for version 6, `second` flags); the optional fields the
// flags announce are filled with 0xEE so that a reader that does not skip them misreads the next cell.
inline std::string NmpRecord(int32_t version, uint8_t flags, uint16_t second = 0) {
  std::string out;
  auto fill = [&out](int n) { out.append(static_cast<size_t>(n), '\xEE'); };
  switch (version) {
    case 1:
      PutU16(&out, 0x1111);
      PutU16(&out, 0x2222);
      PutU32(&out, 0x33333333);
      PutU8(&out, flags);
      fill(3);
      break;
    case 2:
    case 3:
      PutU8(&out, flags);
      if (flags & 0x02) fill(2);
      if (flags & 0x04) fill(2);
      if (flags & 0x08) fill(4);
      if (version == 3 && (flags & 0x10)) fill(1);
      break;
    case 5:
    case 6:
      PutU8(&out, flags);
      if (version == 6) PutU16(&out, second);
      if (flags & 0x02) fill(2);
      if (flags & 0x04) fill(2);
      if (flags & 0x08) fill(6);
      if (flags & 0x10) fill(1);
      if (flags & 0x20) fill(4);
      if (version == 6 && (second & 0x01)) fill(2);
      break;
    default:
      break;
  }
  return out;
}

// A whole version-5 map whose cells are `cells` (row by row), each written as a record with those flags.
inline std::string NmpFile5(int32_t width, int32_t height, const std::vector<uint8_t>& cells) {
  std::string out = NmpHeaderBytes(5, width, height);
  for (uint8_t flags : cells) out += NmpRecord(5, flags);
  return out;
}

struct DynCell {
  int8_t dx;
  int8_t dy;
  uint32_t flags;
};
struct DynObject {
  int32_t id;
  std::vector<DynCell> cells;
};

inline std::string DynObjCellBytes(const DynCell& cell) {
  std::string out;
  PutU8(&out, static_cast<uint8_t>(cell.dx));
  PutU8(&out, static_cast<uint8_t>(cell.dy));
  PutU32(&out, cell.flags);
  auto fill = [&out](int n) { out.append(static_cast<size_t>(n), '\xEE'); };
  if (cell.flags & 0x02) fill(2);
  if (cell.flags & 0x04) fill(2);
  if (cell.flags & 0x08) fill(6);
  if (cell.flags & 0x10) fill(1);
  if (cell.flags & 0x20) fill(4);
  return out;
}

// DynObj.dat with the given objects; `count` overrides the header's object count when not negative.
inline std::string DynObjFile(const std::vector<DynObject>& objects, int64_t count = -1) {
  std::string out;
  PutU32(&out, 0x11111111);
  PutU32(&out, static_cast<uint32_t>(count < 0 ? static_cast<int64_t>(objects.size()) : count));
  PutU32(&out, 0x22222222);
  for (const DynObject& object : objects) {
    PutU32(&out, static_cast<uint32_t>(object.id));
    PutU32(&out, 0x33333333);
    PutU16(&out, static_cast<uint32_t>(object.cells.size()));
    for (const DynCell& cell : object.cells) out += DynObjCellBytes(cell);
  }
  return out;
}

}  // namespace map_files
