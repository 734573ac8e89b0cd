// The path search against an independent, uncapped breadth-first model on thousands of random grids, and
// the exact tie-breaking and caps on hand-made grids.
#include "mercenary/path/path_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "mercenary/path/direction.h"

namespace {

using Grid = std::vector<uint8_t>;

// A search's result as plain values; frees the list.
struct Found {
  bool found = false;
  std::vector<int> codes;
  int32_t steps = -1;
};

Found Search(Grid* grid, int w, int h, int sx, int sy, int gx, int gy, int32_t limit = -1, uint32_t mask = 0) {
  Found out;
  out.steps = limit;
  CMerPathStep* path = PathSearch(grid->data(), static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<int16_t>(sx),
                                  static_cast<int16_t>(sy), static_cast<int16_t>(gx), static_cast<int16_t>(gy), &out.steps, mask);
  out.found = path != nullptr;
  for (const CMerPathStep* s = path; s; s = s->next) out.codes.push_back(s->direction);
  FreePath(&path);
  EXPECT_EQ(nullptr, path);
  return out;
}

// The reference: every cell's distance from the start and the direction by which a plain breadth-first
// search first reached it, trying neighbours in the order N, S, W, E, NE, SE, SW, NW; no caps, visits kept
// apart from the grid. The start counts as visited; a byte is enterable when it has no bit outside the mask.
struct Reference {
  std::vector<int> distance;  // -1: unreachable
  std::vector<int> via;       // direction code of the last step
};

Reference Bfs(const Grid& grid, int w, int h, int sx, int sy, uint32_t mask) {
  static const int kOrder[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  Reference r{std::vector<int>(grid.size(), -1), std::vector<int>(grid.size(), -1)};
  std::deque<std::pair<int, int>> queue{{sx, sy}};
  r.distance[sy * w + sx] = 0;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    for (const auto& o : kOrder) {
      const int nx = x + o[0], ny = y + o[1];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const int at = ny * w + nx;
      if (r.distance[at] >= 0 || (grid[at] & ~mask) != 0) continue;
      r.distance[at] = r.distance[y * w + x] + 1;
      r.via[at] = DirOfDelta(o[0], o[1]);
      queue.emplace_back(nx, ny);
    }
  }
  return r;
}

std::vector<int> ReferencePath(const Reference& r, int w, int sx, int sy, int gx, int gy) {
  std::vector<int> codes;
  int x = gx, y = gy;
  while (x != sx || y != sy) {
    const int code = r.via[y * w + x];
    codes.insert(codes.begin(), code);
    int32_t dx, dy;
    DirOffset(code, &dx, &dy);
    x -= dx;
    y -= dy;
  }
  return codes;
}

// Cells with a distance of at most k, the start included.
int CellsWithin(const Reference& r, int k) {
  int n = 0;
  for (int d : r.distance) n += d >= 0 && d <= k;
  return n;
}

Grid RandomGrid(std::mt19937* rng, int w, int h, int free_percent) {
  static const uint8_t kOthers[] = {0x01, 0x01, 0x80, 0x80, 0x81, 0x02, 0x03, 0x04, 0x05, 0x06};
  Grid grid(static_cast<size_t>(w * h));
  for (uint8_t& cell : grid) {
    cell = static_cast<int>((*rng)() % 100) < free_percent ? 0 : kOthers[(*rng)() % sizeof(kOthers)];
  }
  return grid;
}

TEST(PathSearchModel, MatchesTheUncappedReferenceWithinTheCaps) {
  std::mt19937 rng(20071001);
  int found = 0, capped = 0, unreachable = 0;
  for (int round = 0; round < 3000; ++round) {
    const bool large = round % 10 == 0;  // large open grids reach the 1,000-expansion stop
    const int w = 1 + static_cast<int>(rng() % (large ? 60 : 20));
    const int h = 1 + static_cast<int>(rng() % (large ? 60 : 20));
    if (w * h < 2) continue;
    const int free_percent = large ? 85 + static_cast<int>(rng() % 15) : 40 + static_cast<int>(rng() % 60);
    const Grid original = RandomGrid(&rng, w, h, free_percent);
    const uint32_t mask = rng() % 2 ? 0x80 : 0;
    for (int pair = 0; pair < 3; ++pair) {
      const int sx = static_cast<int>(rng() % w), sy = static_cast<int>(rng() % h);
      int gx, gy;
      do {
        gx = static_cast<int>(rng() % w);
        gy = static_cast<int>(rng() % h);
      } while (gx == sx && gy == sy);
      const int32_t limit = rng() % 10 < 7 ? -1 : static_cast<int32_t>(rng() % (w * h + 1));
      SCOPED_TRACE(testing::Message() << "round " << round << ": " << w << "x" << h << " mask " << mask << " ("
                                      << sx << "," << sy << ")->(" << gx << "," << gy << ") limit " << limit);
      Grid grid = original;
      const Found got = Search(&grid, w, h, sx, sy, gx, gy, limit, mask);
      const Reference ref = Bfs(original, w, h, sx, sy, mask);
      const int d = ref.distance[gy * w + gx];
      if (d < 0) {
        EXPECT_FALSE(got.found);
        ++unreachable;
        continue;
      }
      // Bounds on what the search has done when the expansion that reaches the goal comes up: every node
      // up to depth d - 2 expanded and up to depth d - 1 created (at least), and no more than every node up
      // to depth d - 1 expanded and up to depth d created, plus the start once more (it is never marked,
      // so its first neighbour enters it again).
      const int budget = std::min((w - 1) * (h - 1), limit < 0 ? kPathDefaultNodeLimit : limit);
      const uint8_t start_byte = original[sy * w + sx];
      const int again = ((start_byte & ~mask) == 0 && CellsWithin(ref, 1) > 1) ? 1 : 0;
      const bool must_find = CellsWithin(ref, d - 1) + again - 1 < kPathMaxExpansions &&
                             CellsWithin(ref, d) - 2 + again < budget;
      const bool must_fail = (d >= 2 && CellsWithin(ref, d - 2) >= kPathMaxExpansions) ||
                             CellsWithin(ref, d - 1) - 1 >= budget;
      if (got.found) {
        ++found;
        EXPECT_FALSE(must_fail);
        EXPECT_EQ(d, got.steps);
        EXPECT_EQ(ReferencePath(ref, w, sx, sy, gx, gy), got.codes) << "optimal and first under the order";
      } else {
        ++capped;
        EXPECT_FALSE(must_find);
        EXPECT_EQ(0, got.steps);
      }
    }
  }
  // The mix exercises every outcome.
  EXPECT_GT(found, 3000);
  EXPECT_GT(capped, 200);
  EXPECT_GT(unreachable, 500);
}

// An open w x h grid.
Grid Open(int w, int h) { return Grid(static_cast<size_t>(w * h), 0); }

TEST(PathSearch, AnAdjacentGoalIsOneStepInItsDirection) {
  for (int32_t code = 0; code < 8; ++code) {
    SCOPED_TRACE(code);
    int32_t dx, dy;
    DirOffset(code, &dx, &dy);
    Grid grid = Open(11, 11);
    const Found got = Search(&grid, 11, 11, 5, 5, 5 + dx, 5 + dy);
    EXPECT_EQ(std::vector<int>{code}, got.codes);
    EXPECT_EQ(1, got.steps);
  }
}

TEST(PathSearch, AmongEqualPathsTheFirstDivergentStepEarliestInOrderWins) {
  struct TieCase {
    const char* label;
    int gx, gy;
    std::vector<int> want;
  };
  const TieCase cases[] = {
      {"east east before the two diagonals", 7, 5, {2, 2}},
      {"north then north-east", 6, 3, {0, 1}},
      {"north then north-west", 4, 3, {0, 7}},
      {"south then south-east", 6, 7, {4, 3}},
      {"east then north-east", 7, 4, {2, 1}},
      {"west west", 3, 5, {6, 6}},
      {"the only shortest walk", 8, 2, {1, 1, 1}},
  };
  for (const TieCase& c : cases) {
    SCOPED_TRACE(c.label);
    Grid grid = Open(11, 11);
    EXPECT_EQ(c.want, Search(&grid, 11, 11, 5, 5, c.gx, c.gy).codes);
  }
}

TEST(PathSearch, AGoalThatIsNotEnterableGivesNoPathAtOnce) {
  struct GoalCase {
    uint8_t byte;
    uint32_t mask;
  };
  const GoalCase cases[] = {{0x01, 0}, {0x02, 0}, {0x03, 0}, {0x04, 0}, {0x05, 0}, {0x06, 0},
                            {0x80, 0}, {0x81, 0x80}, {0x02, 0x80}, {0x06, 0x80}};
  for (const GoalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << int{c.byte} << " mask " << c.mask);
    Grid grid = Open(9, 9);
    grid[4 * 9 + 6] = c.byte;
    const Grid before = grid;
    const Found got = Search(&grid, 9, 9, 4, 4, 6, 4, -1, c.mask);
    EXPECT_FALSE(got.found);
    EXPECT_EQ(0, got.steps);
    EXPECT_EQ(before, grid) << "nothing was searched";
    EXPECT_EQ(0, LastPathSearchStats().expansions);
  }
}

TEST(PathSearch, ArgumentsOutsideTheGridGiveNoPath) {
  struct ArgCase {
    const char* label;
    int sx, sy, gx, gy;
  };
  const ArgCase cases[] = {{"start x negative", -1, 2, 3, 3}, {"start x at width", 5, 2, 3, 3},
                           {"start y negative", 2, -1, 3, 3}, {"start y at height", 2, 4, 3, 3},
                           {"goal x negative", 2, 2, -1, 3},  {"goal x at width", 2, 2, 5, 3},
                           {"goal y negative", 2, 2, 3, -1},  {"goal y at height", 2, 2, 3, 4}};
  for (const ArgCase& c : cases) {
    SCOPED_TRACE(c.label);
    Grid grid = Open(5, 4);
    const Found got = Search(&grid, 5, 4, c.sx, c.sy, c.gx, c.gy, 55);
    EXPECT_FALSE(got.found);
    EXPECT_EQ(0, got.steps);
  }
  int32_t steps = 7;
  EXPECT_EQ(nullptr, PathSearch(nullptr, 5, 4, 0, 0, 1, 1, &steps, 0));
  EXPECT_EQ(0, steps);
  Grid grid = Open(20, 20);
  EXPECT_EQ(nullptr, PathSearchDefault(grid.data(), 20, 20, 0, 0, 70000, 1, 0));
  EXPECT_EQ(0, LastPathSearchStats().nodes);
  CMerPathStep* path = PathSearchDefault(grid.data(), 20, 20, 0, 0, 4, 3, 0);
  ASSERT_NE(nullptr, path);
  FreePath(&path);
  FreePath(&path);  // a freed holder is none
  FreePath(nullptr);
}

TEST(PathSearch, TheSecondObstacleKindIsCrossedOnlyUnderThePassMask) {
  // A corridor of 0x80 cells through blocked ground, to a 0x80 goal.
  Grid grid(7 * 3, 0x01);
  for (int x = 1; x < 7; ++x) grid[1 * 7 + x] = 0x80;
  Grid copy = grid;
  EXPECT_FALSE(Search(&copy, 7, 3, 0, 1, 6, 1, -1, 0).found);
  copy = grid;
  const Found got = Search(&copy, 7, 3, 0, 1, 6, 1, -1, 0x80);
  EXPECT_EQ(std::vector<int>(6, 2), got.codes);
}

TEST(PathSearch, NeverWrapsAcrossTheLeftOrRightEdge) {
  // Columns 1..3 blocked: the two sides meet only through a wrap from one row to the next.
  Grid grid = Open(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 1; x <= 3; ++x) grid[y * 5 + x] = 0x01;
  Grid copy = grid;
  EXPECT_FALSE(Search(&copy, 5, 3, 4, 0, 0, 1).found) << "east of (4, 0) is not (0, 1)";
  copy = grid;
  EXPECT_FALSE(Search(&copy, 5, 3, 0, 1, 4, 0).found) << "west of (0, 1) is not (4, 0)";
  copy = grid;
  EXPECT_FALSE(Search(&copy, 5, 3, 4, 1, 0, 0).found) << "north-east of (4, 1) is not (0, 0)";
}

TEST(PathSearch, StartEqualToGoalIsFoundWhenTheSearchComesBack) {
  // The start is not marked, so its first neighbour enters it again: out and back.
  Grid grid = Open(5, 5);
  Found got = Search(&grid, 5, 5, 2, 2, 2, 2);
  EXPECT_EQ((std::vector<int>{0, 4}), got.codes);
  EXPECT_EQ(2, got.steps);
  grid = Open(5, 5);
  grid[2 * 5 + 2] = 0x03;  // the companion's own mark on its cell
  EXPECT_FALSE(Search(&grid, 5, 5, 2, 2, 2, 2).found);
  grid = Grid(25, 0x01);
  grid[2 * 5 + 2] = 0;
  EXPECT_FALSE(Search(&grid, 5, 5, 2, 2, 2, 2).found) << "no neighbour to come back from";
}

TEST(PathSearch, TheNodeBudgetIsCheckedBeforeEachExpansion) {
  // 3 x 3: the budget is 2 x 2 = 4 nodes.
  Grid grid = Open(3, 3);
  EXPECT_EQ(std::vector<int>{7}, Search(&grid, 3, 3, 1, 1, 0, 0).codes) << "found by the first expansion";
  grid = Open(3, 3);
  EXPECT_FALSE(Search(&grid, 3, 3, 2, 2, 0, 0).found) << "two steps away, but 6 nodes after two expansions";
  EXPECT_EQ(2, LastPathSearchStats().expansions);
  EXPECT_EQ(7, LastPathSearchStats().nodes);

  // The caller's limit: (5, 5) -> (7, 5) is reached by the fifth expansion, after 18 nodes.
  struct LimitCase {
    int32_t limit;
    bool found;
  };
  const LimitCase cases[] = {{0, false}, {8, false}, {18, false}, {19, true}, {-1, true}, {-1000, true}};
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.limit);
    grid = Open(11, 11);
    EXPECT_EQ(c.found, Search(&grid, 11, 11, 5, 5, 7, 5, c.limit).found);
  }
  grid = Open(11, 11);
  EXPECT_FALSE(Search(&grid, 11, 11, 5, 5, 6, 5, 0).found) << "budget 0: not even the first expansion";
  grid = Open(1, 9);
  EXPECT_FALSE(Search(&grid, 1, 9, 0, 0, 0, 1).found) << "one column: (1 - 1) x 8 = 0 nodes";
}

TEST(PathSearch, StopsAfterAThousandExpansions) {
  // A corridor one cell high: the goal at x is reached by expansion x + 1 (the start is expanded twice).
  Grid grid(1200 * 3, 0x01);
  for (int x = 0; x < 1200; ++x) grid[1 * 1200 + x] = 0;
  Grid copy = grid;
  const Found reached = Search(&copy, 1200, 3, 0, 1, 999, 1);
  EXPECT_EQ(std::vector<int>(999, 2), reached.codes);
  EXPECT_EQ(999, reached.steps);
  EXPECT_EQ(1000, LastPathSearchStats().expansions);
  copy = grid;
  EXPECT_FALSE(Search(&copy, 1200, 3, 0, 1, 1000, 1).found);
  EXPECT_EQ(1000, LastPathSearchStats().expansions);
}

TEST(PathSearch, ReachOnOpenGroundIsSixteenCellsAndPartOfTheSeventeenth) {
  const int n = 101, c = 50;
  const Grid open = Open(n, n);
  int found_at[3] = {0, 0, 0};  // rings 16, 17, 18
  int total_at[3] = {0, 0, 0};
  for (int gy = c - 18; gy <= c + 18; ++gy) {
    for (int gx = c - 18; gx <= c + 18; ++gx) {
      const int ring = std::max(std::abs(gx - c), std::abs(gy - c));
      if (ring == 0) continue;
      Grid grid = open;
      const Found got = Search(&grid, n, n, c, c, gx, gy);
      if (ring <= 16) {
        ASSERT_TRUE(got.found) << gx << "," << gy;
        EXPECT_EQ(ring, got.steps);
      }
      if (ring >= 16) {
        total_at[ring - 16]++;
        found_at[ring - 16] += got.found;
      }
    }
  }
  EXPECT_EQ(total_at[0], found_at[0]);
  EXPECT_GT(found_at[1], 0);
  EXPECT_LT(found_at[1], total_at[1]);
  EXPECT_EQ(0, found_at[2]);
  Grid grid = open;
  const Found far = Search(&grid, n, n, c, c, 100, 100);
  EXPECT_FALSE(far.found);
  EXPECT_EQ(0, far.steps);
  EXPECT_EQ(1000, LastPathSearchStats().expansions);
  EXPECT_LE(LastPathSearchStats().nodes, kPathNodeStoreSize);
}

TEST(PathSearch, MarksEveryQueuedCellAndCanUndoThemExactly) {
  std::mt19937 rng(7);
  const Grid original = RandomGrid(&rng, 30, 20, 70);
  Grid grid = original;
  Search(&grid, 30, 20, 3, 3, 29, 19, -1, 0x80);
  const PathSearchStats stats = LastPathSearchStats();
  ASSERT_GT(stats.nodes, 20);
  int marked = 0;
  for (size_t i = 0; i < grid.size(); ++i) {
    if (grid[i] != original[i]) {
      EXPECT_EQ(5, grid[i]);
      ++marked;
    }
  }
  EXPECT_EQ(stats.nodes - 1, marked) << "every node's cell but the first node's (the start)";
  Grid other = original;
  UndoPathSearchMarks(other.data());  // another grid: nothing
  EXPECT_EQ(original, other);
  UndoPathSearchMarks(grid.data());
  EXPECT_EQ(original, grid);
}

}  // namespace
