// The direction table.
#include "mercenary/path/direction.h"

namespace {
// Converts between direction codes and unit cell offsets: DirOffset indexes these two parallel
// tables by the code, while DirOfDelta works back from the signs alone, so deltas of any length
// map.
constexpr int8_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int8_t kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
}  // namespace

void DirOffset(int32_t direction, int32_t* dx, int32_t* dy) {
  const bool known = direction >= 0 && direction < 8;
  if (dx) *dx = known ? kDx[direction] : 0;
  if (dy) *dy = known ? kDy[direction] : 0;
}

uint8_t DirOfDelta(int32_t dx, int32_t dy) {
  if (dy > 0) return dx > 0 ? kDirSouthEast : dx == 0 ? kDirSouth : kDirSouthWest;
  if (dy < 0) return dx > 0 ? kDirNorthEast : dx == 0 ? kDirNorth : kDirNorthWest;
  return dx > 0 ? kDirEast : dx < 0 ? kDirWest : kDirSouth;
}
