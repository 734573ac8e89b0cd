// RingWalk: the 8 x d cells at Chebyshev distance d around a centre, clockwise (down the east edge, west
// along the south edge, up the west edge, east along the north edge), starting at d times the offset of a
// direction. Used by the near search and by the movement manager's cell searches.
#pragma once

#include <cstdint>

#include "mercenary/path/direction.h"

class RingWalk {
 public:
  // `distance` at least 1; `direction` is taken modulo 8.
  RingWalk(int32_t distance, int32_t direction) : d_(distance) {
    DirOffset(direction & 7, &dx_, &dy_);
    dx_ *= d_;
    dy_ *= d_;
  }

  int32_t size() const { return 8 * d_; }
  // Offset of the current cell from the centre.
  int32_t dx() const { return dx_; }
  int32_t dy() const { return dy_; }

  // Moves one cell clockwise; after size() moves the walk is back at its first cell.
  void Next() {
    if (dy_ == -d_ && dx_ < d_) {
      ++dx_;  // north edge, eastwards
    } else if (dx_ == d_ && dy_ < d_) {
      ++dy_;  // east edge, southwards
    } else if (dy_ == d_ && dx_ > -d_) {
      --dx_;  // south edge, westwards
    } else {
      --dy_;  // west edge, northwards
    }
  }

 private:
  int32_t d_;
  int32_t dx_ = 0;
  int32_t dy_ = 0;
};
