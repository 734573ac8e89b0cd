// The movement manager's path: searching it on the marked scratch grid, walking its first steps as walk and
// run actions, searching again around a blocked step, and guard mode.
#include "mercenary/movement/mer_sys_mgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mercenary/diag/guard.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/path/direction.h"
#include "mercenary/path/path_search_near.h"
#include "mercenary/world/mer_world.h"

namespace {

// Keeps the companion's path as a linked list of steps and turns its front into queued walk or run
// actions. A search takes the scratch grid with the actors marked on it, runs, has its own marks
// undone and hands the result to SetPath, the one place where a path is replaced and the serial
// raised. StepOnce then reads the first steps, searches again if they are blocked, and queues one
// action stamped with that serial. The steps stay in the list until AdvancePath removes them.
const MerGuardSite kAutoRunSite{".\\MerSysMgr", "CMerSysMgr::AutoRunNextStep", 700};

constexpr int32_t kGuardLeash = 17;
constexpr int32_t kGuardScan = 7;
constexpr int32_t kNoticeFlags = 128;
constexpr int32_t kNoticeColour = 1535;
constexpr int32_t kRunMinimumHp = 9;
constexpr int32_t kRunLimitShorter = 0x08;  // the world's run limit: every run one cell shorter
constexpr uint16_t kStatusCannotAct = 0x400;

const char kGuardOffText[] = "退出守护模式";
const char kGuardOnFormat[] = "进入守护模式，守护中心点为（%d，%d），巡逻范围为%d×%d！";

// Without a host the text is dropped. The length is in bytes without the terminator, so it is not
// the number of Chinese characters.
void Notice(const char* text) {
  IMerHost* host = Mer().host;
  if (host) host->ShowNotice(text, static_cast<int32_t>(std::strlen(text)), kNoticeFlags, kNoticeColour);
}

int32_t StepDirection(const CMerPathStep* step) { return step ? step->direction : 0; }

}  // namespace

CMerSysMgr::CMerSysMgr() { ResetClocks(); }

CMerSysMgr::~CMerSysMgr() { FreePath(&path_); }

// Takes ownership of the list and frees the old one, so a pointer into the current path must never
// be passed in. The serial rises even for null, which lets an action queued for an earlier path be
// told from one for this path.
void CMerSysMgr::SetPath(CMerPathStep* path) {
  FreePath(&path_);
  path_ = path;
  ++path_serial_;
}

// With no path the serial stays as it is, so repeated calls do not look like new paths; the stand
// mark is dropped either way.
void CMerSysMgr::ClearPath() {
  if (path_) SetPath(nullptr);
  m_btStandPath = 0;
}

int32_t CMerSysMgr::PathLength() const {
  int32_t n = 0;
  for (const CMerPathStep* step = path_; step; step = step->next) ++n;
  return n;
}

// The stored goal outlives its path, so it is reported only while steps remain; otherwise both
// values are -1. Either pointer may be null.
bool CMerSysMgr::GetPathGoal(int32_t* x, int32_t* y) const {
  const bool has = path_ != nullptr;
  if (x) *x = has ? m_nGoalX : -1;
  if (y) *y = has ? m_nGoalY : -1;
  return has;
}

// The serial is kept, since the remaining steps still belong to the same path. Asking for more
// steps than are left just empties the list: 5 on a path of 3 frees 3.
void CMerSysMgr::AdvancePath(int32_t steps) {
  for (int32_t i = 0; i < steps && path_; ++i) {
    CMerPathStep* first = path_;
    path_ = first->next;
    delete first;
  }
  if (!path_) m_btStandPath = 0;
}

uint8_t* CMerSysMgr::MarkedGrid() {
  MerProcess& p = Mer();
  if (!p.world || !p.map) return nullptr;
  // A full copy of a 1,200 x 1,200 map for every search costs more than the search: only what the last
  // search changed is put back.
  uint8_t* grid = p.map->RestoreScratch();
  if (!grid) return nullptr;
  // The marks are noted one by one so that the next RestoreScratch can put them back; an unnoted
  // one would stay as an obstacle after its actor had left. The grid belongs to the map and is
  // shared by all searches.
  marked_.clear();
  p.world->MarkActors(grid, p.map->width(), p.map->height(), &marked_);
  for (uint32_t cell : marked_) p.map->NoteScratchWrite(cell);
  return grid;
}

// The caller must have checked that the cell is on the map, as the index is used directly.
void CMerSysMgr::WallOff(uint8_t* grid, size_t cell) {
  grid[cell] = 1;
  Mer().map->NoteScratchWrite(cell);
}

// Already standing on the goal counts as success and leaves the present path alone, so true does
// not promise that a path exists. Past that point the old path is gone, even if the new goal turns
// out to be off the map or out of reach.
bool CMerSysMgr::FindPathTo(int32_t x, int32_t y) {
  MerProcess& p = Mer();
  if (!p.world || !p.map) return false;
  const CMerCharacter& me = p.world->m_Companion;
  if (x == me.m_nX && y == me.m_nY) return true;
  SetPath(nullptr);
  if (me.m_nX <= 0 || me.m_nY <= 0 || x < 0 || y < 0 || x >= p.map->width() || y >= p.map->height()) return false;
  uint8_t* grid = MarkedGrid();
  CMerPathStep* path = grid ? PathSearchDefault(grid, p.map->width(), p.map->height(), me.m_nX, me.m_nY, x, y,
                                                p.map->pass_mask())
                            : nullptr;
  UndoPathSearchMarks(grid);
  // A completed call raises the serial twice, here and when the old path was dropped, so serials
  // should be compared for equality only. The goal is stored even after a failed search, where
  // GetPathGoal hides it.
  SetPath(path);
  m_nGoalX = x;
  m_nGoalY = y;
  m_btStandPath = 0;
  return path != nullptr;
}

// Searches again to the goal already stored, using the direction and count from the last
// SetRepath, which must therefore come first. If no way is found the companion is left without a
// path, so callers have to test path_ afterwards.
void CMerSysMgr::RepathAround() {
  MerProcess& p = Mer();
  if (!path_ || !p.world || !p.map) return;
  SetPath(nullptr);
  const CMerCharacter& me = p.world->m_Companion;
  if (me.m_nX <= 0 || me.m_nY <= 0) return;
  uint8_t* grid = MarkedGrid();
  if (!grid) return;
  const int32_t w = p.map->width(), h = p.map->height();
  // The walls start at the companion's own cell, which the search neither tests nor marks.
  for (int32_t i = 0; i < m_nRepathCount; ++i) {
    // Computed in 64 bits so that a large offset cannot overflow before the bounds check; cells
    // off the map are skipped.
    const int64_t x = static_cast<int64_t>(me.m_nX) + static_cast<int64_t>(i) * m_nRepathDx;
    const int64_t y = static_cast<int64_t>(me.m_nY) + static_cast<int64_t>(i) * m_nRepathDy;
    if (x < 0 || y < 0 || x >= w || y >= h) continue;
    WallOff(grid, static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x));
  }
  CMerPathStep* path = PathSearchDefault(grid, w, h, me.m_nX, me.m_nY, m_nGoalX, m_nGoalY, p.map->pass_mask());
  UndoPathSearchMarks(grid);
  SetPath(path);
}

bool CMerSysMgr::FindStandPath() {
  MerProcess& p = Mer();
  if (!p.world || !p.map) return false;
  const CMerCharacter& me = p.world->m_Companion;
  uint8_t* grid = MarkedGrid();
  if (!grid) return false;
  // The companion's own facing is the fallback when there is no host or it reports (-1, -1);
  // otherwise the search gets the direction towards the player.
  int32_t direction = me.m_btDir;
  if (p.host) {
    int32_t px = -1, py = -1;
    p.host->GetPlayerPos(&px, &py);
    if (px != -1 || py != -1) direction = DirOfDelta(px - me.m_nX, py - me.m_nY);
  }
  int16_t x = -1, y = -1;
  CMerPathStep* path =
      PathSearchNear(grid, p.map->width(), p.map->height(), static_cast<int16_t>(me.m_nX), static_cast<int16_t>(me.m_nY),
                     static_cast<int16_t>(m_nNearDistance), static_cast<int16_t>(m_nNearRadius),
                     static_cast<int8_t>(direction), &x, &y, p.map->pass_mask());
  UndoPathSearchMarks(grid);
  // Returns before SetPath, so unlike FindPathTo a failure keeps the old path and its goal.
  if (!path) return false;
  SetPath(path);
  m_nGoalX = x;
  m_nGoalY = y;
  m_btStandPath = 1;
  return true;
}

void CMerSysMgr::SetRepath(int32_t dx, int32_t dy, int32_t count) {
  m_nRepathDx = dx;
  m_nRepathDy = dy;
  m_nRepathCount = count;
}

// The target lies in a straight line: from (10, 10) with dx = 1, dy = 0 and 2 cells it is a run to
// (12, 10). The same offset and count are saved for RepathAround, so a later detour starts from
// this move.
void CMerSysMgr::PushMove(CMerCharacter& me, int32_t direction, int32_t dx, int32_t dy, int32_t cells) {
  me.m_btDir = static_cast<uint8_t>(direction);
  auto action = std::make_unique<CMerAction>(cells > 1 ? kMerActionRun : kMerActionWalk);
  action->SetCell(me.m_nX + cells * dx, me.m_nY + cells * dy);
  action->SetPathSteps(cells, path_serial_);
  me.PushAction(std::move(action));
  SetRepath(dx, dy, cells);
}

void CMerSysMgr::AutoRunNextStep() {
  MerGuard(kAutoRunSite, [this] { StepOnce(); });
}

void CMerSysMgr::StepOnce() {
  MerProcess& p = Mer();
  if (!p.world || !CanAct() || !path_) return;
  CMerWorld& world = *p.world;
  CMerCharacter& me = world.m_Companion;
  if ((me.m_wStatus & kStatusCannotAct) || me.IsStateLocked()) return;
  const int32_t cx = me.m_nX, cy = me.m_nY;
  int32_t d = StepDirection(path_), dx = 0, dy = 0;
  DirOffset(d, &dx, &dy);
  const bool may_run = me.m_nHP >= kRunMinimumHp && me.m_wWeight <= me.m_wMaxWeight;

  // A first step that has become blocked: around it first.
  if (!IsFreeForStep(cx + dx, cy + dy)) {
    SetRepath(dx, dy, 1);
    RepathAround();
    if (!path_) return;
    d = StepDirection(path_);
    DirOffset(d, &dx, &dy);
  }
  if (may_run) {
    int32_t g = me.IsRiding() ? me.m_nRideRunCells : 2;
    // On foot the limit turns 2 into 1, which fails the g >= 2 test below, so the companion walks.
    if (world.m_nRunLimit & kRunLimitShorter) --g;
    // Counts the leading steps that share one direction, up to g. A turn or the path's end before
    // g means a walk, since a run covers its cells in a straight line.
    int32_t straight = 0;
    for (const CMerPathStep* step = path_; step && straight < g && step->direction == d; step = step->next) {
      ++straight;
    }
    if (g >= 2 && straight == g) {
      bool clear = true;
      // Starts at 2 because the first cell was dealt with above; each further cell of the run must
      // be free too.
      for (int32_t i = 2; i <= g && clear; ++i) clear = IsFreeForStep(cx + i * dx, cy + i * dy);
      if (clear) {
        PushMove(me, d, dx, dy, g);
        return;
      }
      // After a blocked run the detour is only walked, one cell, and running is considered again
      // at the next call.
      SetRepath(dx, dy, g);
      RepathAround();
      if (!path_) return;
      d = StepDirection(path_);
      DirOffset(d, &dx, &dy);
    }
  }
  PushMove(me, d, dx, dy, 1);
}

// Works as a switch: while guarding, any call turns it off and ignores both the flag and the new
// centre. The half-sizes are not reset on leaving.
void CMerSysMgr::SetGuardMode(bool on, int32_t x, int32_t y) {
  if (m_btGuard) {
    m_btGuard = 0;
    Notice(kGuardOffText);
    return;
  }
  if (!on) return;
  m_btGuard = 1;
  m_nGuardX = x;
  m_nGuardY = y;
  m_nLeashHalf = kGuardLeash;
  m_nScanHalf = kGuardScan;
  char text[128];
  std::snprintf(text, sizeof(text), kGuardOnFormat, static_cast<int>(x), static_cast<int>(y), kGuardScan, kGuardScan);
  Notice(text);
}

// Both edges are included: with the centre at x = 15 and a leash of 17, 32 is inside and 33 is
// not. The 64-bit differences cannot overflow for any pair of coordinates. Whether guard mode is
// on is left to the caller.
bool CMerSysMgr::InGuardSquare(int32_t x, int32_t y) const {
  const int64_t dx = static_cast<int64_t>(x) - m_nGuardX;
  const int64_t dy = static_cast<int64_t>(y) - m_nGuardY;
  return std::llabs(dx) <= m_nLeashHalf && std::llabs(dy) <= m_nLeashHalf;
}
