// Stand cells and the near search: the ring order, the node limits, and that every attempt starts from the
// grid as it was given.
#include "mercenary/path/path_search_near.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "mercenary/path/direction.h"

namespace {

using Grid = std::vector<uint8_t>;

std::vector<int> Codes(CMerPathStep* path) {
  std::vector<int> codes;
  for (const CMerPathStep* s = path; s; s = s->next) codes.push_back(s->direction);
  FreePath(&path);
  return codes;
}

TEST(IsStandCell, NeedsAFreeCellWithNoHostileMonsterInTheSquare) {
  Grid grid(8 * 6, 0);
  grid[0 * 8 + 7] = 2;     // a hostile monster in the top-right corner
  grid[5 * 8 + 0] = 0x80;  // second obstacle kind
  grid[5 * 8 + 1] = 6;     // a monster that does not count
  grid[5 * 8 + 2] = 5;     // a visit mark
  struct StandCase {
    const char* label;
    int x, y, radius;
    bool want;
  };
  const StandCase cases[] = {
      {"open cell", 3, 3, 2, true},
      {"monster within the radius", 5, 2, 2, false},
      {"monster just outside the radius", 4, 2, 2, true},
      {"the square is clipped to the grid", 7, 2, 2, false},
      {"radius 0 looks at the cell only", 6, 1, 0, true},
      {"0x80 is not a stand cell", 0, 5, 1, false},
      {"a mark is not a stand cell", 2, 5, 0, false},
      {"a mark of 6 beside is fine", 2, 4, 1, true},
      {"the monster's own cell", 7, 0, 0, false},
      {"x negative", -1, 3, 1, false},
      {"x at width", 8, 3, 1, false},
      {"y negative", 3, -1, 1, false},
      {"y at height", 3, 6, 1, false},
  };
  for (const StandCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.want, IsStandCell(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), grid.data(), 8, 6,
                                  static_cast<int16_t>(c.radius)));
  }
  EXPECT_FALSE(IsStandCell(1, 1, nullptr, 8, 6, 1));
}

TEST(PathSearchNear, AStartThatIsAlreadyAStandCellGivesNoPathAndLeavesTheOutputs) {
  Grid grid(9 * 9, 0);
  const Grid before = grid;
  int16_t x = -7, y = -8;
  EXPECT_EQ(nullptr, PathSearchNear(grid.data(), 9, 9, 4, 4, 6, 2, 0, &x, &y, 0));
  EXPECT_EQ(-7, x);
  EXPECT_EQ(-8, y);
  EXPECT_EQ(before, grid);
}

TEST(PathSearchNear, TriesTheRingFromTheGivenDirectionClockwise) {
  for (int direction : {0, 1, 2, 3, 4, 5, 6, 7, 10, -1}) {
    SCOPED_TRACE(direction);
    Grid grid(9 * 9, 0);
    grid[4 * 9 + 4] = 3;  // the companion's own mark: not a stand cell
    int16_t x = 0, y = 0;
    const std::vector<int> codes =
        Codes(PathSearchNear(grid.data(), 9, 9, 4, 4, 6, 0, static_cast<int8_t>(direction), &x, &y, 0));
    const int code = direction & 7;
    int32_t dx, dy;
    DirOffset(code, &dx, &dy);
    EXPECT_EQ(std::vector<int>{code}, codes);
    EXPECT_EQ(4 + dx, x);
    EXPECT_EQ(4 + dy, y);
  }
}

TEST(PathSearchNear, SkipsCellsNearHostilesAndBeyondTheMaximumDistance) {
  Grid grid(11 * 11, 0);
  grid[5 * 11 + 5] = 2;  // the companion stands among monsters: every ring-1 cell is near one
  int16_t x = 0, y = 0;
  EXPECT_EQ(nullptr, PathSearchNear(grid.data(), 11, 11, 5, 5, 1, 1, 2, &x, &y, 0));
  EXPECT_EQ(0, x) << "no candidate was accepted";
  EXPECT_EQ(nullptr, PathSearchNear(grid.data(), 11, 11, 5, 5, 0, 1, 2, &x, &y, 0));
  const std::vector<int> codes = Codes(PathSearchNear(grid.data(), 11, 11, 5, 5, 2, 1, 2, &x, &y, 0));
  EXPECT_EQ(7, x);  // ring 2, first in the east
  EXPECT_EQ(5, y);
  EXPECT_EQ((std::vector<int>{2, 2}), codes);
}

TEST(PathSearchNear, AFailedAttemptLeavesNoMarksForTheNext) {
  // Blocked ground with a pocket: the start (companion mark 3) at (3, 3), a 0x80 cell south of it, a stand
  // cell (4, 5) beyond that, and a walled-in stand cell (5, 3) that comes first in the east.
  Grid grid(7 * 7, 0x01);
  grid[3 * 7 + 3] = 3;
  grid[4 * 7 + 3] = 0x80;
  grid[5 * 7 + 4] = 0;
  grid[3 * 7 + 5] = 0;
  const Grid given = grid;

  // Two plain searches on one grid: the first one's marks make the second fail.
  Grid plain = given;
  int32_t limit = 24;
  EXPECT_EQ(nullptr, PathSearch(plain.data(), 7, 7, 3, 3, 5, 3, &limit, 0x80));
  limit = 24;
  EXPECT_EQ(nullptr, PathSearch(plain.data(), 7, 7, 3, 3, 4, 5, &limit, 0x80));

  int16_t x = 0, y = 0;
  EXPECT_EQ((std::vector<int>{4, 3}), Codes(PathSearchNear(grid.data(), 7, 7, 3, 3, 2, 1, 2, &x, &y, 0x80)));
  EXPECT_EQ(4, x);
  EXPECT_EQ(5, y);
  grid = given;
  EXPECT_EQ(nullptr, PathSearchNear(grid.data(), 7, 7, 3, 3, 2, 1, 2, &x, &y, 0)) << "without the pass mask";
  EXPECT_EQ(given, grid) << "every failed attempt was undone";
  EXPECT_EQ(4, x) << "the last candidate tried";
}

// The reference: candidates listed clockwise from the north-west corner of each ring and rotated to begin
// at the direction's cell, the stand test written out, and a plain search on a fresh copy per candidate.
std::vector<std::pair<int, int>> RingFrom(int d, int direction) {
  std::vector<std::pair<int, int>> ring;
  for (int x = -d; x < d; ++x) ring.emplace_back(x, -d);
  for (int y = -d; y < d; ++y) ring.emplace_back(d, y);
  for (int x = d; x > -d; --x) ring.emplace_back(x, d);
  for (int y = d; y > -d; --y) ring.emplace_back(-d, y);
  static const int kOffsets[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  const std::pair<int, int> first(kOffsets[direction][0] * d, kOffsets[direction][1] * d);
  size_t at = 0;
  while (ring[at] != first) ++at;
  std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(at), ring.end());
  return ring;
}

bool StandRef(const Grid& g, int w, int h, int x, int y, int r) {
  if (x < 0 || y < 0 || x >= w || y >= h || g[y * w + x] != 0) return false;
  for (int cy = y - r; cy <= y + r; ++cy)
    for (int cx = x - r; cx <= x + r; ++cx)
      if (cx >= 0 && cy >= 0 && cx < w && cy < h && g[cy * w + cx] == 2) return false;
  return true;
}

TEST(PathSearchNear, MatchesAFreshSearchPerCandidateOnRandomGrids) {
  std::mt19937 rng(6120);
  static const uint8_t kCells[] = {0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x01, 0x80, 0x80, 0x02, 0x03, 0x04, 0x06};
  int found = 0, none = 0;
  for (int round = 0; round < 1500; ++round) {
    const int w = 3 + static_cast<int>(rng() % 14), h = 3 + static_cast<int>(rng() % 14);
    Grid given(static_cast<size_t>(w * h));
    for (uint8_t& c : given) c = kCells[rng() % sizeof(kCells)];
    const int sx = static_cast<int>(rng() % w), sy = static_cast<int>(rng() % h);
    const int max_distance = static_cast<int>(rng() % 7), radius = static_cast<int>(rng() % 3);
    const int direction = static_cast<int>(rng() % 21) - 10;
    const uint32_t mask = rng() % 2 ? 0x80 : 0;
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << w << "x" << h << " from (" << sx << "," << sy
                                    << ") d " << max_distance << " r " << radius << " dir " << direction);

    bool want_found = false;
    std::vector<int> want_codes;
    int want_x = -100, want_y = -100;
    if (!StandRef(given, w, h, sx, sy, radius)) {
      for (int d = 1; d <= max_distance && !want_found; ++d) {
        for (const auto& o : RingFrom(d, direction & 7)) {
          const int cx = sx + o.first, cy = sy + o.second;
          if (!StandRef(given, w, h, cx, cy, radius)) continue;
          want_x = cx;
          want_y = cy;
          Grid fresh = given;
          int32_t limit = (2 * d + 1) * (2 * d + 1) - 1;
          CMerPathStep* path = PathSearch(fresh.data(), static_cast<int16_t>(w), static_cast<int16_t>(h),
                                          static_cast<int16_t>(sx), static_cast<int16_t>(sy), static_cast<int16_t>(cx),
                                          static_cast<int16_t>(cy), &limit, mask);
          if (path) {
            want_found = true;
            want_codes = Codes(path);
            break;
          }
        }
      }
    }

    Grid grid = given;
    int16_t x = -100, y = -100;
    CMerPathStep* path = PathSearchNear(grid.data(), w, h, static_cast<int16_t>(sx), static_cast<int16_t>(sy),
                                        static_cast<int16_t>(max_distance), static_cast<int16_t>(radius),
                                        static_cast<int8_t>(direction), &x, &y, mask);
    EXPECT_EQ(want_found, path != nullptr);
    EXPECT_EQ(want_codes, Codes(path));
    EXPECT_EQ(want_x, x);
    EXPECT_EQ(want_y, y);
    if (!want_found) {
      EXPECT_EQ(given, grid);
      ++none;
    } else {
      ++found;
    }
  }
  EXPECT_GT(found, 300);
  EXPECT_GT(none, 100);
}

}  // namespace
