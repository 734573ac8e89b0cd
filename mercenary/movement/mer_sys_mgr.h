// CMerSysMgr: the movement manager. It holds the companion's current path and turns its first steps into
// walk and run actions, keeps guard mode with its patrol square, answers where to stand (a free cell near
// the player, a cell safe from enemies, a cell to cast from, a cell beside rock), and keeps the pacing clocks
// that decide when the next move, hit or spell may start, with the gates that read them.
// Threads: the host's thread only; one process-wide instance (Mer().mgr). It reads the world model, the map
// and the host through Mer(); without the world model or the map every search fails and every gate is shut.
// Ownership: owns its path (a list of CMerPathStep). Clocks are 32-bit ticks compared across the wrap; they
// start at the current tick (construction, ResetClocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mercenary/path/path_search.h"

class CMerActor;
class CMerCharacter;

class CMerSysMgr {
 public:
  static constexpr int32_t kCastSide = 25;  // the cast-score grid around the player
  static constexpr int32_t kGuardSide = 7;  // the guard cast grid around the guard centre
  static constexpr int32_t kStepCostMs = 620;

  CMerSysMgr();
  ~CMerSysMgr();
  CMerSysMgr(const CMerSysMgr&) = delete;
  CMerSysMgr& operator=(const CMerSysMgr&) = delete;

  // --- the path ---
  // Frees the path and clears the stand-path flag.
  void ClearPath();
  // True at once, the path untouched, when (x, y) is the companion's cell. Otherwise the path is replaced
  // by one searched on the marked scratch grid (none when the companion's x or y is not above 0, the goal is
  // off the map or the map has no grid); the goal becomes (x, y), the stand-path flag 0. True when a path
  // was found.
  bool FindPathTo(int32_t x, int32_t y);
  // With a path: searches again to its goal with the repath cells (the companion's own cell and the next
  // count - 1 along the repath direction) walled off; no path when the companion's x or y is not above 0.
  void RepathAround();
  // The per-tick step after the action queue's: turns the path's first steps into one walk or run action
  // while the companion may act. What it lets out goes to the exception log ("MerSysMgr",
  // "CMerSysMgr::AutoRunNextStep", 700).
  void AutoRunNextStep();
  // Drops the first `steps` steps; an emptied path clears the stand-path flag.
  void AdvancePath(int32_t steps);
  // The goal, or -1, -1 and false without a path.
  bool GetPathGoal(int32_t* x, int32_t* y) const;
  bool HasPath() const { return path_ != nullptr; }
  int32_t PathLength() const;
  const CMerPathStep* Path() const { return path_; }
  // Changes whenever the path is replaced or freed, so a move answered later knows whether its steps are
  // still the first ones.
  uint32_t PathSerial() const { return path_serial_; }
  bool HasStandPath() const { return path_ != nullptr && m_btStandPath != 0; }
  // A path to the first stand cell around the companion (6 rings, no hostile monster within 2 cells),
  // searched first toward the player; it replaces the path and sets the stand-path flag. False, the path
  // untouched, when there is none (or the companion already stands well).
  bool FindStandPath();

  // --- guard mode ---
  // While guarding any call ends guard mode ("退出守护模式"); otherwise `on` starts it around (x, y) with
  // the leash 17 and the scan 7 and shows its notice. Notices go to IMerHost::ShowNotice (flags 128,
  // colour 1535) when a host is set. Ending guard mode keeps the half-sizes.
  void SetGuardMode(bool on, int32_t x, int32_t y);
  bool IsGuarding() const { return m_btGuard != 0; }
  // |x - centre x| <= leash and |y - centre y| <= leash.
  bool InGuardSquare(int32_t x, int32_t y) const;
  void SetAreaByte(uint8_t value) { m_btAreaByte = value; }  // message 708; nothing else reads it
  uint8_t AreaByte() const { return m_btAreaByte; }
  int32_t GuardX() const { return m_nGuardX; }
  int32_t GuardY() const { return m_nGuardY; }
  int32_t ScanHalfSize() const { return m_nScanHalf; }
  int32_t LeashHalfSize() const { return m_nLeashHalf; }

  // --- where to stand ---
  // Not negative, not blocked on the map, and, within 12 cells of the companion on both axes, no live actor
  // standing exactly on it.
  bool IsFreeForStep(int32_t x, int32_t y) const;
  // Free for a step and, for r > 0, no enemy (a live monster or special race that is neither an own pet nor
  // of an excluded name) standing on a cell of the square of r around it that lies within 12 cells of the
  // companion.
  bool IsSafeCell(int32_t x, int32_t y, int32_t r) const;
  // The first cell free for a step (and safe within 1 when `safe`) on the rings 1 and 2 around (x, y),
  // clockwise from the side facing the companion; -1, -1 and false when there is none.
  bool FindFreeCellNear(int32_t x, int32_t y, int32_t* out_x, int32_t* out_y, bool safe) const;
  // The first cell free for a step on the rings n down to 2 around the companion, clockwise from the side
  // away from the player; -1, -1 and false for n < 1 or when there is none.
  bool FindFarFreeCell(int32_t* out_x, int32_t* out_y, int32_t n) const;
  // For a cell free for a step, the first neighbour blocked on the map, trying the directions from the
  // host's start direction clockwise; -1, -1 and false otherwise.
  bool FindMineCell(int32_t x, int32_t y, int32_t* rock_x, int32_t* rock_y) const;
  // A cell beside rock to dig from: the companion's cell, the path goal, or the first on the rings 1-4
  // around the player; -1, -1 and false when there is none.
  bool FindMineSpot(int32_t* x, int32_t* y) const;
  // The cell from which to cast at an actor: in guard mode FindGuardCastCell's answer; otherwise scored on
  // the 25 x 25 cells around the player (near the player's cell is better, blocked cells and actors
  // count against), keeping the companion's cell or a near one when it scores within 80 % of the best.
  // False (and -1, -1) when the target is missing, the player or dead, or when no cell scores 0 or more.
  bool FindCastCell(int32_t target_id, int32_t* out_x, int32_t* out_y);
  // In guard mode: the first cell of the 7 x 7 square around the guard centre, nearest the centre first,
  // that is not blocked and lies farther than 3, then 2, then 1 cells from every live player of camp 0x45;
  // the guard centre when none. Always true.
  bool FindGuardCastCell(int32_t target_id, int32_t* out_x, int32_t* out_y) const;
  // The last score grid of FindCastCell, [x index][y index], for the cell (player - 12 + i, player - 12 + k).
  int32_t CastScore(int32_t i, int32_t k) const {
    return i >= 0 && k >= 0 && i < kCastSide && k < kCastSide ? m_nCastScores[i][k] : INT32_MIN;
  }

  // --- the tasks the AI hands over ---
  // The follow task: while the companion may act, in guard mode it picks an attack target from the scanned
  // square and patrols to a random safe cell of it; otherwise it stays beside the player, keeps a path
  // whose goal is beside the player, or searches a path to a safe free cell beside the player.
  void Follow();
  // While the companion may act and the path goal is not already (x, y): FindPathTo(x, y).
  void MoveTo(int32_t x, int32_t y);

  // --- the gates ---
  // Not paused, the current action idle or done, and the next move's time passed.
  bool CanAct() const;
  // Not paused, the current action idle or done, not riding without the ride-act flag, the next hit's
  // time passed.
  bool CanHit() const;
  // Not paused, the current action idle or done, MP above 0 and not below the magic's cost, not riding
  // without the ride-act flag; then the toggles 12, 25, 26, 43, 44, 59, 60 wait for the next spell only, and
  // every other magic also for 720 ms (or 520 ms) after the last move and after the last hit.
  bool CanCast(int32_t magic_id) const;

  // --- the clocks ---
  // The server answered the current action ("+G" accepted, "+FL" refused): an accepted move drops the path
  // steps it covered when its path is still the one in place; in guard mode a move that ends outside the
  // guard square clears the targets and heads back to the centre; hits clear their buff bits; the clocks
  // of the action's kind advance; the action stops waiting.
  void OnActionAck(bool ok);
  // The server set the companion's cell (messages 5, 9, 3053): the next move and hit wait 620 ms more.
  void OnMoveAck();
  // Message 100's delay: the next move and hit wait `ms` more.
  void AddDelay(uint16_t ms);
  // The server reports a cast of the companion (message 17).
  void OnSpellCast(int32_t magic_id);
  // Every pacing clock to the current tick (construction, and every reset of the world model: login,
  // dismissal, a lost or closed connection).
  void ResetClocks();

  // The pacing clocks, in this order; the senders and the action queue stamp the "sent" ones.
  uint32_t m_dwLastHitSent = 0;
  uint32_t m_dwLastSpellSent = 0;
  uint32_t m_dwLastMoveSent = 0;
  uint32_t m_dwNextHit = 0;
  uint32_t m_dwNextSpell = 0;
  uint32_t m_dwNextMove = 0;
  uint32_t m_dwSpareClock = 0;

 private:
  // The map's scratch grid holding the map with the actors marked on it; null when the world model or the
  // map's grid is missing. Every byte written into it is noted with the map (CMerMap::RestoreScratch), and
  // every search on it is undone once its path is taken, so the next one starts from the map again.
  uint8_t* MarkedGrid();
  // Walls one scratch cell off for the next search, noted with the map.
  void WallOff(uint8_t* grid, size_t cell);
  void SetPath(CMerPathStep* path);
  void SetRepath(int32_t dx, int32_t dy, int32_t count);
  // Pushes a walk (cells 1) or run (cells > 1) to the companion's cell + cells x (dx, dy).
  void PushMove(CMerCharacter& me, int32_t direction, int32_t dx, int32_t dy, int32_t cells);
  void StepOnce();
  bool IsEnemyOn(int32_t x, int32_t y) const;
  void ScanGuardSquare();
  void Patrol();

  CMerPathStep* path_ = nullptr;
  uint32_t path_serial_ = 0;
  int32_t m_nGoalX = -1;
  int32_t m_nGoalY = -1;
  int32_t m_nRepathDx = 0;
  int32_t m_nRepathDy = 0;
  int32_t m_nRepathCount = 0;
  int32_t m_nNearDistance = 6;
  int32_t m_nNearRadius = 2;
  uint8_t m_btStandPath = 0;
  int32_t m_nCastScores[kCastSide][kCastSide] = {};
  uint8_t m_btGuard = 0;
  uint8_t m_btAreaByte = 0;
  int32_t m_nGuardX = 0;
  int32_t m_nGuardY = 0;
  int32_t m_nScanHalf = 5;
  int32_t m_nLeashHalf = 10;
  std::vector<uint32_t> marked_;  // the cells MarkedGrid wrote, kept to reuse its storage
};
