// The pacing clocks and the gates that read them: when the companion may next move, hit or cast, and how
// the server's answers move those times. The gates and the clocks use two different tables of spell classes
// on purpose (27 and 62 gate at 520 ms but pace at 720 ms, 88 paces no move).
#include <initializer_list>

#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/world/mer_world.h"

namespace {

// Pauses in milliseconds, each added to a clock or to the tick of a send. A plain hit sent at 1000
// with hit speed 3 allows the next move after 1550 and the next hit after 1000 + 1080 - 3 x 80 =
// 1840.
constexpr uint32_t kHitMovePauseMs = 550;
constexpr uint32_t kHitBaseMs = 1080;
constexpr uint32_t kHitPerSpeedMs = 80;
constexpr uint32_t kSpellPauseMs = 720;
constexpr uint32_t kShortSpellPauseMs = 520;
constexpr uint32_t kTurnSpellExtraMs = 3000;
constexpr uint32_t kMoveSpellMinimumMs = 1800;

bool OneOf(int32_t m, std::initializer_list<int32_t> ids) {
  for (int32_t id : ids) {
    if (m == id) return true;
  }
  return false;
}

// The gate classes of CanCast.
bool IsToggle(int32_t m) { return OneOf(m, {12, 25, 26, 43, 44, 59, 60}); }
// An id that is neither here nor in IsToggle falls through to the 520 ms pause in CanCast.
bool GatesAt720(int32_t m) {
  return OneOf(m, {1, 5, 6, 9, 10, 11, 13, 22, 23, 24, 32, 33, 37, 45, 49, 51, 52, 53, 54, 67, 71, 87, 89, 90});
}

// Null without a world model; the gates test it first, which is what keeps them shut then.
CMerCharacter* Companion() { return Mer().world ? &Mer().world->m_Companion : nullptr; }

// The start of every gate: not paused and nothing waiting for an answer.
bool MayStart(const CMerCharacter& me, uint32_t now) {
  if (me.m_btPaused) return false;
  const CMerAction* current = me.FrontAction();
  // An empty queue counts as idle. An action that is pushed but not yet performed already shuts
  // the gates.
  return !current || current->IsIdle() || current->IsDone(now);
}

// CanAct does not ask this, so a riding companion can still move while its hits and spells are
// held.
bool RidingWithoutActFlag(const CMerCharacter& me) { return me.IsRiding() && me.m_btRideAct == 0; }

}  // namespace

// The gates compare strictly, so moves and hits open one tick later, not at once. The last-move
// and last-hit clocks also become now, so a spell that is no toggle waits out its 520 or 720 ms
// first.
void CMerSysMgr::ResetClocks() {
  const uint32_t now = MerNowMs();
  m_dwLastHitSent = m_dwLastSpellSent = m_dwLastMoveSent = now;
  m_dwNextHit = m_dwNextSpell = m_dwNextMove = now;
  m_dwSpareClock = now;
}

bool CMerSysMgr::CanAct() const {
  const CMerCharacter* me = Companion();
  const uint32_t now = MerNowMs();
  return me && MayStart(*me, now) && MerPassed(now, m_dwNextMove);
}

bool CMerSysMgr::CanHit() const {
  const CMerCharacter* me = Companion();
  const uint32_t now = MerNowMs();
  return me && MayStart(*me, now) && !RidingWithoutActFlag(*me) && MerPassed(now, m_dwNextHit);
}

bool CMerSysMgr::CanCast(int32_t magic_id) const {
  const CMerCharacter* me = Companion();
  const uint32_t now = MerNowMs();
  if (!me || !MayStart(*me, now)) return false;
  // MP 0 needs its own test: for a magic that costs nothing, 0 < 0 is false and would let the cast
  // through.
  if (me->m_nMP == 0 || me->m_nMP < me->GetMagicCost(magic_id)) return false;
  if (RidingWithoutActFlag(*me)) return false;
  if (IsToggle(magic_id)) return MerReached(now, m_dwNextSpell);
  const uint32_t d = GatesAt720(magic_id) ? kSpellPauseMs : kShortSpellPauseMs;
  // The move side is inclusive and the hit side strict. With d = 720, a move sent at 1000 opens
  // the gate at 1720, a hit sent at 1000 only at 1721.
  return MerReached(now, m_dwLastMoveSent + d) && MerReached(now, m_dwNextSpell) &&
         MerPassed(now, m_dwLastHitSent + d);
}

void CMerSysMgr::OnActionAck(bool ok) {
  MerProcess& p = Mer();
  if (!p.world) return;
  CMerWorld& world = *p.world;
  CMerCharacter& me = world.m_Companion;
  CMerAction* action = me.FrontAction();
  if (!action) return;
  if (action->IsMove() && ok) {
    // Exactly the steps this move covered, and only while they are still the first steps of its path.
    if (action->m_btWaiting && action->IsPerformed() && action->m_dwPathSerial == path_serial_) {
      AdvancePath(action->m_nCells);
    }
    // Runs after the steps are dropped, because FindPathTo may replace the path and with it the
    // serial compared above.
    if (IsGuarding() && !InGuardSquare(me.m_wWalkX, me.m_wWalkY)) {
      world.ClearTargets();
      FindPathTo(m_nGuardX, m_nGuardY);
    }
  }
  // Refused actions pace like accepted ones; `ok` matters only to the path work above and to
  // Answer.
  switch (action->GetKind()) {
    case kMerActionWalk:
    case kMerActionRun:
      // Counted from the send, not from this answer, so a slow answer does not lengthen the pause.
      m_dwNextMove = m_dwNextHit = m_dwLastMoveSent + kStepCostMs;
      break;
    case kMerActionHit: {
      switch (action->m_nHitKind) {
        case kMerHit3018: me.m_nBuffBits &= ~0x01u; break;
        case kMerHit3025: me.m_nBuffBits &= ~0x08u; break;
        case kMerHitMode44: me.m_nBuffBits &= ~0x1000u; break;
        default: break;
      }
      m_dwNextMove = m_dwLastHitSent + kHitMovePauseMs;
      // Modular arithmetic: a hit speed from the wire cannot overflow anything.
      m_dwNextHit = m_dwLastHitSent + kHitBaseMs - kHitPerSpeedMs * static_cast<uint32_t>(me.m_nHitSpeed);
      break;
    }
    case kMerActionSpell: {
      const int32_t m = action->m_nMagicId;
      const uint32_t delay = me.GetMagicDelay(m);
      const uint32_t sent = m_dwLastSpellSent;
      m_dwNextSpell = sent + delay;
      if (OneOf(m, {1, 5, 6, 9, 10, 11, 13, 22, 23, 24, 27, 32, 33, 37, 45, 49, 51, 52, 53, 54, 62, 67, 71, 87, 89, 90})) {
        // Only the next spell is put off further: spell 37 with delay 2000 may be followed by a
        // spell after 5000 ms, but by a move after 720.
        if (OneOf(m, {27, 37, 62})) m_dwNextSpell += kTurnSpellExtraMs;
        m_dwNextMove = m_dwNextHit = sent + kSpellPauseMs;
      } else if (OneOf(m, {31, 42, 61, 70})) {
        m_dwNextMove = m_dwNextHit = sent + kSpellPauseMs;
      } else if (OneOf(m, {35, 75, 77})) {
        // The minimum must be applied before the move and hit clocks copy the result: delay 900
        // makes all three 1800, delay 2500 leaves them at 2500.
        if (delay < kMoveSpellMinimumMs) m_dwNextSpell = sent + kMoveSpellMinimumMs;
        m_dwNextMove = m_dwNextHit = m_dwNextSpell;
      } else if (OneOf(m, {12, 25, 26, 43, 44, 59, 60, 88})) {
        // no move pause
      } else {
        m_dwNextMove = m_dwNextHit = sent + kShortSpellPauseMs;
      }
      break;
    }
    default:
      break;
  }
  // Comes last because the path step above still reads the waiting flag that the answer ends.
  action->Answer(ok);
}

void CMerSysMgr::OnMoveAck() {
  const uint32_t now = MerNowMs();
  // Lifting one clock to now is enough, since the later of the two is then never in the past. Both
  // end up equal.
  m_dwNextMove = MerLater(m_dwNextMove, now);
  const uint32_t t = MerLater(m_dwNextHit, m_dwNextMove) + kStepCostMs;
  m_dwNextHit = m_dwNextMove = t;
}

void CMerSysMgr::AddDelay(uint16_t ms) {
  const uint32_t now = MerNowMs();
  m_dwNextHit = MerLater(m_dwNextHit, now);
  const uint32_t t = MerLater(m_dwNextHit, m_dwNextMove) + ms;
  m_dwNextHit = m_dwNextMove = t;
}

// Uses none of the spell classes: a toggle also pauses moves for 720 ms here, and 37 gets no extra
// 3000. Without a world model the next spell waits 10,000 ms.
void CMerSysMgr::OnSpellCast(int32_t magic_id) {
  const CMerCharacter* me = Companion();
  const uint32_t now = MerNowMs();
  m_dwLastSpellSent = now;
  m_dwNextSpell = now + (me ? me->GetMagicDelay(magic_id) : 10000u);
  m_dwNextHit = m_dwNextMove = now + kSpellPauseMs;
}
