// Performing the companion's queued actions: each kind sends its command once and stamps its pacing clock.
#include "mercenary/world/mer_action.h"

#include <initializer_list>

#include "mercenary/control/mer_control.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/path/direction.h"
#include "mercenary/world/mer_world.h"

namespace {

// Turns one queued action into commands on the control object and stamps the clocks that pace
// later ones. Perform marks the action performed before doing anything else, then branches on the
// kind; hits, spells and work look up their actor at that moment, not when they were queued. A
// lookup that fails for a hit or spell ends in Cancel, which lets IsDone report true at once
// because the performed flag is already set. An action that was sent keeps waiting until it is
// answered, cancelled or timed out.
constexpr int32_t kStampVersion = 1970;  // below it magic 75 stamps the world's last-spell tick too

bool OneOf(int32_t m, std::initializer_list<int32_t> ids) {
  for (int32_t id : ids) {
    if (m == id) return true;
  }
  return false;
}

// The delta runs from the actor to the cell: from (10, 10) to (12, 10) it is (2, 0), which is
// east, direction 2.
uint8_t DirectionTo(const CMerActor& from, int32_t x, int32_t y) { return DirOfDelta(x - from.m_nX, y - from.m_nY); }

}  // namespace

CMerAction::CMerAction(int32_t kind) : m_btIdle(kind == kMerActionIdle ? 1 : 0), m_nKind(kind) {}

void CMerAction::SetCell(int32_t x, int32_t y) {
  // Masking keeps a coordinate from spilling into the other half, and the unsigned shift is
  // defined for y of 0x8000 and above. Cell (9, 10) becomes 10 * 65536 + 9 = 655369. This is the
  // field SetTarget writes, so the later of the two calls wins.
  m_nTarget = static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFFu) | (static_cast<uint32_t>(y) & 0xFFFFu) << 16);
}

bool CMerAction::IsDone(uint32_t now) const {
  // The start tick is still 0 before Perform, so without this check a queued action would look
  // timed out.
  if (m_nKind == kMerActionIdle || !m_bPerformed) return false;
  return m_btWaiting == 0 || now - m_dwStartTick >= kTimeoutMs;
}

bool CMerAction::IsDone() const { return IsDone(MerNowMs()); }

void CMerAction::Perform() {
  if (m_bPerformed) return;
  const uint32_t now = MerNowMs();
  // Set ahead of every send and early return, so an exception thrown further down cannot make the
  // action run twice.
  m_bPerformed = true;
  m_dwStartTick = now;
  MerProcess& p = Mer();
  CMerWorld* world = p.world;
  CMerControl* control = p.control;
  if (!world) return;
  CMerCharacter& me = world->m_Companion;

  switch (m_nKind) {
    case kMerActionWalk:
    case kMerActionRun:
      // SendWalk and SendRun are passed no cell, so it must be in the companion's fields before
      // either call.
      me.m_wWalkX = static_cast<uint16_t>(CellX());
      me.m_wWalkY = static_cast<uint16_t>(CellY());
      if (control) m_nKind == kMerActionWalk ? control->SendWalk() : control->SendRun();
      if (p.mgr) p.mgr->m_dwLastMoveSent = now;
      return;

    case kMerActionHit: {
      int32_t x = CellX(), y = CellY();
      // Only the at-cell sub-kind reads m_nTarget as a packed cell; the others read it as an actor
      // id.
      if (m_nHitKind != kMerHitAtCell) {
        const CMerActor* target = world->FindActor(static_cast<uint32_t>(m_nTarget));
        if (!target) {
          Cancel();  // the target left: nothing to hit
          return;
        }
        x = target->m_nX;
        y = target->m_nY;
      }
      const uint8_t dir = DirectionTo(me, x, y);
      if (control) {
        switch (m_nHitKind) {
          case kMerHitPlain: control->SendHit(dir, m_nTarget); break;
          case kMerHit3018: control->SendHit3018(dir); break;
          case kMerHit3019: control->SendHit3019(dir); break;
          case kMerHit3024: control->SendHit3024(dir); break;
          case kMerHitMode43: control->SendHitMode(dir, 43); break;
          case kMerHit3025: control->SendHit3025(dir); break;
          case kMerHitMode44: control->SendHitMode(dir, 44); break;
          case kMerHitMode59: control->SendHitMode(dir, 59); break;
          case kMerHitMode60: control->SendHitMode(dir, 60); break;
          case kMerHitAtCell: control->SendHitAtCell(dir); break;
          case kMerHitMode88:
            control->SendHitMode(dir, 88);
            world->m_dwHit10Time = now;
            break;
          default:
            Cancel();  // no command of that sub-kind
            // Leaves before the hit clock is stamped, since nothing was sent.
            return;
        }
      }
      if (p.mgr) p.mgr->m_dwLastHitSent = now;
      return;
    }

    case kMerActionSpell: {
      const int32_t m = m_nMagicId;
      if (OneOf(m, {7, 25, 26, 42, 59, 60, 61, 88})) {
        if (control) control->SendSpell(0, 0, 0, m);
        return;
      }
      if (OneOf(m, {8, 17, 30, 31, 66, 70})) {
        if (control) control->SendSpell(0, me.m_nX, me.m_nY, m);
        return;
      }
      // These three take their actor from m_nTarget, while the spells further down use
      // m_nTargetActor.
      if (OneOf(m, {27, 37, 62})) {
        // These turn toward the actor of the target field first.
        const CMerActor* target = world->FindActor(static_cast<uint32_t>(m_nTarget));
        if (!target) {
          Cancel();
          return;
        }
        const uint8_t dir = DirectionTo(me, target->m_nX, target->m_nY);
        if (control) {
          control->SendTurn(dir);
          if (m == 37) {
            control->SendSpell(static_cast<int32_t>(target->m_dwId), 0, 0, 37);
          } else {
            // The direction travels in the x argument: a target to the east gives SendSpell(0, 2,
            // 0, 62).
            control->SendSpell(0, dir, 0, m);
          }
        }
        return;
      }
      int32_t target_id = 0, x = CellX(), y = CellY();
      // Zero means the spell goes to the stored cell. An actor id replaces that cell with the
      // actor's current position.
      if (m_nTargetActor != 0) {
        const CMerActor* target = world->FindActor(static_cast<uint32_t>(m_nTargetActor));
        if (!target) {
          // Cancelled at once: waiting for the time-out would hold every gate for 10 s.
          Cancel();
          return;
        }
        target_id = static_cast<int32_t>(target->m_dwId);
        x = target->m_nX;
        y = target->m_nY;
      }
      // Version 1969 stamps for magic 75, 1970 does not. A spell cancelled above never gets here,
      // so it leaves the tick alone.
      if (m == 77 || (m == 75 && p.server_version < kStampVersion)) world->m_dwLastSpellTick = now;
      if (control) control->SendSpell(target_id, x, y, m);
      return;
    }

    case kMerActionWork: {
      if (me.IsRiding()) return;
      const CMerActor* target = world->FindActor(static_cast<uint32_t>(m_nTargetActor));
      // A living or absent target is no error: control falls through to the turn toward the
      // player.
      if (target && target->m_btDead) {
        if (control) {
          control->SendWork(static_cast<int32_t>(target->m_dwId), static_cast<uint16_t>(target->m_nX),
                            static_cast<uint16_t>(target->m_nY), DirectionTo(me, target->m_nX, target->m_nY));
        }
        return;
      }
      if (!p.host) return;
      int32_t px = -1, py = -1;
      p.host->GetPlayerPos(&px, &py);
      if (control) control->SendTurnTo(DirectionTo(me, px, py));
      return;
    }

    default:
      return;  // the idle action and unknown kinds send nothing
  }
}
