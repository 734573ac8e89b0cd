// The fight task: which actor the companion attacks, the retarget of a surrounded companion, and the melee
// approach every job falls back on: a plain hit beside the target, else a walk to a free cell beside it.
#include <cstdlib>
#include <memory>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/world/mer_action.h"
#include "mercenary/world/mer_world.h"

namespace {

const char kTree[] = "树";
const char kLoggingAxe[] = "伐木斧";
constexpr int32_t kToolSlot = 1;

bool Beside(const CMerActor& a, const CMerActor& b) {
  return std::abs(a.m_nX - b.m_nX) <= 1 && std::abs(a.m_nY - b.m_nY) <= 1;
}

bool IsThePlayer(const CMerActor& actor) {
  IMerHost* host = Mer().host;
  return host && actor.m_dwId == static_cast<uint32_t>(host->GetPlayerId());
}

const CMerActor* Alive(const CMerActor* actor) { return actor && !actor->m_btDead ? actor : nullptr; }

bool Wields(const CMerCharacter& me, const char* name) {
  return me.m_Equip.GetCount() > kToolSlot && me.m_Equip.GetAt(kToolSlot).m_strName == name;
}

}  // namespace

CMerActor* CMerAI::GetAssignedEnemy() const {
  const CMerWorld* world = Mer().world;
  if (!world) return nullptr;
  CMerActor* actor = world->GetAssignedTarget();
  return Alive(actor) && !IsOwnPet(*actor) ? actor : nullptr;
}

CMerActor* CMerAI::GetAssistEnemy() const {
  const MerProcess& p = Mer();
  if (!p.world || (p.mgr && p.mgr->IsGuarding())) return nullptr;
  CMerActor* actor = p.world->FindActor(p.world->GetAssistTarget());
  return Alive(actor) && !IsOwnPet(*actor) ? actor : nullptr;
}

CMerActor* CMerAI::ChooseMeleeTarget() const {
  const CMerWorld* world = Mer().world;
  if (!world) return nullptr;
  uint32_t id = 0;
  const CMerActor* attack = world->GetAttackTarget();
  if (Alive(attack) && !IsThePlayer(*attack)) {
    id = attack->m_dwId;
  } else {
    const uint32_t player_target = world->GetPlayerTargetId();
    const CMerActor* actor = player_target == world->m_Companion.m_dwId ? nullptr : world->FindActor(player_target);
    if (Alive(actor) && !IsOwnPet(*actor)) id = actor->m_dwId;
  }
  return world->FindActor(RetargetWhenSurrounded(id));
}

uint32_t CMerAI::RetargetWhenSurrounded(uint32_t id) const {
  const MerProcess& p = Mer();
  if (!p.world || !p.map) return id;
  const CMerWorld& world = *p.world;
  const CMerCharacter& me = world.m_Companion;
  const CMerActor* current = world.FindActor(id);
  if (current && Beside(*current, me)) return id;
  uint32_t last_enemy = 0;
  for (int32_t y = me.m_nY - 1; y <= me.m_nY + 1; ++y) {
    for (int32_t x = me.m_nX - 1; x <= me.m_nX + 1; ++x) {
      if ((x == me.m_nX && y == me.m_nY) || p.map->IsBlocked(x, y)) continue;
      const CMerActorNode* first = world.m_Pool.ActorOnCell(x, y);
      if (!first) return id;  // a way out: not surrounded
      if (first->m_btDead) {
        if (!CMerObjectPool::NextOnCell(first)) return id;
        continue;
      }
      // Only an enemy is fought; a bystander or an own pet just takes the cell.
      if (IsEnemy(*first)) last_enemy = first->m_dwId;
    }
  }
  // Walled in without an enemy beside it, the companion keeps what it had.
  return last_enemy != 0 ? last_enemy : id;
}

bool CMerAI::QueueHit(int32_t hit_kind, uint32_t target_id) {
  if (!Mer().world) return false;
  auto hit = std::make_unique<CMerAction>(kMerActionHit);
  hit->SetHitKind(hit_kind);
  hit->SetTarget(static_cast<int32_t>(target_id));
  return Mer().world->m_Companion.PushAction(std::move(hit));
}

bool CMerAI::QueueHitAtCell(int32_t x, int32_t y) {
  if (!Mer().world || !Mer().mgr || !Mer().mgr->CanHit()) return false;
  auto hit = std::make_unique<CMerAction>(kMerActionHit);
  hit->SetHitKind(kMerHitAtCell);
  hit->SetCell(x, y);
  return Mer().world->m_Companion.PushAction(std::move(hit));
}

CMerActor* CMerAI::FightTarget() {
  const CMerWorld& world = *Mer().world;
  const CMerCharacter& me = world.m_Companion;
  CMerActor* target = ChooseMeleeTarget();
  if (!target) target = GetAssignedEnemy();
  if (!target) target = GetAssistEnemy();
  if (!target || target->m_btDead || target->IsNPC() || IsThePlayer(*target)) return nullptr;
  // A tree is felled with the logging axe; without it the host's enemy comes first.
  if (target->IsMonster() && target->m_strName == kTree && !me.IsRiding() && !Wields(me, kLoggingAxe)) {
    target = GetAssignedEnemy();
  }
  if (!target || IsExcludedName(*target)) return nullptr;
  return target;
}

void CMerAI::MeleeApproach(const CMerActor& target) {
  CMerSysMgr& mgr = *Mer().mgr;
  const CMerCharacter& me = Mer().world->m_Companion;
  if (Beside(target, me)) {
    if (mgr.CanHit()) QueueHit(kMerHitPlain, target.m_dwId);
    return;
  }
  int32_t x = -1, y = -1;
  if (mgr.FindFreeCellNear(target.m_nX, target.m_nY, &x, &y, false)) {
    MoveTo(x, y);
  } else {
    Follow();
  }
}

void CMerAI::FightOrFollow() {
  if (const CMerActor* target = FightTarget()) {
    MeleeApproach(*target);
  } else {
    Follow();
  }
}

void CMerAI::FightMelee() {
  if (!Mer().world || !Mer().mgr || !Mer().mgr->CanHit()) return;
  // The warrior's special hits, chosen by its buffs and the host's options, join here; the plain hit is
  // what remains when none applies.
  FightOrFollow();
}

void CMerAI::FightSpell() {
  if (!Mer().world || !Mer().mgr) return;
  // The caster's attack magics join here; without one it walks up and hits.
  FightOrFollow();
}

void CMerAI::FightTalisman() {
  if (!Mer().world || !Mer().mgr) return;
  // Poisons, curses and talisman spells join here; without them it walks up and hits.
  FightOrFollow();
}
