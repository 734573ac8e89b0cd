// The task choice: the companion's mode first, then its health against the enemies around it, the ground
// items waiting, the host's skill, the targets, and mining.
#include <cstdint>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr int32_t kLargestSquare = 12;
const char kPickaxe[] = "鹤嘴锄";
constexpr int32_t kToolSlot = 1;

}  // namespace

int32_t CMerAI::CountEnemies(int32_t r) const {
  const CMerWorld* world = Mer().world;
  if (!world) return 0;
  if (r < 0 || r > kLargestSquare) r = kLargestSquare;
  const CMerCharacter& me = world->m_Companion;
  int32_t count = 0;
  for (int32_t dy = -r; dy <= r; ++dy) {
    for (int32_t dx = -r; dx <= r; ++dx) {
      const CMerActorNode* actor = world->m_Pool.ActorOnCell(me.m_nX + dx, me.m_nY + dy);
      if (actor && IsEnemy(*actor)) ++count;
    }
  }
  return count;
}

EMerTask CMerAI::ChooseTask() {
  MerProcess& p = Mer();
  if (!p.world) return kMerTaskStop;
  CMerCharacter& me = p.world->m_Companion;
  if (me.m_nMode == kMerModeFollow || me.m_nMode == kMerModeFollowOnly) return kMerTaskFollow;
  if (me.m_nMode == kMerModeStop) return kMerTaskStop;

  const float ratio = me.m_nMaxHP > 0 ? static_cast<float>(me.m_nHP) / static_cast<float>(me.m_nMaxHP) : 0.0f;
  const int32_t adjacent = CountEnemies(1);
  const int32_t near = CountEnemies(2);
  const bool low = p.host && p.host->IsRetreatOn() && me.m_nHP < p.host->GetRetreatHP();
  if (me.m_nJob == kMerJobWarrior && low) return kMerTaskRetreat;
  if (ratio < 0.3f && (adjacent > 1 || near > 3)) return kMerTaskRetreat;
  if (ratio < 0.5f && adjacent > 5) return kMerTaskRetreat;
  if (CountPickups() > 0) return kMerTaskPickUp;
  // Queued here, as the game's companion does: the choice itself may cast the host's skill.
  if (UseHostSkill()) return kMerTaskHostSkill;
  if (ChooseMeleeTarget() || GetAssignedEnemy() || GetAssistEnemy()) return kMerTaskFight;
  if (ratio < 0.8f && adjacent >= 2) return kMerTaskRetreat;
  if (p.host && p.host->IsMiningEnabled() && me.m_Equip.GetCount() > kToolSlot &&
      me.m_Equip.GetAt(kToolSlot).m_strName == kPickaxe) {
    return kMerTaskMine;
  }
  return kMerTaskFollow;
}
