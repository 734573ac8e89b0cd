// The companion's record: building and resetting it, its action queue, its magic list and its equipment's
// attribute colours.
#include "mercenary/world/mer_character.h"

#include <cstring>
#include <utility>

#include "mercenary/control/message_text.h"
#include "mercenary/diag/guard.h"
#include "mercenary/host/mer_clock.h"

namespace {

const MerGuardSite kDoActionSite{".\\MerCharacter", "CMerCharacter::do_action", 178};

constexpr uint16_t kUnknownMagicDelay = 10000;
constexpr int32_t kStatSlots = 12;  // equipment slots 0-11 carry attributes
constexpr int32_t kColourNone = -1;
// The value lies above the largest int32_t, so it is written unsigned and converted; only the bit
// pattern matters to the signed colour array.
constexpr int32_t kColourAddon = static_cast<int32_t>(0xffd100feu);
constexpr int32_t kColourRaised = static_cast<int32_t>(0xff00ff00u);

bool IsIdleOrDone(const CMerAction* action, uint32_t now) {
  return !action || action->IsIdle() || action->IsDone(now);
}

}  // namespace

// The sizes have to be given here, because Reset empties the entries but does not size the arrays.
CMerCharacter::CMerCharacter() : m_Bag(kBagSize), m_Equip(kEquipSize), m_Magics(kMagicCount) { Reset(); }

// The actor's fields are restored as a block by assignment, but those declared in this class are
// listed one by one. A new member needs its own line here, or it keeps its value from one
// companion to the next.
void CMerCharacter::Reset() {
  CMerActor::Clear();
  m_nHoldValue = 0;
  m_btPaused = 0;
  m_ExtraStrings.clear();
  m_strExtraText.clear();
  m_wLevel = 0;
  std::memset(m_btAbility, 0, sizeof m_btAbility);
  m_nExp = m_nMaxExp = 0;
  m_wWeight = m_wMaxWeight = m_wWeightB = m_wMaxWeightB = 0;
  std::memset(m_btWeight2, 0, sizeof m_btWeight2);
  m_nJob = kMerJobWarrior;
  m_nStateValue1 = m_nStateValue2 = 0;
  std::memset(m_btAbilityExtra, 0, sizeof m_btAbilityExtra);
  m_btExtraByte = 0;
  std::memset(m_btStateBytes, 0, sizeof m_btStateBytes);
  m_nAbilityWord = 0;
  m_nValue38417A = m_nValue38417B = 0;
  m_nUnsetValue1 = m_nEquipSum = 0;
  m_strMapName.clear();
  m_strSecond.clear();
  m_Bag.ClearAll();
  m_Equip.ClearAll();
  // The entries are emptied in place, so the list keeps its length and slot numbers remain usable.
  for (int32_t i = 0; i < m_Magics.GetCount(); ++i) m_Magics.GetAt(i).Clear();
  m_nBuffBits = m_nGold = 0;
  m_nUnsetValue2 = 0;
  m_wWalkX = m_wWalkY = 0;
  m_btBuffByte1 = m_btBuffByte2 = 0;
  m_nCureCount = 0;
  // 0 is a real equipment slot, so none has to be -1.
  m_nUsingItem = -1;
  m_ItemSlotA.Clear();
  m_WearSlot.Clear();
  m_DropSlot.Clear();
  m_dwLastItemUse = 0;
  m_btPickupSpellFlag = 0;
  m_nMode = kMerModeFight;
  m_nRideState = 0;
  // The queue owns its actions: pointers taken from GetCurAction or FrontAction dangle after this.
  m_Actions.clear();
  m_Pets.clear();
}

void CMerCharacter::do_action() {
  MerGuard(kDoActionSite, [this] {
    const uint32_t now = MerNowMs();
    while (!m_Actions.empty() && m_Actions.front()->IsDone(now)) m_Actions.pop_front();
    if (!m_Actions.empty()) m_Actions.front()->Perform();
    // Tested last, so an idle action added here is performed in the next tick at the earliest.
    if (m_Actions.empty()) m_Actions.push_back(std::make_unique<CMerAction>(kMerActionIdle));
  });
}

CMerAction* CMerCharacter::GetCurAction() {
  if (m_Actions.empty()) m_Actions.push_back(std::make_unique<CMerAction>(kMerActionIdle));
  return m_Actions.front().get();
}

// Taking an action does not perform it; that waits for do_action. The test comes before the clear,
// so a refused offer leaves the running action untouched.
bool CMerCharacter::PushAction(std::unique_ptr<CMerAction> action) {
  if (!action || !IsIdleOrDone(GetCurAction(), MerNowMs())) return false;
  m_Actions.clear();
  m_Actions.push_back(std::move(action));
  return true;
}

CMerMagic* CMerCharacter::FindMagic(int32_t magic_id) {
  // The cast back is valid because this object is not const here; both overloads share one lookup
  // and its id check.
  return const_cast<CMerMagic*>(static_cast<const CMerCharacter*>(this)->FindMagic(magic_id));
}

const CMerMagic* CMerCharacter::FindMagic(int32_t magic_id) const {
  // The list compares 16-bit ids and keeps empty entries at id 0: neither may pass for a known magic.
  if (magic_id <= 0 || magic_id > 0xFFFF) return nullptr;
  return m_Magics.Find(magic_id);
}

int32_t CMerCharacter::MagicIdByName(const char* name) const {
  if (!name || !*name) return 0;
  for (int32_t i = 0; i < m_Magics.GetCount(); ++i) {
    const CMerMagic& magic = m_Magics.GetAt(i);
    // The comparison is exact, including letter case, unlike the one in CountBagItems.
    if (magic.m_wMagicId != 0 && magic.m_strName == name) return magic.m_wMagicId;
  }
  return 0;
}

// A result of 0 can also mean a known magic without cost; HasMagic tells the two apart.
uint16_t CMerCharacter::GetMagicCost(int32_t magic_id) const {
  const CMerMagic* magic = FindMagic(magic_id);
  return magic ? static_cast<uint16_t>(magic->GetCost()) : 0;
}

uint16_t CMerCharacter::GetMagicDelay(int32_t magic_id) const {
  const CMerMagic* magic = FindMagic(magic_id);
  return magic ? magic->m_wDelay : kUnknownMagicDelay;
}

// Order decides the colour: none first, then the add-on mark while the items are walked, then
// raised over both. A class 1 item with nibbles 0, 3, 0 and a layout 1 add-on ends as add-on,
// raised, add-on for attributes 0-2.
void CMerCharacter::CalcEquipStats(int32_t (&attribute_colours)[5]) {
  int32_t sums[5] = {};
  int32_t equip_sum = 0;
  for (int32_t& colour : attribute_colours) colour = kColourNone;
  for (int32_t slot = 0; slot < kStatSlots && slot < m_Equip.GetCount(); ++slot) {
    const CMerItem& item = m_Equip.GetAt(slot);
    if (item.IsEmpty()) continue;
    for (int32_t n = 0; n < 5; ++n) sums[n] += item.GetNibble(n);
    // The item record carries five attribute values; GetNibble reads 0 for the sixth.
    equip_sum += item.GetNibble(5);
    // An add-on of the layout that matches the item's class marks that class's attributes.
    const int32_t item_class = item.GetClass();
    // The layout must equal the class, so a class 1 item with a layout 2 add-on marks nothing. Its
    // nibbles are already in the sums by then.
    if ((item_class == 1 || item_class == 2) && item.HasAddon() && item.m_Addon.m_btLayout == item_class) {
      const int32_t first = item_class == 1 ? 0 : 3;
      const int32_t last = item_class == 1 ? 2 : 4;
      for (int32_t n = first; n <= last; ++n) attribute_colours[n] = kColourAddon;
    }
  }
  for (int32_t n = 0; n < 5; ++n) {
    if (sums[n] != 0) attribute_colours[n] = kColourRaised;
  }
  m_nEquipSum = equip_sum;
}

bool CMerCharacter::IsJobGearSet() const {
  const CMerItem& tool = m_Equip.GetAt(1);
  const CMerItem& dress = m_Equip.GetAt(0);
  // For job 1 and feature byte 0 this asks for a tool of kind 5 and shape 62 and a dress of kind
  // 10 and shape 26.
  return !tool.IsEmpty() && tool.m_nKind == 5 && tool.m_btShape == m_nJob + 61 && !dress.IsEmpty() &&
         dress.m_nKind == m_nFeatureByte + 10 && dress.m_btShape == m_nJob + 25;
}

void CMerCharacter::UpdateJobGearFlag() {
  // Job 2 looks up magic 97; without that magic nothing happens. The flag is a stored value, so a
  // change of equipment, job or feature byte shows in it only after another call.
  if (CMerMagic* magic = FindMagic(m_nJob + 95)) magic->m_btGearFlag = IsJobGearSet() ? 0 : 1;
}

int32_t CMerCharacter::CountBagItems(std::string_view name) const {
  if (name.empty()) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < m_Bag.GetCount(); ++i) {
    const CMerItem& item = m_Bag.GetAt(i);
    // Matching slots are counted, not amounts, and only in the bag: worn items and those in the
    // pending slots do not count.
    if (!item.IsEmpty() && MerSameNameIgnoringCase(item.m_strName.view(), name)) ++count;
  }
  return count;
}
