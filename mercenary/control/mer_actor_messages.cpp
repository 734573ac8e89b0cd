// The actor messages: positions, looks, health, deaths, actors coming into view and leaving it, ground
// items and the companion's pet list keep the world model in step with the server.
// A message about the companion's id changes the companion's record; any other id changes the pool's actor
// of that id and is ignored when the pool has none (unless the message creates it). Every handler checks
// its fixed minimum length first; a message that falls short of it is dropped whole, before anything
// changes. The bytes messages 10 and 170 read beyond their minimum (message 10's level byte 26, and what
// follows the name's zero) read as 0 where the message ends before them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>
#include <string_view>

#include "mercenary/control/manager_calls.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/control/message_text.h"
#include "mercenary/control/message_view.h"
#include "mercenary/diag/debug_text.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr int32_t kChatColour = 14591;
const char kStepBackText[] = "倒退一步\n";
const char kDeathChat[] = "元神分身受到猛烈攻击，回到你的身体开始沉睡！";
constexpr int32_t kInViewCells = 12;          // 170: an actor farther from the companion leaves the pool
constexpr int32_t kExtraLevelVersion = 1978;  // from this server version players carry their extra levels
constexpr uint16_t kStatusDeathCleared = 0x10;

CMerWorld* World() { return Mer().world; }

bool IsCompanion(const CMerWorld& world, uint32_t id) { return id == world.m_Companion.m_dwId; }

// The actor a message is about: the companion, or the pool's actor of that id; none when the pool has none.
CMerActor* Subject(CMerWorld& world, uint32_t id) {
  if (IsCompanion(world, id)) return &world.m_Companion;
  return world.m_Pool.FindActor(id);
}

void SetCell(CMerActor* actor, int32_t x, int32_t y) {
  actor->m_nX = x;
  actor->m_nY = y;
}

// The usual three: the cell (x, y), the direction and the appearance of the message.
void SetCellDirectionLook(CMerActor* actor, const MerMessageView& v) {
  SetCell(actor, v.x(), v.y());
  actor->m_btDir = v.dir();
  actor->m_dwAppearance = v.appearance();
}

// True when `stamp` is newer than `old`, by subtraction across the wrap.
bool IsNewerStamp(int32_t stamp, int32_t old) {
  const uint32_t diff = static_cast<uint32_t>(stamp) - static_cast<uint32_t>(old);
  return diff != 0 && diff < 0x80000000u;
}

// The bytes that follow the name's terminating zero in messages 10 and 170: the appearance-extra word at
// zero + 1, the ride byte at zero + 4 and, for a player from server version 1978 on, the two extra-level
// bytes at zero + 5 and zero + 6. Each byte past the message's end reads as 0, so a message that ends early
// still brings its actor (the server's short texts do); without a zero nothing follows.
struct NameTail {
  size_t zero;  // offset of the name's zero; the message's size when it has none
  bool with_levels;

  void Apply(const MerMessageView& v, CMerActor* actor) const {
    if (zero >= v.size) return;
    const uint16_t extra = static_cast<uint16_t>(v.f.U8(zero + 1) | v.f.U8(zero + 2) << 8);
    if (extra >= 1 && extra <= 255) actor->SetAppearanceExtra(extra);
    switch (v.f.U8(zero + 4) & 0x03) {
      case 1:
        actor->m_btRideAct = 1;
        actor->m_nRideRunCells = 2;
        break;
      case 3:
        actor->m_btRideAct = 1;
        actor->m_nRideRunCells = 3;
        break;
      default:
        actor->m_btRideAct = 0;
        actor->m_nRideRunCells = 3;
        break;
    }
    if (with_levels) {
      actor->SetExtraLevel(static_cast<uint8_t>(v.f.U8(zero + 5) & 0x0F));
      actor->m_btExtraLevel2 = v.f.U8(zero + 6);
    }
  }
};

NameTail TailAfterName(const MerMessageView& v, size_t name_offset, uint32_t appearance) {
  const bool player = CMerActor::RaceKindOf(appearance) == kMerRacePlayer;
  return NameTail{v.ZeroFrom(name_offset), player && Mer().server_version >= kExtraLevelVersion};
}

// Message 10's text, "name/camp": the name before the first "/", the camp the number after it (0 without
// one). A text of fewer than two bytes carries no name and changes neither.
void ApplyNameAndCamp(std::string_view text, CMerActor* actor) {
  if (text.size() < 2) return;
  const size_t slash = text.find('/');
  const std::string_view name = text.substr(0, slash);
  actor->SetName(name.data(), name.size());
  actor->m_btCamp = static_cast<uint8_t>(slash == std::string_view::npos ? 0 : MerReadDecimal(text.substr(slash + 1)));
}

// Messages 31 and 47: the companion loses real health (maximum at 8, damage at 10) and the AI hears of the
// attacker at 20; another actor takes its health percentage at 6 when `accept` lets the message in.
template <typename Accept>
void ApplyStruck(const MerMessageView& v, size_t minimum, Accept accept) {
  CMerWorld* world = World();
  if (v.size < minimum || !world) return;
  if (IsCompanion(*world, v.id())) {
    CMerCharacter& companion = world->m_Companion;
    companion.m_nMaxHP = v.f.U16(8);
    const int32_t hp = companion.m_nHP - v.f.U16(10);
    companion.m_nHP = hp < 0 ? 0 : hp;
    companion.m_dwAppearance = v.appearance();
    mer_calls::OnAttacked(v.f.U32(20));
    return;
  }
  CMerActor* actor = world->m_Pool.FindActor(v.id());
  if (!actor || !accept(actor)) return;
  actor->m_nHP = v.f.U16(6);
  actor->m_nMaxHP = 100;
  actor->m_dwAppearance = v.appearance();
}

}  // namespace

// --- position and look ---

void CMerControl::OnPositionReset(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 16 || !world) return;
  if (IsCompanion(*world, v.id())) {
    SetCellDirectionLook(&world->m_Companion, v);
    mer_calls::OnMoveAck();
    world->ClearTargets();
    MerDebugText(kStepBackText);
    return;
  }
  if (!world->m_Pool.FindActor(v.id())) return;
  CMerActorNode* actor = world->m_Pool.MoveActor(v.x(), v.y(), v.id());
  actor->ResetCounter();
  SetCell(actor, v.x(), v.y());
}

void CMerControl::OnActorRush(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 16 || !world) return;
  CMerActor* actor = Subject(*world, v.id());
  if (!actor) return;
  if (actor != &world->m_Companion) world->m_Pool.MoveActor(v.x(), v.y(), v.id());
  SetCellDirectionLook(actor, v);
}

void CMerControl::OnActorTurn(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 16 || !world) return;
  CMerActor* actor = Subject(*world, v.id());
  if (!actor) return;
  actor->m_btDir = v.dir();
  actor->m_dwAppearance = v.appearance();
}

void CMerControl::OnActorMove(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 20 || !world || IsCompanion(*world, v.id())) return;
  if (!world->m_Pool.FindActor(v.id())) return;
  CMerActorNode* actor = world->m_Pool.MoveActor(v.x(), v.y(), v.id());
  SetCellDirectionLook(actor, v);
  actor->m_wStatus = v.f.U16(18);
}

void CMerControl::OnRideState(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 16 || !world) return;
  const uint8_t ride = v.f.U8(16);  // 0 when the message ends before it
  if (IsCompanion(*world, v.id())) {
    CMerCharacter& companion = world->m_Companion;
    SetCellDirectionLook(&companion, v);
    if (ride == 1 || ride == 2) {
      companion.m_btRideAct = 1;
      companion.m_nRideRunCells = ride == 1 ? 2 : 3;
      companion.m_nMode = companion.m_nRideState;
    } else {
      companion.m_btRideAct = 0;
      companion.m_nRideRunCells = 3;
      companion.m_nRideState = companion.m_nMode;
      if (companion.IsRiding() && companion.m_nMode == kMerModeFight) companion.m_nMode = kMerModeFollow;
    }
    return;
  }
  if (!world->m_Pool.FindActor(v.id())) return;
  CMerActorNode* actor = world->m_Pool.MoveActor(v.x(), v.y(), v.id());
  SetCellDirectionLook(actor, v);
  if (ride == 1) {
    actor->m_btRideAct = 1;
    actor->m_nRideRunCells = 2;
  } else {
    actor->m_nRideRunCells = 3;
    actor->m_btRideAct = ride == 2 ? 1 : 0;
  }
}

void CMerControl::OnActorMove22(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 16 || !world || IsCompanion(*world, v.id())) return;
  CMerActorNode* actor = world->m_Pool.FindActor(v.id());
  if (!actor) return;
  if (actor->IsPlayer()) {
    actor->m_btDir = v.dir();
    return;
  }
  const int32_t race = CMerWorld::RaceOfFeature(actor->m_dwAppearance);
  if (race < 243 || race > 245) return;
  const uint16_t x = v.f.U16(12), y = v.f.U16(14);
  world->m_Pool.MoveActor(x, y, v.id());
  SetCell(actor, x, y);
}

void CMerControl::OnActorShow(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 20 || !world) return;
  // The companion's id too gets a pool actor here; its cell fields are left as they are.
  CMerActorNode* actor = world->m_Pool.MoveActor(v.x(), v.y(), v.id());
  if (!actor) return;
  actor->m_btDead = 0;
  actor->m_dwAppearance = v.appearance();
  actor->m_wStatus = v.f.U16(18);
  if (v.size == 24) {
    actor->m_nHP = v.f.U16(20);
    actor->m_nMaxHP = 100;
  }
}

void CMerControl::OnFeatureChanged(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 16 || !world) return;
  CMerActor* actor = Subject(*world, v.id());
  if (!actor) return;
  const bool companion = actor == &world->m_Companion;
  actor->m_nFeatureByte = v.f.U8(11);
  actor->m_dwAppearance = v.f.U32(6);
  actor->SetAppearanceExtra(v.f.U16(12));
  if (!actor->IsRiding()) {
    actor->m_btRideAct = 0;
    actor->m_nRideRunCells = 3;
    if (companion) world->m_Companion.m_nMode = world->m_Companion.m_nRideState;
  }
  if (v.size <= 16) return;
  const uint8_t level = v.f.U8(16);
  const uint8_t stored_before = actor->m_btExtraLevel;
  actor->SetExtraLevel(level);
  actor->m_btExtraLevel2 = v.f.U8(17);  // 0 when the message ends before it
  // The raw byte is compared with the stored level (which is the byte less 2), as the game does.
  if (companion && level != stored_before && Mer().host) Mer().host->Refresh(1);
}

void CMerControl::OnActorName(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world) return;
  CMerActor* actor = Subject(*world, v.id());
  if (!actor) return;
  if (v.f.U8(7) != 1) actor->m_btCamp = v.f.U8(6);
  const std::string_view name = v.Body();
  actor->SetName(name.data(), name.size());
}

void CMerControl::OnNameColor(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world) return;
  if (CMerActor* actor = Subject(*world, v.id())) actor->m_btCamp = v.f.U8(6);
}

void CMerControl::OnCharStatus(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world) return;
  CMerActor* actor = Subject(*world, v.id());
  if (!actor) return;
  actor->m_wStatus = v.f.U16(8);
  actor->m_nHitSpeed = v.f.I8(10);
}

void CMerControl::OnLogon(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 20 || !world || !IsCompanion(*world, v.id())) return;
  CMerCharacter& companion = world->m_Companion;
  SetCellDirectionLook(&companion, v);
  companion.m_nFeatureByte = v.f.I8(11);
  companion.m_wStatus = v.f.U16(18);
}

void CMerControl::OnActorState(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world) return;
  CMerActor* actor = Subject(*world, v.id());
  if (!actor) return;
  const uint8_t flags = v.f.U8(6);
  if (flags & 0x08) {
    actor->m_nTagValue = v.f.U8(10) << 8 | v.f.U8(7);
    actor->m_strTagText = std::string(v.Body());
    if (actor == &world->m_Companion) {
      world->m_nTagValue1 = v.f.I8(8);
      world->m_nTagValue2 = v.f.I8(9);
    }
  } else if (flags & 0x40) {
    actor->m_nTagData = v.f.I32(8);
  } else {
    constexpr uint8_t kReported = 0x01 | 0x02 | 0x20 | 0x80;
    actor->m_btStateBits = static_cast<uint8_t>((actor->m_btStateBits & ~kReported) | (flags & kReported));
  }
}

// --- health and fights ---

void CMerControl::OnStruck(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  ApplyStruck(v, 28, [&v](CMerActor* actor) {
    const int32_t stamp = v.f.I32(24);
    // A stamp of 0 means the actor has none yet: then any stamp is newer.
    if (actor->m_nStruckStamp != 0 && !IsNewerStamp(stamp, actor->m_nStruckStamp)) return false;
    actor->m_nStruckStamp = stamp;
    return true;
  });
}

void CMerControl::OnStruck2(const uint8_t* message, int32_t length) {
  ApplyStruck(MerMessageView(message, length), 24, [](CMerActor* actor) { return !actor->m_btDead; });
}

void CMerControl::OnHealthChanged(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world) return;
  CMerActor* actor = Subject(*world, v.id());
  if (!actor) return;
  actor->m_nHP = v.f.U16(6);
  actor->m_nMP = v.f.U16(8);
  actor->m_nMaxHP = actor == &world->m_Companion ? v.f.U16(10) : 100;
}

void CMerControl::OnDeath(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 16 || !world) return;
  if (IsCompanion(*world, v.id())) {
    CMerCharacter& companion = world->m_Companion;
    SetCellDirectionLook(&companion, v);
    companion.m_btDead = 1;
    companion.m_wStatus = static_cast<uint16_t>(companion.m_wStatus & ~kStatusDeathCleared);
    world->m_dwDeathTick = MerNowMs();
    if (Mer().host) Mer().host->ShowChat(kDeathChat, kChatColour);
    return;
  }
  world->m_Pool.RemoveActor(v.id());
  if (v.id() == world->GetPlayerTargetId()) mer_calls::ClearPath();
}

void CMerControl::OnActorGone(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world || IsCompanion(*world, v.id())) return;
  world->m_Pool.RemoveActor(v.id());
}

void CMerControl::OnRevive(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world) return;
  CMerActor* actor = Subject(*world, v.id());
  if (actor && v.f.U8(10) == 1) actor->m_btDead = 0;
}

void CMerControl::OnSpellCast(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world || !IsCompanion(*world, v.id())) return;
  const int32_t magic = MerReadDecimal(v.Body());
  if (magic == 0 || magic == 27 || magic == 62) return;
  mer_calls::OnSpellCast(magic);
}

// --- actors coming into view, ground items and lists ---

void CMerControl::OnActorAppear(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 24 || !world) return;
  if (v.size == 24) {
    // The short form: the direction and hit speed of an actor already in view.
    if (IsCompanion(*world, v.id())) {
      world->m_Companion.m_btDir = v.dir();
      world->m_Companion.m_nHitSpeed = v.f.U16(16);
    } else if (CMerActor* actor = world->m_Pool.FindActor(v.id())) {
      actor->m_nHitSpeed = v.f.U16(16);
    }
    return;
  }
  // The whole form, applied to a pool actor even for the companion's id.
  const uint32_t appearance = v.appearance();
  const bool monster = CMerActor::RaceKindOf(appearance) == kMerRaceMonster;
  const size_t level_at = monster ? 22 : 26;  // byte 26 reads as 0 in a message of 25 or 26 bytes
  const NameTail tail = TailAfterName(v, 24, appearance);

  CMerActorNode* actor = world->m_Pool.MoveActor(v.x(), v.y(), v.id());
  if (!actor) return;
  SetCellDirectionLook(actor, v);
  actor->m_nHitSpeed = v.f.U16(16);
  actor->m_nFeatureByte = v.f.I8(11);
  actor->m_wStatus = v.f.U16(18);
  actor->m_nHP = v.f.U16(20);
  actor->m_nMaxHP = 100;
  actor->m_nMonsterLevel = v.f.I8(level_at);
  ApplyNameAndCamp(v.TextFrom(24), actor);
  tail.Apply(v, actor);
}

void CMerControl::OnActorAppear2(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world) return;
  CMerCharacter& companion = world->m_Companion;
  if (IsCompanion(*world, v.id())) {
    SetCell(&companion, v.x(), v.y());
    companion.m_btPickupSpellFlag = 0;
    return;
  }
  CMerObjectPool& pool = world->m_Pool;
  if (pool.FindActor(v.id())) {
    CMerActorNode* actor = pool.MoveActor(v.x(), v.y(), v.id());
    actor->m_nFeatureByte = v.f.U8(11);
    SetCell(actor, v.x(), v.y());
    const int32_t dx = std::abs(actor->m_nX - companion.m_nX);
    const int32_t dy = std::abs(actor->m_nY - companion.m_nY);
    // Out of view: freed here, and not touched again.
    if (dx > kInViewCells || dy > kInViewCells) pool.RemoveActor(v.id());
    return;
  }
  if (v.size < 32) return;
  const uint32_t appearance = v.appearance();
  const NameTail tail = TailAfterName(v, 32, appearance);
  CMerActorNode* actor = pool.MoveActor(v.x(), v.y(), v.id());
  if (!actor) return;
  actor->m_dwAppearance = appearance;
  actor->m_nHitSpeed = v.f.U16(16);
  actor->m_wStatus = v.f.U16(18);
  actor->m_nHP = v.f.U16(20);
  actor->m_nMaxHP = 100;
  // Placed in the pool at (x, y) but given the cell of bytes 24-27, as the server reports them; the two
  // agree again at the actor's next move.
  SetCell(actor, v.f.U16(24), v.f.U16(26));
  actor->m_btCamp = v.f.U8(29);
  if (tail.zero < v.size) {  // without a zero the name is not set
    const std::string_view name = v.TextFrom(32);
    actor->SetName(name.data(), name.size());
  }
  tail.Apply(v, actor);
}

void CMerControl::OnItemShow(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world) return;
  CMerGroundItem* item = world->m_Pool.AddGroundItem(v.x(), v.y(), static_cast<int32_t>(v.id()));
  if (!item) return;
  item->m_nX = v.x();
  item->m_nY = v.y();
  item->m_strName = std::string(v.Body());
  item->m_nLooks = v.f.U16(10);
  mer_calls::AddPickupItem(item);
}

void CMerControl::OnItemHide(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 12 || !world) return;
  const int32_t make_index = static_cast<int32_t>(v.id());
  mer_calls::RemovePickupItem(make_index);
  world->m_Pool.RemoveGroundItem(make_index);
}

void CMerControl::OnPickupResult(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  if (v.size < 12) return;
  mer_calls::OnPickupResult(static_cast<int32_t>(v.id()), v.f.U16(10));
}

void CMerControl::OnWatchList(const uint8_t* message, int32_t length) {
  const MerMessageView v(message, length);
  CMerWorld* world = World();
  if (v.size < 16 || !world) return;
  std::list<int32_t>& pets = world->m_Companion.m_Pets;
  const int32_t pet = v.f.I32(12);
  auto listed = pets.begin();
  while (listed != pets.end() && *listed != pet) ++listed;
  switch (v.f.U16(10)) {
    case 0:
      if (listed == pets.end()) pets.push_back(pet);
      break;
    case 1:
      if (listed != pets.end()) pets.erase(listed);
      break;
    default:
      break;
  }
}

void CMerControl::OnClearObjects(const uint8_t*, int32_t length) {
  if (length < 12 || !World()) return;
  World()->m_Pool.Clear();
  mer_calls::ClearPath();
}

void CMerControl::OnClearAll802(const uint8_t*, int32_t length) {
  if (length < 12 || !World()) return;
  World()->ClearAddons();
  World()->m_Pool.Clear();
  mer_calls::ClearPath();
}

void CMerControl::OnAreaFlag(const uint8_t* message, int32_t length) {
  if (length < 12) return;
  mer_calls::SetAreaByte(message[0]);
}
