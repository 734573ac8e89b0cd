// The companion's frame: the decision pass and the steps around it, the answer to a strike, the dismissal.
#include "mercenary/ai/mer_ai.h"

#include "mercenary/control/mer_control.h"
#include "mercenary/diag/guard.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/world/mer_world.h"

namespace {

const MerGuardSite kDoRunSite{".\\MerAI", "CMerAI::DoRun", 162};

constexpr uint16_t kStatusCannotAct = 0x400;
constexpr uint32_t kPassMaskSecondKind = 0x80;
constexpr int32_t kChatColour = 14591;
const char kDismissChat[] = "元神分身受到猛烈攻击，回到你的身体开始沉睡！";

bool AbleToAct(const CMerCharacter& me) { return !(me.m_wStatus & kStatusCannotAct) && !me.IsStateLocked(); }

// The companion of a world model whose companion is in the game; null otherwise.
CMerCharacter* CompanionInGame() {
  CMerWorld* world = Mer().world;
  if (!world || world->m_Companion.m_dwId == 0 || !world->m_btActive || world->m_Companion.m_nMaxHP <= 0) {
    return nullptr;
  }
  return &world->m_Companion;
}

// The retarget hook asks whichever AI is current, so a hook left behind never reaches a freed one.
uint32_t RetargetHook(uint32_t candidate) { return Mer().ai ? Mer().ai->RetargetWhenSurrounded(candidate) : candidate; }

}  // namespace

CMerAI::CMerAI() {
  ResetPickup();
  ResetState();
  if (Mer().world) Mer().world->SetRetargetHook(&RetargetHook);
}

CMerAI::~CMerAI() {
  if (Mer().world) Mer().world->SetRetargetHook(nullptr);
}

void CMerAI::OnTick() {
  MerProcess& p = Mer();
  CMerCharacter* me = CompanionInGame();
  if (!me || !p.mgr) return;
  if (p.map) {
    const int32_t race = CMerActor::RaceCodeOf(me->m_dwAppearance);
    p.map->set_pass_mask(race >= 124 && race <= 129 ? kPassMaskSecondKind : 0);
  }
  DoRun();
  me->do_action();
  p.mgr->AutoRunNextStep();
  const uint32_t now = MerNowMs();
  if (me->m_btDead && now - p.world->m_dwDeathTick >= kDismissAfterDeathMs && p.control) {
    p.control->SendDismiss(0, 0);
    p.world->m_dwDeathTick = now;
  }
}

void CMerAI::DoRun() {
  MerGuard(kDoRunSite, [this] { DoRunPass(); });
}

void CMerAI::DoRunPass() {
  MerProcess& p = Mer();
  if (!p.world || !p.mgr) return;
  CMerCharacter& me = p.world->m_Companion;
  const bool able = AbleToAct(me);
  // A hold only follows; potions come before the rest, also while the companion cannot act.
  if (me.m_nHoldValue > 0 && able) {
    Follow();
    return;
  }
  UseHPPotion();
  UseMPPotion();
  UseHealPotion();
  if (!able) return;
  if (me.m_nMode == kMerModeFollowOnly) {
    Follow();
    return;
  }
  switch (me.m_nJob) {
    case kMerJobWarrior: PrepareMelee(); break;
    case kMerJobCaster: PrepareSpell(); break;
    default: PrepareTalisman(); break;
  }
  const EMerTask task = ChooseTask();
  if (me.m_nMode == kMerModeFight || me.m_nMode == kMerModeStop) EscapeToPlayer();
  switch (task) {
    case kMerTaskFollow: Follow(); break;
    case kMerTaskFight:
      if (ChopTree()) return;
      Fight();
      break;
    case kMerTaskPickUp: GoPickUp(); break;
    case kMerTaskRetreat: Retreat(); break;
    case kMerTaskMine: Mine(); break;
    default: break;  // a host skill was queued, or the companion stops
  }
  UseWard();
}

void CMerAI::Fight() {
  switch (Mer().world->m_Companion.m_nJob) {
    case kMerJobWarrior: FightMelee(); break;
    case kMerJobCaster: FightSpell(); break;
    default: FightTalisman(); break;
  }
}

void CMerAI::OnAttacked(uint32_t attacker_id) {
  MerProcess& p = Mer();
  // The maximum comes off the wire just before (message 31): 0 there would divide by zero.
  CMerCharacter* me = CompanionInGame();
  if (!me) return;
  CMerWorld& world = *p.world;
  const CMerActor* attacker = world.FindActor(attacker_id);
  const bool outside_guard = p.mgr && p.mgr->IsGuarding() && attacker && !p.mgr->InGuardSquare(attacker->m_nX, attacker->m_nY);
  if (!outside_guard) world.SetAttackTarget(attacker_id);
  const CMerActor* assigned = GetAssignedEnemy();
  const float threshold = assigned && assigned->IsPlayer() ? 0.4f : 0.3f;
  if (static_cast<float>(me->m_nHP) / static_cast<float>(me->m_nMaxHP) < threshold) Dismiss();
}

void CMerAI::Dismiss() {
  MerProcess& p = Mer();
  if (!p.world || p.world->m_Companion.m_btDead) return;
  if (p.host && p.host->IsDismissLocked()) return;
  if (p.control) p.control->SendDismiss(0, 0);
  if (p.host) p.host->ShowChat(kDismissChat, kChatColour);
}

void CMerAI::ResetState() {
  // The job skills and the supply steps keep no state of their own yet; the ward starts disarmed.
  m_nWardState = 0;
  m_dwLastWardUse = 0;
}

bool CMerAI::IsOwnPet(const CMerActor& actor) const { return Mer().world && Mer().world->IsOwnPet(actor); }

bool CMerAI::IsExcludedName(const CMerActor& actor) const {
  return Mer().world && Mer().world->IsExcludedName(actor);
}

bool CMerAI::IsLowLevelMonster(const CMerActor& actor) const {
  return Mer().world && Mer().world->IsLowLevelMonster(actor);
}

bool CMerAI::IsEnemy(const CMerActor& actor) const {
  return !actor.m_btDead && actor.IsMonsterOrSpecial() && !IsOwnPet(actor) && !IsExcludedName(actor) &&
         !IsLowLevelMonster(actor);
}

bool CMerAI::IsNearPlayer() const { return !Mer().world || Mer().world->IsNearPlayer(); }

bool CMerAI::IsTargetLost() const { return !Mer().world || Mer().world->IsTargetLost(); }

void CMerAI::Follow() {
  if (Mer().mgr) Mer().mgr->Follow();
}

void CMerAI::MoveTo(int32_t x, int32_t y) {
  if (Mer().mgr) Mer().mgr->MoveTo(x, y);
}
