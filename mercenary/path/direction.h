// Direction codes of the companion's moves: 0 to 7, clockwise from north, with x growing to the east and y
// to the south.
#pragma once

#include <cstdint>

enum : uint8_t {
  kDirNorth = 0,
  kDirNorthEast = 1,
  kDirEast = 2,
  kDirSouthEast = 3,
  kDirSouth = 4,
  kDirSouthWest = 5,
  kDirWest = 6,
  kDirNorthWest = 7,
};

// The cell offset of a direction code; any other code gives (0, 0). Null outputs are skipped.
void DirOffset(int32_t direction, int32_t* dx, int32_t* dy);

// The direction of a cell delta by the signs of its components; a zero delta gives south (4).
uint8_t DirOfDelta(int32_t dx, int32_t dy);
