// The follow task and the host's move order: staying beside the player, or guarding and patrolling a square.
#include <cstdlib>

#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr uint8_t kCampGuardian = 0xFC;  // a companion of this camp guards against camp 0x45
constexpr uint8_t kCampEnemy = 0x45;
constexpr int32_t kDiceRange = 32767;

bool Beside(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  return std::llabs(static_cast<int64_t>(ax) - bx) <= 1 && std::llabs(static_cast<int64_t>(ay) - by) <= 1;
}

// A patrol coordinate: centre + (2 s x die) / 32767 - s, the die from the plug-in's own source (0-32767).
int32_t PatrolCoordinate(int32_t centre, int32_t s) {
  const int64_t die = MerRand();
  return static_cast<int32_t>(centre + (2 * static_cast<int64_t>(s) * die) / kDiceRange - s);
}

}  // namespace

void CMerSysMgr::ScanGuardSquare() {
  CMerWorld& world = *Mer().world;
  const bool guardian = world.m_Companion.m_btCamp == kCampGuardian;
  for (int64_t y = static_cast<int64_t>(m_nGuardY) - m_nScanHalf; y <= static_cast<int64_t>(m_nGuardY) + m_nScanHalf; ++y) {
    for (int64_t x = static_cast<int64_t>(m_nGuardX) - m_nScanHalf; x <= static_cast<int64_t>(m_nGuardX) + m_nScanHalf;
         ++x) {
      if (x < 0 || y < 0 || x > INT32_MAX || y > INT32_MAX) continue;
      const CMerActorNode* actor = world.m_Pool.ActorOnCell(static_cast<int32_t>(x), static_cast<int32_t>(y));
      if (!actor || actor->m_btDead || world.IsExcludedName(*actor)) continue;
      const bool hostile = guardian ? actor->m_btCamp == kCampEnemy : actor->IsMonsterOrSpecial();
      if (hostile) world.SetAttackTarget(actor->m_dwId);
    }
  }
}

void CMerSysMgr::Patrol() {
  // A new random cell at every call, as the game's companion wanders.
  const int32_t x = PatrolCoordinate(m_nGuardX, m_nScanHalf);
  const int32_t y = PatrolCoordinate(m_nGuardY, m_nScanHalf);
  int32_t fx = -1, fy = -1;
  if (FindFreeCellNear(x, y, &fx, &fy, true)) FindPathTo(fx, fy);
}

void CMerSysMgr::Follow() {
  MerProcess& p = Mer();
  if (!p.world || !CanAct()) return;
  if (IsGuarding()) ScanGuardSquare();
  if (HasStandPath()) return;
  if (IsGuarding()) {
    Patrol();
    return;
  }
  if (!p.host) return;
  const CMerCharacter& me = p.world->m_Companion;
  int32_t px = -1, py = -1;
  p.host->GetPlayerPos(&px, &py);
  if (Beside(px, py, me.m_nX, me.m_nY) && IsSafeCell(me.m_nX, me.m_nY, 1)) return;
  int32_t gx = -1, gy = -1;
  if (GetPathGoal(&gx, &gy) && Beside(px, py, gx, gy) && IsSafeCell(gx, gy, 1)) return;
  int32_t fx = -1, fy = -1;
  if (FindFreeCellNear(px, py, &fx, &fy, true)) FindPathTo(fx, fy);
}

void CMerSysMgr::MoveTo(int32_t x, int32_t y) {
  if (!CanAct()) return;
  int32_t gx = -1, gy = -1;
  GetPathGoal(&gx, &gy);
  if (gx == x && gy == y) return;
  FindPathTo(x, y);
}
