// Stand cells and the near search: where the companion can stand away from hostile monsters, and a path to
// the first such cell around it.
#pragma once

#include <cstdint>

#include "mercenary/path/path_search.h"

// True when (x, y) lies in the grid, its byte is 0 (no mark, no bit, not even 0x80), and no cell of the
// square of `radius` around it, clipped to the grid, holds 2 (a hostile monster). Null grid: false.
bool IsStandCell(int16_t x, int16_t y, const uint8_t* grid, int16_t width, int16_t height, int16_t radius);

// No path when (x, y) is itself a stand cell (outputs untouched). Otherwise walks the rings d = 1 ..
// maxDistance around (x, y) clockwise from the cell in `direction` (taken modulo 8); for each stand cell it
// sets *outX, *outY and searches a path to it with the node limit (2d + 1)^2 - 1. The first path found is
// returned. Every attempt starts from the grid as it was given: a failed search's marks are undone before
// the next candidate. Null outputs are skipped.
CMerPathStep* PathSearchNear(uint8_t* grid, int32_t width, int32_t height, int16_t x, int16_t y,
                             int16_t maxDistance, int16_t radius, int8_t direction, int16_t* outX,
                             int16_t* outY, uint32_t passMask);
