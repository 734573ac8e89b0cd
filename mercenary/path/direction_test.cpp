// The direction table, the delta-to-direction rule and the clockwise ring walk.
#include "mercenary/path/direction.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "mercenary/path/ring_walk.h"

namespace {

// Checks the direction table against written-out offsets, the reverse mapping from deltas, and
// RingWalk, whose starting cell must agree with DirOffset. The ring tests go through Walk, which
// collects one full round and also checks that the walk closes on its first cell.
TEST(Direction, OffsetsRunClockwiseFromNorth) {
  const int32_t want[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  for (int32_t code = 0; code < 8; ++code) {
    SCOPED_TRACE(code);
    int32_t dx = 99, dy = 99;
    DirOffset(code, &dx, &dy);
    EXPECT_EQ(want[code][0], dx);
    EXPECT_EQ(want[code][1], dy);
    EXPECT_EQ(code, DirOfDelta(dx, dy)) << "DirOfDelta inverts DirOffset";
    EXPECT_EQ(code, DirOfDelta(dx * 7, dy * 7)) << "only the signs count";
  }
  for (int32_t code : {8, -1, 255, 1000}) {
    SCOPED_TRACE(code);
    int32_t dx = 99, dy = 99;
    DirOffset(code, &dx, &dy);
    EXPECT_EQ(0, dx);
    EXPECT_EQ(0, dy);
  }
}

TEST(Direction, DeltasGiveTheirDirectionAndZeroGivesSouth) {
  EXPECT_EQ(4, DirOfDelta(0, 0));
  EXPECT_EQ(6, DirOfDelta(-3, 0));
  EXPECT_EQ(1, DirOfDelta(2, -5));
  EXPECT_EQ(5, DirOfDelta(-1, 100));
  // The extreme values pass because only signs are compared; no arithmetic is done that could
  // overflow.
  EXPECT_EQ(3, DirOfDelta(INT32_MAX, INT32_MAX));
  EXPECT_EQ(7, DirOfDelta(INT32_MIN, INT32_MIN));
}

// Needs d of at least 1, since front() requires a non-empty round.
std::vector<std::pair<int32_t, int32_t>> Walk(int32_t d, int32_t direction) {
  RingWalk ring(d, direction);
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (int32_t i = 0; i < ring.size(); ++i, ring.Next()) cells.emplace_back(ring.dx(), ring.dy());
  EXPECT_EQ(cells.front(), std::make_pair(ring.dx(), ring.dy())) << "a whole round ends where it began";
  return cells;
}

TEST(RingWalk, GoesClockwiseFromTheDirectionsCell) {
  using Cells = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ((Cells{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}), Walk(1, 2));
  EXPECT_EQ((Cells{{0, -2}, {1, -2}, {2, -2}, {2, -1}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {-2, 2},
                   {-2, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}}),
            Walk(2, 0));
  // 13 modulo 8 is 5; below, -1 has to wrap to 7 rather than keep the negative remainder that C++
  // gives.
  EXPECT_EQ(Walk(3, 5), Walk(3, 13)) << "the direction is taken modulo 8";
  EXPECT_EQ(Walk(3, 7), Walk(3, -1));
}

TEST(RingWalk, VisitsEveryCellOfTheRingOnce) {
  for (int32_t d = 1; d <= 6; ++d) {
    for (int32_t direction = 0; direction < 8; ++direction) {
      SCOPED_TRACE(testing::Message() << "d " << d << " direction " << direction);
      const auto cells = Walk(d, direction);
      std::set<std::pair<int32_t, int32_t>> distinct(cells.begin(), cells.end());
      // Ring d has (2d + 1)^2 - (2d - 1)^2 = 8d cells, for example 25 - 9 = 16 for d = 2. With the
      // distance check below, 8d distinct cells must be the whole ring.
      EXPECT_EQ(static_cast<size_t>(8 * d), distinct.size());
      for (auto c : cells) EXPECT_EQ(d, std::max(std::abs(c.first), std::abs(c.second)));
      int32_t dx, dy;
      DirOffset(direction, &dx, &dy);
      EXPECT_EQ(std::make_pair(dx * d, dy * d), cells.front());
    }
  }
}

}  // namespace
