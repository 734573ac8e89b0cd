// Breadth-first path search over the map's scratch grid.
#include "mercenary/path/path_search.h"

#include <algorithm>
#include <limits>

namespace {

// Finds a shortest path in steps by expanding nodes in creation order from a fixed array that
// doubles as the queue. Each created node marks its cell in the caller's grid and saves the old
// byte; when the goal is created, BuildPath follows the parent links back. The node count,
// expansion count and grid pointer stay in globals after the search, so UndoPathSearchMarks must
// run before another search replaces them.
constexpr uint8_t kVisitMark = 5;

// Neighbour order of the search and the direction code of each neighbour index.
constexpr int8_t kNeighbourDx[8] = {0, 0, -1, 1, 1, 1, -1, -1};
// These tables and the step array in PathSearch share one index order. Index 4, for instance, is
// (1, -1), direction 1 and cell step 1 - w, so they must be changed together.
constexpr int8_t kNeighbourDy[8] = {-1, 1, 0, 0, -1, 1, 1, -1};
constexpr uint8_t kNeighbourDirection[8] = {0, 4, 6, 2, 1, 3, 5, 7};

// The node store shared by all searches; only the nodes of the last search are meaningful.
CMerPathNode g_PathNodes[kPathNodeStoreSize];
int32_t g_node_count = 0;
int32_t g_expansions = 0;
uint8_t* g_marked_grid = nullptr;

CMerPathStep* BuildPath(int32_t goal_node, int32_t* steps_out) {
  CMerPathStep* head = nullptr;
  int32_t steps = 0;
  try {
    // Walks from the goal back to the start and prepends each step, so the list comes out in
    // walking order. The start has parent -1 and adds no step.
    for (int32_t i = goal_node; g_PathNodes[i].parent >= 0; i = g_PathNodes[i].parent) {
      head = new CMerPathStep{kNeighbourDirection[g_PathNodes[i].neighbour], head};
      ++steps;
    }
  } catch (...) {
    FreePath(&head);
    throw;
  }
  if (steps_out) *steps_out = steps;
  return head;
}

CMerPathStep* Found(int32_t goal_node, int32_t expansions, int32_t* steps_out) {
  // The counts are stored before the list is allocated, so the marks can still be undone if an
  // allocation throws.
  g_node_count = goal_node + 1;
  g_expansions = expansions;
  return BuildPath(goal_node, steps_out);
}

bool FitsInt16(int32_t v) {
  return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

}  // namespace

CMerPathStep* PathSearch(uint8_t* grid, int16_t width, int16_t height, int16_t startX, int16_t startY,
                         int16_t goalX, int16_t goalY, int32_t* limitAndSteps, uint32_t passMask) {
  // The limit must be read before the next line clears it, as the same variable returns the step
  // count.
  int32_t limit = limitAndSteps ? *limitAndSteps : -1;
  if (limitAndSteps) *limitAndSteps = 0;
  if (limit < 0) limit = kPathDefaultNodeLimit;
  g_node_count = 0;
  g_expansions = 0;
  g_marked_grid = grid;
  if (!grid) return nullptr;
  const int32_t w = width;
  const int32_t h = height;
  if (startX < 0 || startX >= w || startY < 0 || startY >= h) return nullptr;
  if (goalX < 0 || goalX >= w || goalY < 0 || goalY >= h) return nullptr;
  // With a pass mask of 0x80 this is 0x7F: a byte of 0x80 can be entered, while the mark 5 cannot,
  // which keeps queued cells from being queued again.
  const uint8_t refused = static_cast<uint8_t>(~passMask);  // bits that make a byte not enterable
  const int32_t goal = goalY * w + goalX;
  if (grid[goal] & refused) return nullptr;

  // The budget is tested only between expansions, so one expansion may overshoot it by up to seven
  // nodes. The store still suffices: 1,000 expansions reach index 8,000 at most.
  const int32_t budget = std::min((w - 1) * (h - 1), limit);
  const int32_t start = startY * w + startX;
  g_PathNodes[0] = CMerPathNode{start, -1, startX, startY, 0, grid[start]};
  const int32_t step[8] = {-w, w, -1, 1, 1 - w, 1 + w, w - 1, -w - 1};
  int32_t last = 0;  // index of the last node created
  int32_t head = 0;  // next node to expand
  int32_t expansions = 0;

  // head passing last means that the queue is empty and every reachable cell has been tried.
  while (expansions < kPathMaxExpansions && last < budget && head <= last) {
    const CMerPathNode node = g_PathNodes[head];
    ++expansions;
    // Away from the edges no neighbour can leave the grid, so the bounds tests are skipped.
    const bool interior = node.x > 0 && node.x < w - 1 && node.y > 0 && node.y < h - 1;
    for (int32_t k = 0; k < 8; ++k) {
      const int32_t nx = node.x + kNeighbourDx[k];
      const int32_t ny = node.y + kNeighbourDy[k];
      if (!interior && (nx < 0 || nx >= w || ny < 0 || ny >= h)) continue;
      const int32_t cell = node.cell + step[k];
      const uint8_t byte = grid[cell];
      if (byte & refused) continue;
      grid[cell] = kVisitMark;
      ++last;
      g_PathNodes[last] = CMerPathNode{cell, head, static_cast<int16_t>(nx), static_cast<int16_t>(ny),
                                       static_cast<uint8_t>(k), byte};
      if (cell == goal) return Found(last, expansions, limitAndSteps);
    }
    ++head;
  }
  g_node_count = last + 1;
  g_expansions = expansions;
  return nullptr;
}

CMerPathStep* PathSearchDefault(uint8_t* grid, int32_t width, int32_t height, int32_t startX, int32_t startY,
                                int32_t goalX, int32_t goalY, uint32_t passMask) {
  // The range test comes before the casts, which would otherwise wrap: 70,000 would become 4,464.
  if (!FitsInt16(width) || !FitsInt16(height) || !FitsInt16(startX) || !FitsInt16(startY) ||
      !FitsInt16(goalX) || !FitsInt16(goalY)) {
    return nullptr;
  }
  int32_t limit = kPathDefaultNodeLimit;
  return PathSearch(grid, static_cast<int16_t>(width), static_cast<int16_t>(height), static_cast<int16_t>(startX),
                    static_cast<int16_t>(startY), static_cast<int16_t>(goalX), static_cast<int16_t>(goalY), &limit,
                    passMask);
}

void FreePath(CMerPathStep** head) {
  if (!head) return;
  CMerPathStep* step = *head;
  while (step) {
    CMerPathStep* next = step->next;
    delete step;
    step = next;
  }
  *head = nullptr;
}

void UndoPathSearchMarks(uint8_t* grid) {
  if (!grid || grid != g_marked_grid) return;
  // Reverse order matters when the pass mask admits 5 and a cell is marked twice: the later node
  // saved 5, the earlier one the original byte, which must be written last. Index 0 is skipped
  // because the start is not marked.
  for (int32_t i = g_node_count - 1; i >= 1; --i) grid[g_PathNodes[i].cell] = g_PathNodes[i].saved;
  g_node_count = 0;
}

PathSearchStats LastPathSearchStats() { return PathSearchStats{g_expansions, g_node_count}; }
