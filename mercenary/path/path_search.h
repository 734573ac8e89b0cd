// The path finder: a breadth-first search over a byte grid (row length = width) in eight directions that
// returns the walk as a list of direction codes.
// Threads: one search at a time (the node store is shared); the plug-in runs them on the host's thread.
// Grid: a byte is enterable when it has no bit outside the pass mask; the search writes 5 into every cell
// it queues, so the grid is the caller's scratch copy (CMerMap::CopyGrid).
// Caps: at most 1,000 expansions; no expansion once the last node's index has reached the node budget
// (the smaller of (width - 1) x (height - 1) and the caller's limit). The goal is tested when a node is
// created; the start cell is neither tested nor marked. Among equal paths the first found under the
// neighbour order N, S, W, E, NE, SE, SW, NW wins.
#pragma once

#include <cstdint>

// One step of a found path; the list starts with the first step from the start. The caller owns the list
// and frees it with FreePath (each element is a plain new, so a caller may also delete steps one by one).
struct CMerPathStep {
  uint8_t direction;  // 0-7
  CMerPathStep* next;
};

// One node of the search. Parents are linked by index into the node store (-1 for the start), and each
// node keeps the byte its cell held before the search marked it, so the marks can be undone exactly.
struct CMerPathNode {
  int32_t cell;    // y x width + x
  int32_t parent;  // node index, -1 for the start
  int16_t x;
  int16_t y;
  uint8_t neighbour;  // 0-7 in the order N, S, W, E, NE, SE, SW, NW
  uint8_t saved;      // the cell's byte before the search
};

constexpr int32_t kPathDefaultNodeLimit = 648024;
constexpr int32_t kPathMaxExpansions = 1000;
// The most nodes a search can create: the start and eight for each expansion.
constexpr int32_t kPathNodeStoreSize = 1 + 8 * kPathMaxExpansions;

// Searches from (startX, startY) to (goalX, goalY). On entry *limitAndSteps is the node limit (negative:
// 648,024); on return it holds the number of steps of the path, 0 when there is none. No path for a null
// grid, a start or goal outside the grid, or a goal that is not enterable. A null limitAndSteps uses the
// default limit. Throws std::bad_alloc only when the result list cannot be allocated (nothing leaks).
CMerPathStep* PathSearch(uint8_t* grid, int16_t width, int16_t height, int16_t startX, int16_t startY,
                         int16_t goalX, int16_t goalY, int32_t* limitAndSteps, uint32_t passMask);

// PathSearch with the node limit 648,024; arguments outside the 16-bit range give no path.
CMerPathStep* PathSearchDefault(uint8_t* grid, int32_t width, int32_t height, int32_t startX, int32_t startY,
                                int32_t goalX, int32_t goalY, uint32_t passMask);

// Frees every element and sets the head to none; a null holder or head does nothing.
void FreePath(CMerPathStep** head);

// Puts back the bytes of every cell the last search marked in `grid`, in reverse order, and forgets them;
// nothing when `grid` is not the grid of the last search. Lets one scratch grid serve several searches.
void UndoPathSearchMarks(uint8_t* grid);

// What the last search did, for tests and benchmarks.
struct PathSearchStats {
  int32_t expansions;
  int32_t nodes;  // nodes created, the start included (0 when the arguments were refused)
};
PathSearchStats LastPathSearchStats();
