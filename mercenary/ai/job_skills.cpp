// The job's own skills: the spells the companion casts (with their targets and records), the preparations
// each job makes before a fight (the warrior's toggles, the caster's self-buffs, the talisman caster's
// heals, cures, pets and buffs), its poisons, and the skill the host chose.
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/world/mer_action.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr int32_t kCastReachX = 8;  // how far a spell at an actor reaches
constexpr int32_t kCastReachY = 10;
constexpr uint32_t kToggle26WaitMs = 10000;
constexpr uint32_t kToggle44WaitMs = 8000;
constexpr uint32_t kHealWaitMs = 5000;
constexpr uint32_t kMagic8WaitMs = 5000;
constexpr int32_t kMaxCures = 3;
constexpr int32_t kStampVersion = 1970;  // below it magic 75 waits like 77
constexpr int32_t kHostSkillPlayerReach = 20;
constexpr int32_t kRandomSpread = 16;  // the random cell's offsets: -8 .. 8 on each axis

constexpr uint16_t kStatusParalysed = 0x400;
constexpr uint16_t kStatusPoisons = 0x4000 | 0x8000;
constexpr uint16_t kStatusCurses = 0x800 | 0x200;

const char kNoTalisman[] = "分身没有道符";

bool OneOf(int32_t m, std::initializer_list<int32_t> ids) {
  for (int32_t id : ids) {
    if (m == id) return true;
  }
  return false;
}

// The player's actor when it stands in the pool alive; none otherwise.
CMerActor* LivePlayer() {
  const MerProcess& p = Mer();
  if (!p.host || !p.world) return nullptr;
  CMerActor* player = p.world->FindActor(static_cast<uint32_t>(p.host->GetPlayerId()));
  return player && !player->m_btDead ? player : nullptr;
}

bool LessThan(float value, int32_t numerator, int32_t denominator) {
  return denominator > 0 && static_cast<float>(numerator) / static_cast<float>(denominator) < value;
}

// A poison item of that shape (1 first, 2 second) and looks (powder: below 270, 834, 835; doll: 270-275).
bool IsPoison(const CMerItem& item, bool first, bool powder) {
  if (item.IsEmpty() || item.m_nKind != 25 || item.m_btShape != (first ? 1 : 2)) return false;
  const int32_t looks = item.m_nLooks;
  return powder ? looks < 270 || looks == 834 || looks == 835 : looks >= 270 && looks <= 275;
}

}  // namespace

bool CMerAI::CastSpell(int32_t magic) {
  CMerWorld* world = Mer().world;
  if (!world) return false;
  auto spell = std::make_unique<CMerAction>(kMerActionSpell);
  spell->SetMagic(magic);
  if (!world->m_Companion.PushAction(std::move(spell))) return false;
  if (magic == 26 || magic == 44) world->m_dwToggleTime = MerNowMs();
  return true;
}

bool CMerAI::CastSpellAtCell(int32_t magic, int32_t x, int32_t y) {
  CMerWorld* world = Mer().world;
  if (!world) return false;
  auto spell = std::make_unique<CMerAction>(kMerActionSpell);
  spell->SetMagic(magic);
  spell->SetCell(x, y);
  return world->m_Companion.PushAction(std::move(spell));
}

bool CMerAI::CastSpellAt(int32_t magic, uint32_t target_id) {
  MerProcess& p = Mer();
  if (!p.world) return false;
  CMerWorld& world = *p.world;
  CMerCharacter& me = world.m_Companion;
  if (target_id == me.m_dwId) {
    if (magic == 65) ++me.m_nCureCount;
    return CastSpellAtCell(magic, me.m_nX, me.m_nY);
  }
  const CMerActor* target = world.FindActor(target_id);
  if (!target || target->m_btDead || std::abs(target->m_nX - me.m_nX) > kCastReachX ||
      std::abs(target->m_nY - me.m_nY) > kCastReachY) {
    return false;
  }
  if (magic == 6 || magic == 89) world.CountSameTarget(target_id);
  if (magic == 65 && p.host && target_id == static_cast<uint32_t>(p.host->GetPlayerId())) ++me.m_nCureCount;
  auto spell = std::make_unique<CMerAction>(kMerActionSpell);
  spell->SetMagic(magic);
  spell->SetTargetActor(static_cast<int32_t>(target_id));
  // The spells that turn toward their actor first read it from the target field: set both.
  spell->SetTarget(static_cast<int32_t>(target_id));
  return me.PushAction(std::move(spell));
}

void CMerAI::PrepareMelee() {
  if (!Mer().world || !Mer().mgr || !Mer().host) return;
  PrepareToggle();
  PrepareGuardSpell();
  PrepareLastingToggles();
}

void CMerAI::PrepareToggle() {
  const MerProcess& p = Mer();
  const CMerCharacter& me = p.world->m_Companion;
  const uint32_t since = MerNowMs() - p.world->m_dwToggleTime;
  int32_t magic = 0;
  // 26 and 44 share one clock; the second is the choice of a warrior who lacks the first.
  if (me.HasMagic(26) && p.host->GetOption45()) {
    if (since > kToggle26WaitMs && !(me.m_nBuffBits & 0x08)) magic = 26;
  } else if (me.HasMagic(44) && p.host->GetOption45()) {
    if (since > kToggle44WaitMs && !(me.m_nBuffBits & 0x1000)) magic = 44;
  }
  if (magic != 0 && p.mgr->CanCast(magic)) CastSpell(magic);
}

void CMerAI::PrepareGuardSpell() {
  const MerProcess& p = Mer();
  const CMerCharacter& me = p.world->m_Companion;
  float ratio = 0;
  if (me.m_nMaxHP > 0) ratio = static_cast<float>(me.m_nHP) / static_cast<float>(me.m_nMaxHP);
  // Hurt, the companion spends the cast only while it is not in real danger.
  const bool may = ratio > 0.8f || (ratio > 0.3f && CountEnemies(1) <= 1);
  int32_t magic = 0;
  if (me.HasMagic(61) && p.host->GetOption42()) {
    if (!(me.m_btStateBits & 0x01) && may) magic = 61;
  } else if (me.HasMagic(42) && p.host->GetOption43()) {
    if (!(me.m_wStatus & 0x02) && may) magic = 42;
  }
  if (magic != 0 && p.mgr->CanCast(magic)) CastSpell(magic);
}

void CMerAI::PrepareLastingToggles() {
  if (m_btTogglesSettled) return;
  const MerProcess& p = Mer();
  const CMerCharacter& me = p.world->m_Companion;
  const auto cast = [&](int32_t magic) {
    if (p.mgr->CanCast(magic)) CastSpell(magic);
  };
  const auto inactive = [&](int32_t magic, uint32_t buff) { return me.HasMagic(magic) && !(me.m_nBuffBits & buff); };
  if (inactive(12, 0x02)) return cast(12);
  if (inactive(60, 0x10000)) return cast(60);
  if (inactive(59, 0x8000)) return cast(59);
  if ((me.HasMagic(60) && (me.m_nBuffBits & 0x10000)) || (me.HasMagic(59) && (me.m_nBuffBits & 0x8000))) {
    m_btTogglesSettled = 1;
    return;
  }
  if (inactive(25, 0x04)) return cast(25);
  if (inactive(43, 0x800)) return cast(43);
  m_btTogglesSettled = 1;
}

void CMerAI::PrepareSpell() {
  const MerProcess& p = Mer();
  if (!p.world || !p.mgr || !p.host) return;
  const CMerCharacter& me = p.world->m_Companion;
  if (me.HasMagic(31) && p.host->GetOption48() && !(me.m_wStatus & 0x10)) {
    float ratio = 0;
    if (me.m_nMaxHP > 0) ratio = static_cast<float>(me.m_nHP) / static_cast<float>(me.m_nMaxHP);
    if ((ratio > 0.8f || (ratio > 0.3f && CountEnemies(1) < 2)) && p.mgr->CanCast(31)) CastSpell(31);
  }
  const uint32_t now = MerNowMs();
  if (me.HasMagic(8) && p.host->GetOption49() && CountEnemies(1) >= 1 && now - m_dwLastMagic8 > kMagic8WaitMs &&
      p.mgr->CanCast(8) && CastSpell(8)) {
    m_dwLastMagic8 = now;
  }
}

void CMerAI::PrepareTalisman() {
  MerProcess& p = Mer();
  if (!p.world || !p.mgr || !p.host) return;
  CMerCharacter& me = p.world->m_Companion;
  CMerSysMgr& mgr = *p.mgr;
  const uint32_t now = MerNowMs();
  CMerActor* player = LivePlayer();
  const uint32_t player_id = static_cast<uint32_t>(p.host->GetPlayerId());
  const auto ready = [&](int32_t magic) { return me.HasMagic(magic) && mgr.CanCast(magic); };

  if (ready(64) && player && (player->m_wStatus & kStatusParalysed)) {
    CastSpellAt(64, player_id);
    return;
  }
  // The host's maximum may be 0 before the player's numbers arrive: no ratio then.
  if (now - m_dwLastPlayerHeal > kHealWaitMs && me.HasMagic(2) &&
      LessThan(0.8f, p.host->GetPlayerHP(), p.host->GetPlayerMaxHP()) && mgr.CanCast(2)) {
    CastSpellAt(2, player_id);
    m_dwLastPlayerHeal = now;
    return;
  }
  if (now - m_dwLastSelfHeal > kHealWaitMs && me.HasMagic(2) && LessThan(0.8f, me.m_nHP, me.m_nMaxHP) &&
      mgr.CanCast(2)) {
    CastSpellAt(2, me.m_dwId);
    m_dwLastSelfHeal = now;
    return;
  }
  if (ready(65)) {
    const bool player_poisoned = player && (player->m_wStatus & kStatusPoisons);
    const bool own_poisoned = (me.m_wStatus & kStatusPoisons) != 0;
    if (!player_poisoned && !own_poisoned) me.m_nCureCount = 0;
    if (player_poisoned && me.m_nCureCount < kMaxCures) {
      CastSpellAt(65, player_id);
      return;
    }
    if (own_poisoned && me.m_nCureCount < kMaxCures) {
      CastSpellAt(65, me.m_dwId);
      return;
    }
  }
  if (ready(64)) {
    if (player && (player->m_wStatus & kStatusCurses)) {
      CastSpellAt(64, player_id);
      return;
    }
    if (me.m_wStatus & kStatusCurses) {
      CastSpellAt(64, me.m_dwId);
      return;
    }
  }
  uint32_t target = 0;
  const int32_t magic = ChoosePetOrBuff(&target);
  if (magic == 0 || !mgr.CanCast(magic)) return;
  if (!EquipTalisman()) {
    p.host->ShowStatus(kNoTalisman);
    return;
  }
  p.host->ShowStatus("");
  if (target == 0) {
    CastSpell(magic);
  } else {
    CastSpellAt(magic, target);
  }
}

int32_t CMerAI::ChoosePetOrBuff(uint32_t* target_id) const {
  const MerProcess& p = Mer();
  const CMerCharacter& me = p.world->m_Companion;
  *target_id = 0;
  if (me.HasMagic(66) && me.m_Pets.size() < 2) return 66;
  if (me.HasMagic(30) && me.m_Pets.empty()) return 30;
  if (me.HasMagic(17) && me.m_Pets.empty()) return 17;
  const uint32_t player_id = static_cast<uint32_t>(p.host->GetPlayerId());
  if (me.HasMagic(15) && p.host->GetOption54()) {
    if (!p.host->HasPlayerEffect15()) {
      *target_id = player_id;
    } else if (me.m_btBuffByte1 == 0) {
      *target_id = me.m_dwId;
    }
    return *target_id != 0 ? 15 : 0;
  }
  if (me.HasMagic(14) && p.host->GetOption53()) {
    if (!p.host->HasPlayerEffect14()) {
      *target_id = player_id;
    } else if (me.m_btBuffByte2 == 0) {
      *target_id = me.m_dwId;
    }
    return *target_id != 0 ? 14 : 0;
  }
  return 0;
}

bool CMerAI::EquipPoison(bool first, bool powder) {
  if (!Mer().world) return false;
  int32_t slot = 5;
  if (AmuletWorn(&IsPoison, first, powder, &slot)) return true;
  return WearFromBag(&IsPoison, first, powder, slot);
}

bool CMerAI::UseHostSkill() {
  MerProcess& p = Mer();
  if (!p.world || !p.mgr || !p.host || !p.host->GetOption58()) return false;
  const uint32_t interval = static_cast<uint32_t>(p.host->GetOption61());
  const uint32_t now = MerNowMs();
  if (interval == 0 || now - m_dwLastHostSkill < interval) return false;
  CMerWorld& world = *p.world;
  CMerCharacter& me = world.m_Companion;
  const int32_t m = me.MagicIdByName(p.host->GetOption60());
  if (!me.HasMagic(m) || !p.mgr->CanCast(m)) return false;

  bool queued = false;
  if (OneOf(m, {3, 7, 12, 25, 26, 40, 43, 44, 59, 60, 76, 88})) {
    return false;  // toggles and the like are the job's own business
  } else if (OneOf(m, {8, 17, 30, 31, 42, 61, 66, 70})) {
    queued = CastSpellAtCell(m, me.m_nX, me.m_nY);
  } else if (m == 35 || m == 77 || m == 75) {
    const bool waits = m == 77 || (m == 75 && p.server_version < kStampVersion);
    if (waits && now - world.m_dwLastSpellTick < kMoveSpellWaitMs) return false;
    const int32_t dx = kRandomSpread * MerRand() / 32767 - kRandomSpread / 2;
    const int32_t dy = kRandomSpread * MerRand() / 32767 - kRandomSpread / 2;
    if (std::abs(dx) <= 2 && std::abs(dy) <= 2) return false;
    int32_t px = 0, py = 0;
    p.host->GetPlayerPos(&px, &py);
    if (std::llabs(static_cast<int64_t>(px) - me.m_nX) > kHostSkillPlayerReach ||
        std::llabs(static_cast<int64_t>(py) - me.m_nY) > kHostSkillPlayerReach) {
      return false;
    }
    const int32_t x = me.m_nX + dx, y = me.m_nY + dy;
    if (!p.mgr->IsFreeForStep(x, y)) return false;
    queued = CastSpellAtCell(m, x, y);
    world.ClearTargets();
  } else {
    const CMerActor* target = world.GetAttackTarget();
    if (!target || target->m_btDead) target = world.FindActor(world.GetOwnTarget());
    if (!target || target->m_btDead) return false;
    queued = CastSpellAt(m, target->m_dwId);
  }
  if (queued) m_dwLastHostSkill = now;
  return queued;
}
