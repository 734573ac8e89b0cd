// The world model's targets, lookups, item maps and actor classes.
#include "mercenary/world/mer_world.h"

#include <cstdlib>
#include <cstring>

#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"

namespace {

// Monsters that are never fought or counted as enemies: a tree, a guard, and summoned mounts and guards.
const char* const kExcludedNames[] = {"树", "卫士", "乌骓", "雪龙", "枣红马", "常胜玄兵"};

// Both ranges are compared with less than, so 19 cells is the farthest that counts.
constexpr int32_t kNearestMonsterRange = 20;
constexpr int32_t kNearPlayerRange = 20;

// The larger of the two offsets, so a diagonal step counts as one cell: offsets of 3 and -5 give
// 5.
int32_t Distance(const CMerActor& a, const CMerActor& b) {
  const int32_t dx = std::abs(a.m_nX - b.m_nX);
  const int32_t dy = std::abs(a.m_nY - b.m_nY);
  return dx > dy ? dx : dy;
}

}  // namespace

CMerWorld::CMerWorld() { ClearAll(); }

// Of the four targets only the companion's own is dropped; the assigned, player and assist targets
// and the add-ons stay until ClearAll. Targets are kept as ids, so one whose actor left with the
// pool simply finds nothing, whereas an actor pointer must not be kept across this call.
void CMerWorld::Reset() {
  m_btActive = 0;
  m_Companion.Reset();
  // The companion starts afresh (login, dismissal, a lost or closed connection): so do its pacing clocks.
  if (Mer().mgr) Mer().mgr->ResetClocks();
  ResetCompanionState();
  m_Pool.Clear();
  m_dwOwnTarget = 0;
  m_dwLastSpellTick = 0;
  m_nPressure = 0;
  m_nSameTargetCount = 0;
  m_dwSameTargetId = 0;
  m_dwToggleTime = 0;
  m_dwHit10Time = 0;
}

void CMerWorld::ClearAll() {
  Reset();
  ClearAddons();
  ClearTargets();
}

void CMerWorld::ClearTargets() {
  m_dwOwnTarget = m_dwAssignedTarget = m_dwPlayerTarget = m_dwAssistTarget = 0;
}

void CMerWorld::ResetCompanionState() {
  m_btHPFamilyLock = m_btMPFamilyLock = 0;
  m_nStateCounter = 0;
  // -1 is the same no-colour value that CalcEquipStats starts from.
  for (int32_t& colour : m_nAttrColor) colour = -1;
  m_dwDeathTick = 0;
  m_nTagValue1 = m_nTagValue2 = 0;
  std::memset(m_btStateBlock, 0, sizeof m_btStateBlock);
  m_nRunLimit = 0;
  std::memset(m_btStateBlock2, 0, sizeof m_btStateBlock2);
}

CMerActor* CMerWorld::FindActor(uint32_t id) const { return m_Pool.FindActor(id); }

CMerGroundItem* CMerWorld::FindGroundItem(int32_t make_index) const { return m_Pool.FindGroundItem(make_index); }

bool CMerWorld::TargetsAllowed() const {
  IMerHost* host = Mer().host;
  // Without a host there is nobody to forbid targets, so they are allowed.
  return !host || host->AreTargetsAllowed();
}

// A living own target is kept: the new id is taken only when the old one is dead or no longer in
// the pool. The host's permission is not asked here; GetOwnTarget hides the stored id while
// targets are forbidden and shows it again afterwards.
void CMerWorld::SetAttackTarget(uint32_t id) {
  if (!FindActor(id)) return;
  const CMerActor* own = FindActor(m_dwOwnTarget);
  if (!own || own->m_btDead) m_dwOwnTarget = id;
}

uint32_t CMerWorld::GetOwnTarget() const { return TargetsAllowed() ? m_dwOwnTarget : 0; }

uint32_t CMerWorld::GetAssistTarget() const { return TargetsAllowed() ? m_dwAssistTarget : 0; }

// Unlike SetAttackTarget, the id is stored without a lookup, and a living player gives way to it.
// A living actor of another kind stays, even against an id of 0.
void CMerWorld::SetAssistTarget(uint32_t id) {
  const CMerActor* current = FindActor(m_dwAssistTarget);
  if (!current || current->m_btDead || current->IsPlayer()) m_dwAssistTarget = id;
}

CMerActor* CMerWorld::LiveNonPet(uint32_t id) const {
  CMerActor* actor = FindActor(id);
  return actor && !actor->m_btDead && !IsOwnPet(*actor) ? actor : nullptr;
}

// The assigned target comes first, then the player's, then the assist target; the hook may replace
// that choice. If no actor results, the companion's own target is tried and at last the player's
// again. The pointer belongs to the pool.
CMerActor* CMerWorld::GetAttackTarget() const {
  IMerHost* host = Mer().host;
  const uint32_t companion = m_Companion.m_dwId;
  uint32_t candidate = m_dwAssignedTarget;
  // An assignment that names the player counts as none, so the search goes on to the other
  // targets.
  const bool assigned_is_player = host && candidate == static_cast<uint32_t>(host->GetPlayerId());
  if (!FindActor(candidate) || assigned_is_player) {
    candidate = m_dwPlayerTarget == companion ? 0 : m_dwPlayerTarget;
    // The assist target is asked only if the player's target is not in the pool. A dead one still
    // blocks it: the candidate becomes 0 and, unless the hook names another, the companion's own
    // target is next.
    if (!FindActor(candidate)) {
      candidate = GetAssistTarget();
      if (candidate == companion) candidate = 0;
    }
    if (!LiveNonPet(candidate)) candidate = 0;
  }
  // The hook also runs with 0 and may name a target then. Its answer only has to exist in the
  // pool; the test for dead actors and pets is not repeated.
  if (retarget_) candidate = retarget_(candidate);
  if (candidate != 0) {
    if (CMerActor* chosen = FindActor(candidate)) return chosen;
  }
  if (CMerActor* own = LiveNonPet(GetOwnTarget())) return own;
  return LiveNonPet(m_dwPlayerTarget);
}

int32_t CMerWorld::RaceOfFeature(uint32_t appearance) {
  const int32_t race = CMerActor::RaceCodeOf(appearance);
  // Appearance 0x00AB000A has race code 10 and yields byte 2, 0xAB = 171. Codes 0, 50 and 232 or
  // more give -1, which no byte can equal.
  if ((race >= 1 && race <= 49) || (race >= 51 && race <= 231)) return static_cast<int32_t>((appearance >> 16) & 0xFF);
  return -1;
}

void CMerWorld::CountSameTarget(uint32_t id) {
  if (id == m_dwSameTargetId) {
    ++m_nSameTargetCount;
  } else {
    // The first call for a new id already counts as one: the ids 5, 5, 7 give 1, 2, 1.
    m_nSameTargetCount = 1;
    m_dwSameTargetId = id;
  }
}

int32_t CMerWorld::GetSameTargetCount(uint32_t* id) const {
  if (id) *id = m_dwSameTargetId;
  return m_nSameTargetCount;
}

CMerActor* CMerWorld::FindNearestMonster() const {
  CMerActor* nearest = nullptr;
  // Starting at the range itself makes it the limit: an actor 20 cells away is not below it and is
  // passed over. Among equal distances the first one in the pool's order stays, and a distance of
  // 0 ends the search at once. Pets and excluded names are not filtered out.
  int32_t best = kNearestMonsterRange;
  for (const auto& entry : m_Pool.Actors()) {
    CMerActor* actor = entry.second.get();
    if (actor->m_btDead || !actor->IsMonsterOrSpecial()) continue;
    const int32_t distance = Distance(*actor, m_Companion);
    if (distance == 0) return actor;
    if (distance < best) {
      best = distance;
      nearest = actor;
    }
  }
  return nearest;
}

CMerItem* CMerWorld::FindItemByMakeIndex(int32_t make_index) {
  // 0 stands for no item and must not be matched against the slots below.
  if (make_index == 0) return nullptr;
  if (CMerItem* item = m_Companion.m_Equip.FindByMakeIndex(make_index)) return item;
  if (CMerItem* item = m_Companion.m_Bag.FindByMakeIndex(make_index)) return item;
  if (m_Companion.m_ItemSlotA.m_nMakeIndex == make_index) return &m_Companion.m_ItemSlotA;
  if (m_Companion.m_DropSlot.m_nMakeIndex == make_index) return &m_Companion.m_DropSlot;
  IMerHost* host = Mer().host;
  // The host's item is seen through a cast, so GetHostItem has to return a MerHostItem or null.
  // The kind is tested before the make index, and the result points into the host's own record.
  MerHostItem* host_item = host ? static_cast<MerHostItem*>(host->GetHostItem()) : nullptr;
  if (host_item && (host_item->kind == 10 || host_item->kind == 11) && host_item->item.m_nMakeIndex == make_index) {
    return &host_item->item;
  }
  return nullptr;
}

// Only the first place found is emptied, in the search order of FindItemByMakeIndex. The index is
// passed by value, so clearing the item does not change the key that the two erase calls need,
// even if the caller read it from that same item.
bool CMerWorld::DeleteItem(int32_t make_index) {
  CMerItem* item = FindItemByMakeIndex(make_index);
  if (!item) return false;
  item->Clear();
  EraseItemLink(make_index);
  EraseAddon(make_index);
  return true;
}

const std::string& CMerWorld::GetItemName(int32_t make_index) const {
  // The result is a reference, so the not-found case needs a string that outlives the call.
  static const std::string kNone;
  const auto found = m_LongNames.find(make_index);
  return found == m_LongNames.end() ? kNone : found->second;
}

CMerItemAddon* CMerWorld::AddAddon(int32_t make_index, const uint8_t* block, size_t length) {
  auto addon = std::make_unique<CMerItemAddon>();
  addon->ReadFromWire(block, length);
  // The block is read before the map is touched, so an exception while reading leaves no empty
  // entry behind. An add-on already stored under this index is destroyed, and pointers to it from
  // GetAddon become invalid.
  std::unique_ptr<CMerItemAddon>& slot = m_Addons[make_index];
  slot = std::move(addon);
  return slot.get();
}

CMerItemAddon* CMerWorld::GetAddon(int32_t make_index) const {
  const auto found = m_Addons.find(make_index);
  return found == m_Addons.end() ? nullptr : found->second.get();
}

void CMerWorld::SetAddonValue(int32_t make_index, uint16_t value) {
  if (CMerItemAddon* addon = GetAddon(make_index)) addon->SetEnchantValue(value);
}

bool CMerWorld::IsOwnPet(const CMerActor& actor) const {
  // Only monsters and special races pass this test, so a player or NPC with a bracketed name is no
  // pet.
  if (!actor.HasBracketName()) return false;
  IMerHost* host = Mer().host;
  if (host && actor.HasOwnerTag(host->GetPlayerName())) return true;
  // After a reset the companion's name is empty and its tag would be a bare pair of brackets; the
  // id test keeps such names from counting as its pets.
  return m_Companion.m_dwId != 0 && actor.HasOwnerTag(m_Companion.m_strName.c_str());
}

bool CMerWorld::IsExcludedName(const CMerActor& actor) const {
  // A bracket in the name ends the test, so a mount carrying an owner's tag is not excluded here.
  // Below, the whole name must match; containing one of the names is not enough.
  if (!actor.IsMonster() || actor.m_strName.find('(') != std::string::npos) return false;
  for (const char* name : kExcludedNames) {
    if (actor.m_strName == name) return true;
  }
  return false;
}

bool CMerWorld::IsLowLevelMonster(const CMerActor& actor) const {
  const int32_t level = actor.m_nMonsterLevel;
  // The gap must be at least 10: at companion level 30 a monster of level 20 is low and one of
  // level 21 is not. Level 0, the start value, does not count as low, and a monster above the
  // companion gives a negative difference because the subtraction is done in int.
  return !actor.IsSpecialRace() && level >= 1 && level <= 40 && m_Companion.m_wLevel - level > 9;
}

void CMerWorld::MarkActors(uint8_t* grid, int32_t width, int32_t height, std::vector<uint32_t>* written) const {
  m_Pool.MarkActors(
      grid, width, height,
      [this](const CMerActor& actor) { return IsOwnPet(actor) || IsExcludedName(actor) || IsLowLevelMonster(actor); },
      written);
}

bool CMerWorld::IsNearPlayer() const {
  IMerHost* host = Mer().host;
  if (!host) return true;
  int32_t px = 0, py = 0;
  host->GetPlayerPos(&px, &py);
  // Widening to 64 bits before subtracting keeps extreme coordinates from overflowing. Both axes
  // must be under 20, so 19 and 19 is near, while 20 on one axis is not.
  return std::llabs(static_cast<int64_t>(px) - m_Companion.m_nX) < kNearPlayerRange &&
         std::llabs(static_cast<int64_t>(py) - m_Companion.m_nY) < kNearPlayerRange;
}

// The first of the three ids that exists in the pool decides alone, even if a later one would be a
// better target. A dead actor still in the pool is not lost, nor is a player; a pet or an excluded
// monster is. The companion's own target plays no role.
bool CMerWorld::IsTargetLost() const {
  const CMerActor* found = FindActor(m_dwPlayerTarget);
  if (!found) found = FindActor(m_dwAssignedTarget);
  if (!found) found = FindActor(GetAssistTarget());
  if (!found) return true;
  return found->IsMonsterOrSpecial() && (IsOwnPet(*found) || IsExcludedName(*found));
}
