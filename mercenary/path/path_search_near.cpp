// Stand cells and the ring search for the nearest reachable one.
#include "mercenary/path/path_search_near.h"

#include <algorithm>

#include "mercenary/path/ring_walk.h"

namespace {
// Looks for the nearest ring around a position that has a stand cell the walker can reach.
// PathSearchNear takes candidates from RingWalk, filters them with IsStandCell and runs PathSearch
// on each. The searches share one grid, so a failed one is undone before the next candidate is
// judged.
constexpr uint8_t kHostileMark = 2;
}

bool IsStandCell(int16_t x, int16_t y, const uint8_t* grid, int16_t width, int16_t height, int16_t radius) {
  if (!grid || x < 0 || y < 0 || x >= width || y >= height) return false;
  const int32_t w = width;
  if (grid[y * w + x] != 0) return false;
  // For x = 1, radius 3 and width 10 the columns run from 0 to 4.
  const int32_t x0 = std::max<int32_t>(0, x - radius), x1 = std::min<int32_t>(width - 1, x + radius);
  const int32_t y0 = std::max<int32_t>(0, y - radius), y1 = std::min<int32_t>(height - 1, y + radius);
  for (int32_t cy = y0; cy <= y1; ++cy) {
    const uint8_t* row = grid + cy * w;
    for (int32_t cx = x0; cx <= x1; ++cx) {
      if (row[cx] == kHostileMark) return false;
    }
  }
  return true;
}

CMerPathStep* PathSearchNear(uint8_t* grid, int32_t width, int32_t height, int16_t x, int16_t y,
                             int16_t maxDistance, int16_t radius, int8_t direction, int16_t* outX,
                             int16_t* outY, uint32_t passMask) {
  if (!grid || width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return nullptr;
  const int16_t w = static_cast<int16_t>(width);
  const int16_t h = static_cast<int16_t>(height);
  if (IsStandCell(x, y, grid, w, h, radius)) return nullptr;  // already standing well
  // Rings farther than every edge hold no cell of the grid.
  const int32_t reach = std::max(std::max<int32_t>(x, width - 1 - x), std::max<int32_t>(y, height - 1 - y));
  const int32_t rings = std::min<int32_t>(maxDistance, reach);
  for (int32_t d = 1; d <= rings; ++d) {
    RingWalk ring(d, direction);
    for (int32_t i = 0; i < ring.size(); ++i, ring.Next()) {
      const int32_t cx = x + ring.dx();
      const int32_t cy = y + ring.dy();
      if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
      if (!IsStandCell(static_cast<int16_t>(cx), static_cast<int16_t>(cy), grid, w, h, radius)) continue;
      // Written before the search, so after a null return the outputs may hold the last candidate
      // tried.
      if (outX) *outX = static_cast<int16_t>(cx);
      if (outY) *outY = static_cast<int16_t>(cy);
      // This is the number of cells in the square up to ring d without its centre: 8 for d = 1, 24
      // for d = 2. It is set anew each time because PathSearch overwrites it with the step count.
      int32_t limit = (2 * d + 1) * (2 * d + 1) - 1;
      CMerPathStep* path = PathSearch(grid, w, h, x, y, static_cast<int16_t>(cx), static_cast<int16_t>(cy), &limit,
                                      passMask);
      if (path) return path;
      // Leftover marks of 5 would make IsStandCell reject cells that were 0. After a success the
      // marks stay in the grid.
      UndoPathSearchMarks(grid);
    }
  }
  return nullptr;
}
