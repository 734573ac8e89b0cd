// CMerAction: one command of the companion (a walk, run, hit, spell or work) waiting in its action queue
// (CMerCharacter::m_Actions). It is performed once, then waits for the server's answer ("+G" accepted, "+FL"
// refused) or for its time-out; the idle action stands in while nothing else is queued and is never done.
// Threads: the host's thread only. Destroying an action does nothing beyond freeing it (it also happens
// while the world model is torn down): the path steps a walk or run covered are dropped when its answer
// arrives (CMerSysMgr::OnActionAck), by the counts this action records.
#pragma once

#include <cstdint>

enum EMerActionKind : int32_t {
  kMerActionIdle = 0,
  kMerActionWalk = 1,
  kMerActionRun = 2,
  kMerActionHit = 3,
  kMerActionSpell = 5,
  kMerActionWork = 11,  // work on a dead target actor, or turn toward the player
};

// The hit sub-kinds and the command each sends: 0 3014 at the target actor; 1 3018; 2 3019; 3 3024;
// 4, 6, 7, 8, 10 3026 with the hit-mode codes 43, 44, 59, 60, 88; 5 3025; 9 3015 at the stored cell.
enum EMerHitKind : int32_t {
  kMerHitPlain = 0,
  kMerHit3018 = 1,
  kMerHit3019 = 2,
  kMerHit3024 = 3,
  kMerHitMode43 = 4,
  kMerHit3025 = 5,
  kMerHitMode44 = 6,
  kMerHitMode59 = 7,
  kMerHitMode60 = 8,
  kMerHitAtCell = 9,
  kMerHitMode88 = 10,
};

class CMerAction {
 public:
  // An unanswered action counts as done this long after it was performed.
  static constexpr uint32_t kTimeoutMs = 10000;

  // Waiting, not performed, no targets; the idle byte is set for kind 0 only.
  explicit CMerAction(int32_t kind);
  CMerAction(const CMerAction&) = delete;
  CMerAction& operator=(const CMerAction&) = delete;

  int32_t GetKind() const { return m_nKind; }
  bool IsMove() const { return m_nKind == kMerActionWalk || m_nKind == kMerActionRun; }
  bool IsIdle() const { return m_btIdle != 0; }
  bool IsPerformed() const { return m_bPerformed; }
  // Never for the idle action or one not yet performed; otherwise once it was answered or cancelled, or
  // once 10,000 ms have passed since it was performed (`now` by unsigned subtraction, across the wrap).
  bool IsDone(uint32_t now) const;
  bool IsDone() const;

  // The target as a cell (two 16-bit halves, x low) for walks, runs, hits at a cell and spells at a cell.
  void SetCell(int32_t x, int32_t y);
  int32_t CellX() const { return static_cast<int32_t>(static_cast<uint32_t>(m_nTarget) & 0xFFFFu); }
  int32_t CellY() const { return static_cast<int32_t>(static_cast<uint32_t>(m_nTarget) >> 16); }
  void SetTarget(int32_t actor_id) { m_nTarget = actor_id; }  // hits (and the spells 27, 37, 62)
  void SetMagic(int32_t magic_id) { m_nMagicId = magic_id; }
  void SetTargetActor(int32_t actor_id) { m_nTargetActor = actor_id; }  // spells and work
  void SetHitKind(int32_t hit_kind) { m_nHitKind = hit_kind; }
  // A walk or run: how many path steps it covers and which path they belong to (CMerSysMgr::PathSerial).
  void SetPathSteps(int32_t cells, uint32_t path_serial) {
    m_nCells = cells;
    m_dwPathSerial = path_serial;
  }
  // Stops waiting, so the action counts as done (once performed).
  void Cancel() { m_btWaiting = 0; }
  // Records the server's answer: waiting ends, the answer is kept (1 accepted, 0 refused).
  void Answer(bool accepted) {
    m_btWaiting = 0;
    m_btAnswer = accepted ? 1 : 0;
  }

  // Sends the action's command once (the first call; later calls do nothing): the walk and run commands,
  // the hit of the sub-kind, the spell by its magic, the work or the turn toward the player, and stamps the
  // movement manager's pacing clocks. A hit or spell whose target actor is gone is cancelled and sends
  // nothing. Without the world model nothing is sent; the idle action sends nothing.
  void Perform();

  uint8_t m_btWaiting = 1;  // 1 until the server answers or the action is cancelled
  uint8_t m_btAnswer = 0;   // 1 accepted, 0 refused
  uint8_t m_btIdle = 0;
  int32_t m_nKind = kMerActionIdle;
  int32_t m_nMagicId = 0;
  int32_t m_nTargetActor = 0;
  int32_t m_nTarget = 0;    // an actor id, or a cell as two 16-bit halves
  int32_t m_nHitKind = kMerHitPlain;
  uint32_t m_dwStartTick = 0;  // when it was performed
  bool m_bPerformed = false;   // the start tick is a real tick, 0 included
  int32_t m_nCells = 0;        // walk 1, run its length: the path steps it covers
  uint32_t m_dwPathSerial = 0;  // the path those steps belong to
};
