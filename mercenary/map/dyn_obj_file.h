// The dynamic-object shapes of "../Data/config/DynObj.dat": for each object id the cells (offsets from the
// object's anchor) that a gate or built object blocks or frees when the server shows it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "mercenary/map/map_file_reader.h"

// Stamp bits of DynObjCell::flags.
constexpr uint32_t kDynObjBlock = 0x01;      // set bit 0x01
constexpr uint32_t kDynObjBlock2 = 0x80;     // set bit 0x80
constexpr uint32_t kDynObjClear = 0x80000000u;  // clear bits 0x01 and 0x80

struct DynObjCell {
  int8_t dx;
  int8_t dy;
  int32_t flags;
};

using DynObjTable = std::map<int32_t, std::vector<DynObjCell>>;

// Reads the file's objects into `table` (which it does not empty); a later object with an id already
// present replaces the earlier shape. Stops at the end of the bytes: an object whose id and cell count were
// read keeps the cells read whole before the end; nothing after the end is invented.
void ReadDynObjTable(MapFileReader* reader, DynObjTable* table);
