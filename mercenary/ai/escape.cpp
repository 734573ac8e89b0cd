// Getting away and getting back: the retreat to a cell without enemies around, and the escape of a hurt
// companion to the player, by its job's movement spell when he is near, by the server's recall when he is
// far.
#include <cstdlib>
#include <memory>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/world/mer_action.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr int32_t kBesidePlayer = 2;    // this close to the player there is nothing to escape from
constexpr int32_t kRecallDistance = 20;  // this far on an axis only the server brings the companion back
constexpr int32_t kCastReachX = 8;       // how far a movement spell reaches
constexpr int32_t kCastReachY = 10;
constexpr int32_t kFarRings = 6;
constexpr int32_t kStampVersion = 1970;  // below it the talisman caster's spell waits like the warrior's

// The movement spell of each job.
int32_t MovementMagic(int32_t job) {
  switch (job) {
    case kMerJobWarrior: return 77;
    case kMerJobCaster: return 35;
    default: return 75;
  }
}

}  // namespace

void CMerAI::Retreat() {
  CMerSysMgr* mgr = Mer().mgr;
  if (!mgr || mgr->HasStandPath()) return;
  if (CountEnemies(2) > 0) {
    mgr->FindStandPath();
  } else {
    Follow();
  }
}

void CMerAI::EscapeToPlayer() {
  MerProcess& p = Mer();
  if (!p.host || !p.world || !p.mgr) return;
  CMerWorld& world = *p.world;
  CMerCharacter& me = world.m_Companion;
  if (!p.host->IsEscapeOn()) return;
  const int32_t threshold = p.host->GetEscapeHP();
  if (me.m_nHP >= threshold || me.m_nMaxHP < threshold || p.mgr->HasStandPath()) return;
  int32_t px = -1, py = -1;
  p.host->GetPlayerPos(&px, &py);
  const int64_t dx = std::llabs(static_cast<int64_t>(px) - me.m_nX);
  const int64_t dy = std::llabs(static_cast<int64_t>(py) - me.m_nY);
  if (dx <= kBesidePlayer && dy <= kBesidePlayer) return;

  if (dx < kRecallDistance && dy < kRecallDistance) {
    const int32_t magic = MovementMagic(me.m_nJob);
    if (!me.HasMagic(magic) || !p.mgr->CanCast(magic)) return;
    const bool waits = me.m_nJob == kMerJobWarrior || (me.m_nJob == kMerJobTalisman && p.server_version < kStampVersion);
    if (waits && MerNowMs() - world.m_dwLastSpellTick < kMoveSpellWaitMs) return;
    int32_t x = -1, y = -1;
    if (!p.mgr->FindFreeCellNear(px, py, &x, &y, true)) return;
    if (std::abs(x - me.m_nX) > kCastReachX || std::abs(y - me.m_nY) > kCastReachY) {
      if (!p.mgr->FindFarFreeCell(&x, &y, kFarRings)) return;
    }
    auto spell = std::make_unique<CMerAction>(kMerActionSpell);
    spell->SetMagic(magic);
    spell->SetCell(x, y);
    me.PushAction(std::move(spell));
  } else if (me.m_nX != m_nRecallX && me.m_nY != m_nRecallY) {
    // Both coordinates must have changed since the last recall, as the game's companion asks.
    if (p.control) p.control->SendRecall();
    m_nRecallX = me.m_nX;
    m_nRecallY = me.m_nY;
  }
  world.ClearTargets();
}
