// The fight task: which actor the companion attacks, the retarget of a surrounded companion, the tree it
// fells, the warrior's hits, the casters' attack spells, poisons and curses, and the melee approach every
// job falls back on: a plain hit beside the target, else a walk to a free cell beside it.
#include <cstdlib>
#include <memory>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/path/direction.h"
#include "mercenary/world/mer_action.h"
#include "mercenary/world/mer_world.h"

namespace {

// This is compared with actor names. A tree whose name did not match would be treated as an
// ordinary monster and hit with whatever the companion holds.
const char kTree[] = "树";
const char kLoggingAxe[] = "伐木斧";
const char kNoMana[] = "分身魔法值不够了";
const char kNoTalisman[] = "分身没有道符";
constexpr int32_t kToolSlot = 1;
constexpr uint32_t kHit88WaitMs = 5000;

// Diagonals count, and so does the same cell: (10, 10) and (11, 11) are beside each other, (10,
// 10) and (12, 10) are not.
bool Beside(const CMerActor& a, const CMerActor& b) {
  return std::abs(a.m_nX - b.m_nX) <= 1 && std::abs(a.m_nY - b.m_nY) <= 1;
}

// Without a host nobody is recognised as the player, so the answer is false.
bool IsThePlayer(const CMerActor& actor) {
  IMerHost* host = Mer().host;
  return host && actor.m_dwId == static_cast<uint32_t>(host->GetPlayerId());
}

// Null and dead actors both become null, which lets callers test a lookup result in one condition.
const CMerActor* Alive(const CMerActor* actor) { return actor && !actor->m_btDead ? actor : nullptr; }

// The count is checked first, so a companion with a shorter equipment array simply wields nothing.
bool Wields(const CMerCharacter& me, const char* name) {
  return me.m_Equip.GetCount() > kToolSlot && me.m_Equip.GetAt(kToolSlot).m_strName == name;
}

}  // namespace

// Only dead actors and own pets are refused here. NPCs, the player and excluded names still pass
// and are filtered later by FightTarget.
CMerActor* CMerAI::GetAssignedEnemy() const {
  const CMerWorld* world = Mer().world;
  if (!world) return nullptr;
  CMerActor* actor = world->GetAssignedTarget();
  return Alive(actor) && !IsOwnPet(*actor) ? actor : nullptr;
}

// While the companion guards, it does not join a fight through the assist target. A missing
// manager counts as not guarding.
CMerActor* CMerAI::GetAssistEnemy() const {
  const MerProcess& p = Mer();
  if (!p.world || (p.mgr && p.mgr->IsGuarding())) return nullptr;
  CMerActor* actor = p.world->FindActor(p.world->GetAssistTarget());
  return Alive(actor) && !IsOwnPet(*actor) ? actor : nullptr;
}

// The attack target comes first, then the player's own target. If neither serves, the id stays 0
// and still goes through the surrounded check, which can then name an enemy beside the companion.
// The result is looked up again at the end because that check may return another id.
CMerActor* CMerAI::ChooseMeleeTarget() const {
  const CMerWorld* world = Mer().world;
  if (!world) return nullptr;
  uint32_t id = 0;
  const CMerActor* attack = world->GetAttackTarget();
  if (Alive(attack) && !IsThePlayer(*attack)) {
    id = attack->m_dwId;
  } else {
    const uint32_t player_target = world->GetPlayerTargetId();
    // A player who has the companion itself selected must not make it its own target.
    const CMerActor* actor = player_target == world->m_Companion.m_dwId ? nullptr : world->FindActor(player_target);
    if (Alive(actor) && !IsOwnPet(*actor)) id = actor->m_dwId;
  }
  return world->FindActor(RetargetWhenSurrounded(id));
}

// The companion counts as surrounded when each of its eight neighbour cells is either blocked or
// taken. It then turns on the last enemy in scan order, rows from north to south and west to east
// within a row: with eight wolves around, the south-east one. A target already beside it is kept,
// so it does not switch between neighbours.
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
        // A corpse alone leaves the cell free and ends the scan. With another actor under it the
        // cell is taken, but that actor is not considered as the new target.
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

// This does not ask whether a hit is due, so callers check CanHit first. The action is handed over
// to the companion's queue, and the result is what the queue answered.
bool CMerAI::QueueHit(int32_t hit_kind, uint32_t target_id) {
  if (!Mer().world) return false;
  auto hit = std::make_unique<CMerAction>(kMerActionHit);
  hit->SetHitKind(hit_kind);
  hit->SetTarget(static_cast<int32_t>(target_id));
  return Mer().world->m_Companion.PushAction(std::move(hit));
}

// Unlike QueueHit, this checks CanHit itself, and it aims at a cell without naming an actor.
bool CMerAI::QueueHitAtCell(int32_t x, int32_t y) {
  if (!Mer().world || !Mer().mgr || !Mer().mgr->CanHit()) return false;
  auto hit = std::make_unique<CMerAction>(kMerActionHit);
  hit->SetHitKind(kMerHitAtCell);
  hit->SetCell(x, y);
  return Mer().world->m_Companion.PushAction(std::move(hit));
}

// The sources are tried in order: melee choice, assigned enemy, assist enemy. The first one found
// is then judged, and an NPC or the player ends the search with null instead of passing on to the
// next source. The world is used unchecked, so callers must have tested it.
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
  // The tree step above may have replaced the target with null, hence the second test before the
  // name is read.
  if (!target || IsExcludedName(*target)) return nullptr;
  return target;
}

// Beside the target the companion waits for its next hit and does not move. Further away it walks
// to a free cell near the target, or follows the player when there is none. World and manager must
// exist.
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

bool CMerAI::ChopTree() {
  MerProcess& p = Mer();
  if (!p.world || !p.mgr) return false;
  const CMerCharacter& me = p.world->m_Companion;
  const CMerActor* tree = ChooseMeleeTarget();
  if (!tree || !tree->IsMonster() || tree->m_strName != kTree || !Wields(me, kLoggingAxe)) return false;
  // While the next hit is not yet due this returns false, so the caller learns that nothing was
  // queued.
  if (Beside(*tree, me)) return p.mgr->CanHit() && QueueHit(kMerHitPlain, tree->m_dwId);
  int32_t x = -1, y = -1;
  if (!p.mgr->FindFreeCellNear(tree->m_nX, tree->m_nY, &x, &y, false)) return false;
  MoveTo(x, y);
  return true;
}

// The CanHit test gates the whole step: until the next hit is due, the companion neither walks
// toward a target nor follows from here.
void CMerAI::FightMelee() {
  if (!Mer().world || !Mer().mgr || !Mer().mgr->CanHit()) return;
  CMerActor* target = FightTarget();
  if (!target) {
    Follow();
  } else if (Beside(*target, Mer().world->m_Companion)) {
    MeleeHit(*target);
  } else {
    MeleeApproach(*target);
  }
}

// The caller has checked that the target is beside the companion and that a hit is due. A kind of
// -1 means nothing chosen yet, so each later test only fills a gap, and what is still -1 at the
// end becomes a plain hit.
void CMerAI::MeleeHit(CMerActor& target) {
  MerProcess& p = Mer();
  CMerWorld& world = *p.world;
  const CMerCharacter& me = world.m_Companion;
  IMerHost* host = p.host;
  const uint32_t buffs = me.m_nBuffBits;
  const uint32_t now = MerNowMs();
  const bool opt45 = host && host->GetOption45();
  const auto affords = [&](int32_t magic) { return me.m_nMP >= me.GetMagicCost(magic); };
  // The unsigned difference stays right when the clock wraps: a last hit at 0xFFFFF000 and a
  // present time of 1000 are 5096 ms apart. The comparison is strict, so exactly 5000 ms is still
  // too early.
  const bool hit88 = me.HasMagic(88) && now - world.m_dwHit10Time > kHit88WaitMs;

  if ((buffs & 0x02) && host && host->GetOption66()) {
    // The hit that reaches the actor standing behind the target.
    const int32_t bx = 2 * target.m_nX - me.m_nX, by = 2 * target.m_nY - me.m_nY;
    // With the companion at (10, 10) and the target at (11, 10) the cell searched is (12, 10). The
    // hit names the first living actor there that is not an NPC; if there is none, the choice goes
    // on below.
    for (const CMerActorNode* a = world.m_Pool.ActorOnCell(bx, by); a; a = CMerObjectPool::NextOnCell(a)) {
      if (!a->m_btDead && !a->IsNPC()) {
        QueueHit(kMerHit3019, a->m_dwId);
        return;
      }
    }
  }
  // The hits both kinds of target share come first, in this order.
  const auto shared_hit = [&]() -> int32_t {
    // The order decides when several buffs are on: 0x08 with 0x01 gives the 3025 hit if option 45
    // is set, and without the option falls through to the later tests.
    if ((buffs & 0x08) && opt45) return kMerHit3025;
    if ((buffs & 0x1000) && opt45) return kMerHitMode44;
    if (hit88) return kMerHitMode88;
    if (buffs & 0x01) return kMerHit3018;
    return -1;
  };
  // This is worked out once because both branches use it, at different places: right after the
  // shared hits for a monster, but after hit mode 60 for a player.
  const bool hit59 = (buffs & 0x8000) && host && host->GetOption47() && affords(59);
  int32_t kind = -1;
  if (target.IsMonster()) {
    const int32_t d = DirOfDelta(target.m_nX - me.m_nX, target.m_nY - me.m_nY);
    kind = shared_hit();
    if (kind < 0 && hit59) kind = kMerHitMode59;
    // Another monster must stand one step to either side of the target's direction, or two steps
    // on. For a target to the east (d = 2) these are directions 1, 3 and 4. Adding 7 and masking
    // steps back by one without going negative, so 0 becomes 7.
    if (kind < 0 && (buffs & 0x04) && affords(25) &&
        (MonsterToward((d + 7) & 7) || MonsterToward((d + 1) & 7) || MonsterToward((d + 2) & 7))) {
      kind = kMerHit3024;
    }
    // The scan covers all eight neighbours, the target's cell included, so a lone monster that is
    // first on its cell is enough.
    if (kind < 0 && (buffs & 0x800) && affords(43) && MonsterAround()) kind = kMerHitMode43;
  } else if (target.IsPlayer()) {
    if (host && host->GetOption44()) {
      // Magic 62 is preferred, and 27 is tried only if 62 is unknown or not ready. A relation of
      // -1 rules out both spells alike, so the loop breaks there and the target gets a hit
      // instead.
      for (int32_t magic : {62, 27}) {
        if (!me.HasMagic(magic) || !p.mgr->CanCast(magic)) continue;
        if (target.RelationToCompanion() != -1) {
          CastSpellAt(magic, target.m_dwId);
          target.AdvanceCounter();
          return;
        }
        break;
      }
    }
    kind = shared_hit();
    if (kind < 0 && (buffs & 0x10000) && host && host->GetOption46() && affords(60)) kind = kMerHitMode60;
    if (kind < 0 && hit59) kind = kMerHitMode59;
  } else {
    return;  // NPCs and the rest are not hit
  }
  QueueHit(kind < 0 ? kMerHitPlain : kind, target.m_dwId);
}

// Only the first actor on the cell is looked at.
bool CMerAI::MonsterToward(int32_t direction) const {
  const CMerCharacter& me = Mer().world->m_Companion;
  int32_t dx = 0, dy = 0;
  DirOffset(direction, &dx, &dy);
  const CMerActorNode* a = Mer().world->m_Pool.ActorOnCell(me.m_nX + dx, me.m_nY + dy);
  return a && !a->m_btDead && a->IsMonster();
}

bool CMerAI::MonsterAround() const {
  for (int32_t d = 0; d < 8; ++d) {
    if (MonsterToward(d)) return true;
  }
  return false;
}

// The order is the preference, and a magic needs both its host option and to be known. Option 51
// covers two magics, with 11 ahead of 49. The result 0 means none, and the callers then fight hand
// to hand.
int32_t CMerAI::CasterAttackMagic() const {
  const MerProcess& p = Mer();
  const CMerCharacter& me = p.world->m_Companion;
  IMerHost* host = p.host;
  if (!host) return 0;
  if (host->GetOption68() && me.HasMagic(87)) return 87;
  if (host->GetOption52() && me.HasMagic(71)) return 71;
  if (host->GetOption51() && me.HasMagic(11)) return 11;
  if (host->GetOption51() && me.HasMagic(49)) return 49;
  if (host->GetOption50() && me.HasMagic(1)) return 1;
  return 0;
}

void CMerAI::FightSpell() {
  if (!Mer().world || !Mer().mgr) return;
  const CMerActor* target = FightTarget();
  if (!target) return Follow();
  const int32_t magic = CasterAttackMagic();
  if (magic == 0) return MeleeApproach(*target);  // no attack magic: it walks up and hits
  CastAttack(magic, *target);
}

// Too little MP means no cast: the companion follows and the host is told. MP equal to the cost is
// enough, so at a cost of 10 it casts with 10 and follows with 9.
void CMerAI::CastAttack(int32_t magic, const CMerActor& target) {
  MerProcess& p = Mer();
  const CMerCharacter& me = p.world->m_Companion;
  if (me.m_nMP < me.GetMagicCost(magic)) {
    Follow();
    if (p.host) p.host->ShowStatus(kNoMana);
    return;
  }
  if (p.host) p.host->ShowStatus("");
  if (p.mgr->CanCast(magic)) CastSpellAt(magic, target.m_dwId);
  // This is not an alternative to the cast. It is asked after it, so the companion can still move
  // to a casting cell when the magic is not ready.
  if (p.mgr->CanAct()) {
    int32_t x = -1, y = -1;
    if (p.mgr->FindCastCell(static_cast<int32_t>(target.m_dwId), &x, &y)) {
      MoveTo(x, y);
    } else {
      Follow();
    }
  }
}

// The steps run in a fixed order, and the first that casts ends the call: poison, curse, magic 37
// at a player beside the companion, then the attack magic. Without an attack magic it fights hand
// to hand.
void CMerAI::FightTalisman() {
  MerProcess& p = Mer();
  if (!p.world || !p.mgr) return;
  CMerActor* target = FightTarget();
  if (!target) return Follow();
  CMerWorld& world = *p.world;
  CMerCharacter& me = world.m_Companion;
  IMerHost* host = p.host;
  CMerSysMgr& mgr = *p.mgr;
  const auto known = [&](int32_t a, int32_t b) { return me.HasMagic(a) ? a : me.HasMagic(b) ? b : 0; };

  if (host && host->GetOption69()) {
    // A poison that already took three casts in a row counts as there even before the server shows it.
    uint32_t poisoned_id = 0;
    // The count belongs to one actor, so it says something about this target only when the ids
    // match.
    const bool counted_out = world.GetSameTargetCount(&poisoned_id) > 2 && poisoned_id == target->m_dwId;
    const int32_t poison = known(89, 6);
    if (poison != 0 && mgr.CanCast(poison)) {
      const bool lacks_first = !(target->m_wStatus & 0x8000) && !counted_out;
      const bool lacks_second = !(target->m_wStatus & 0x4000) && !counted_out;
      // A poison is put on only if the target lacks its effect, and the second is tried only when
      // the first is not needed or cannot be worn. At most one is readied for each cast.
      if ((lacks_first && EquipPoison(true, true)) || (lacks_second && EquipPoison(false, true))) {
        CastSpellAt(poison, target->m_dwId);
        return;
      }
    }
    const int32_t curse = known(90, 45);
    if (curse != 0 && mgr.CanCast(curse)) {
      if ((!(target->m_wStatus & 0x800) && EquipPoison(false, false)) ||
          (!(target->m_wStatus & 0x200) && EquipPoison(true, false))) {
        CastSpellAt(curse, target->m_dwId);
        return;
      }
    }
  }
  // EquipTalisman stands last so that equipment is touched only once all other conditions hold.
  // The target merely opens this step: the spell goes to the first suitable player among the
  // neighbours, who may be someone else.
  if (host && host->GetOption55() && me.HasMagic(37) && mgr.CanCast(37) && target->IsPlayer() && EquipTalisman()) {
    for (int32_t d = 0; d < 8; ++d) {
      int32_t dx = 0, dy = 0;
      DirOffset(d, &dx, &dy);
      CMerActorNode* other = world.m_Pool.ActorOnCell(me.m_nX + dx, me.m_nY + dy);
      if (!other || !other->IsPlayer() || IsThePlayer(*other)) continue;
      // The returned value is dropped here; the next line reads m_nRelation, so this call has to
      // come before it.
      other->RelationToCompanion();
      if (other->m_nRelation != -2 && other->m_nRelation != 0) continue;
      CastSpellAt(37, other->m_dwId);
      other->AdvanceCounter();
      return;
    }
  }
  int32_t magic = 0;
  if (host && host->GetOption57() && me.HasMagic(67)) {
    magic = 67;
  } else if (host && host->GetOption56() && me.HasMagic(13)) {
    magic = 13;
  }
  if (magic == 0) return MeleeApproach(*target);
  // The talisman is asked for only when the MP suffices. Otherwise CastAttack below reports the
  // missing MP, and no equipment is changed for a spell that cannot be cast.
  if (me.m_nMP >= me.GetMagicCost(magic) && !EquipTalisman()) {
    Follow();
    if (host) host->ShowStatus(kNoTalisman);
    return;
  }
  CastAttack(magic, *target);
}
