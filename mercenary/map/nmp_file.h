// The game client's binary map files (".nmp"): the 20-byte header and the cell records of versions 1, 2,
// 3, 5 and 6, turned into one grid byte per cell (0x01 blocked ground, 0x80 the second obstacle kind).
#pragma once

#include <cstdint>

#include "mercenary/map/map_file_reader.h"

struct NmpHeader {
  int32_t data_offset = 0;  // absolute file position of the first cell record
  int32_t version = 0;
  int32_t width = 0;
  int32_t height = 0;
};

constexpr int32_t kNmpMinSide = 3;
constexpr int32_t kNmpMaxSide = 1200;

// Reads the header at the reader's position; false when the bytes end within it.
bool ReadNmpHeader(MapFileReader* reader, NmpHeader* header);

// Width and height both lie in 3..1200.
inline bool NmpSizeIsValid(const NmpHeader& header) {
  return header.width >= kNmpMinSide && header.width <= kNmpMaxSide && header.height >= kNmpMinSide &&
         header.height <= kNmpMaxSide;
}

bool NmpVersionIsKnown(int32_t version);

// Decodes the records at the reader's position row by row into `grid` (width x height bytes, which the
// caller has filled with 0x01). Stops at the first record that is not there whole: that cell and all after
// it keep their byte. An unknown version reads nothing. Returns the number of cells decoded.
int32_t ReadNmpCells(MapFileReader* reader, int32_t version, int32_t width, int32_t height, uint8_t* grid);
