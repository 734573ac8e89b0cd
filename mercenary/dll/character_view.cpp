// The attribute view's slots: one field of the companion or the world model each.
#include "mercenary/dll/character_view.h"

#include <new>
#include <string>

#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/world/mer_world.h"

namespace {

// The process-wide object. Final, so deleting it needs no virtual destructor (which would add two slots).
class ProcessView final : public CMerCharacterView {};
// Null until the first MerCharacterView and again after MerDestroyCharacterView. No lock guards
// it, so both must be called from the one thread the view belongs to.
ProcessView* g_view = nullptr;

// A single bit of the companion's m_wStatus, tested by IsStatusLocked.
constexpr uint16_t kStatusCannotAct = 0x400;

// The value `read` takes from the world model and its companion, or `none` without a world model. Nothing
// escapes to the host.
template <typename T, typename Read>
T Field(T none, Read read) {
  // The try covers the lookup of the world model as well as the read, so an exception from either
  // one ends here.
  try {
    // The world model is looked up on every call and never kept, so the view follows it when it is
    // created, replaced or removed. The cast brings narrower fields to the slot's own type.
    CMerWorld* world = Mer().world;
    return world ? static_cast<T>(read(*world, world->m_Companion)) : none;
  } catch (...) {
    // The same answer as without a world model, so a caller cannot tell a failed read from a
    // missing model.
    return none;
  }
}

// A text of the companion: its own bytes while the field stays as it is, "" without a world model.
template <typename Read>
const char* Text(Read read) {
  // `read` must return a reference to the companion's own string, which is why the lambdas passed
  // here spell out `-> const std::string&`. Without it they would return a copy, and c_str() would
  // point into a temporary that is gone before the host reads it.
  return Field<const char*>("", [&](CMerWorld& w, CMerCharacter& c) { return read(w, c).c_str(); });
}

// Changes the world model or its companion; nothing without one.
template <typename Write>
void Change(Write write) {
  // A write that throws is dropped without a sign to the caller, since the setters return nothing.
  // Whatever it changed before throwing stays changed.
  try {
    if (CMerWorld* world = Mer().world) write(*world, world->m_Companion);
  } catch (...) {
  }
}

// The index is not checked. The callers pass the constants 0 to 9, so m_btAbility needs at least
// ten entries.
uint32_t Ability(int n) {
  return Field<uint32_t>(0, [n](CMerWorld&, CMerCharacter& c) { return c.m_btAbility[n]; });
}
// Reads the world model, not the companion. The index is unchecked; the slots below use 0 to 3.
uint32_t StateBlock(int n) {
  return Field<uint32_t>(0, [n](CMerWorld& w, CMerCharacter&) { return w.m_btStateBlock[n]; });
}
// A second, separate block of the world model, used with the unchecked indexes 0 to 4.
uint32_t StateBlock2(int n) {
  return Field<uint32_t>(0, [n](CMerWorld& w, CMerCharacter&) { return w.m_btStateBlock2[n]; });
}
// Unchecked as well; the slots below use 0 to 4, though not in that order.
int32_t AttrColor(int n) {
  return Field<int32_t>(0, [n](CMerWorld& w, CMerCharacter&) { return w.m_nAttrColor[n]; });
}

}  // namespace

// The nothrow form returns null instead of throwing into the host. A failed allocation leaves
// g_view null, so the next call tries again. The object stays owned here, and callers must not
// delete it.
ICharacter* MerCharacterView() {
  if (!g_view) g_view = new (std::nothrow) ProcessView();
  return g_view;
}

// Every pointer MerCharacterView has handed out dangles after this. Clearing g_view makes a second
// call harmless, as deleting null does nothing.
void MerDestroyCharacterView() {
  delete g_view;
  g_view = nullptr;
}

using W = CMerWorld;
using C = CMerCharacter;

// 0 is also the answer without a world model, so it does not by itself show that the companion's
// id is 0. The other numeric slots share this ambiguity.
uint32_t CMerCharacterView::GetId() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_dwId; }); }
const char* CMerCharacterView::GetName() { return Text([](W&, C& c) -> const std::string& { return c.m_strName; }); }
void CMerCharacterView::SetName(const char* text) {
  // Goes through the companion's own SetName instead of assigning m_strName, so that method's
  // handling of the text applies here too.
  Change([text](W&, C& c) { c.SetName(text); });
}
const char* CMerCharacterView::GetAltName() {
  return Text([](W&, C& c) -> const std::string& { return c.m_strAltName; });
}
const char* CMerCharacterView::GetExtraText() {
  return Text([](W&, C& c) -> const std::string& { return c.m_strExtraText; });
}
uint32_t CMerCharacterView::GetLevel() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_wLevel; }); }
uint32_t CMerCharacterView::GetAbility0() { return Ability(0); }
uint32_t CMerCharacterView::GetAbility1() { return Ability(1); }
uint32_t CMerCharacterView::GetAbility2() { return Ability(2); }
uint32_t CMerCharacterView::GetAbility3() { return Ability(3); }
uint32_t CMerCharacterView::GetAbility4() { return Ability(4); }
uint32_t CMerCharacterView::GetAbility5() { return Ability(5); }
uint32_t CMerCharacterView::GetAbility6() { return Ability(6); }
uint32_t CMerCharacterView::GetAbility7() { return Ability(7); }
uint32_t CMerCharacterView::GetAbility8() { return Ability(8); }
uint32_t CMerCharacterView::GetAbility9() { return Ability(9); }
int32_t CMerCharacterView::GetHP() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nHP; }); }
int32_t CMerCharacterView::GetMP() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nMP; }); }
int32_t CMerCharacterView::GetMaxHP() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nMaxHP; }); }
int32_t CMerCharacterView::GetMaxMP() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nMaxMP; }); }
uint32_t CMerCharacterView::GetExp() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_nExp; }); }
uint32_t CMerCharacterView::GetBuffBits() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_nBuffBits; }); }
uint32_t CMerCharacterView::GetStatus() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_wStatus; }); }
uint32_t CMerCharacterView::GetMaxExp() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_nMaxExp; }); }
uint32_t CMerCharacterView::GetWeight() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_wWeight; }); }
uint32_t CMerCharacterView::GetMaxWeight() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_wMaxWeight; }); }
// One array, m_btWeight2, serves four slots: entries 0 and 1 are the second weight and its
// maximum, entries 2 and 3 the third weight and its maximum.
uint32_t CMerCharacterView::GetWeight2() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btWeight2[0]; }); }
uint32_t CMerCharacterView::GetMaxWeight2() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btWeight2[1]; }); }
uint32_t CMerCharacterView::GetWeight3() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btWeight2[2]; }); }
uint32_t CMerCharacterView::GetMaxWeight3() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btWeight2[3]; }); }
const char* CMerCharacterView::GetMapName() {
  return Text([](W&, C& c) -> const std::string& { return c.m_strMapName; });
}
// A second slot for the same text. It calls the virtual GetName, so a derived class that overrides
// GetName changes both.
const char* CMerCharacterView::GetCharName() { return GetName(); }
int32_t CMerCharacterView::GetJob() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nJob; }); }
int32_t CMerCharacterView::GetStateValue1() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nStateValue1; }); }
int32_t CMerCharacterView::GetStateValue2() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nStateValue2; }); }
// Either pointer may be null when the caller wants only one coordinate. Without a world model the
// outputs are set to 0, not left as they were, so (0, 0) may mean that there is no companion.
void CMerCharacterView::GetPos(int32_t* x, int32_t* y) {
  const int32_t cell_x = Field<int32_t>(0, [](W&, C& c) { return c.m_nX; });
  const int32_t cell_y = Field<int32_t>(0, [](W&, C& c) { return c.m_nY; });
  if (x) *x = cell_x;
  if (y) *y = cell_y;
}
uint32_t CMerCharacterView::GetFeature() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_dwAppearance; }); }
uint32_t CMerCharacterView::GetDir() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btDir; }); }
// Despite the numbered name, this is the companion's m_nStruckStamp and not a neighbour of
// m_nStateValue1 and m_nStateValue2.
int32_t CMerCharacterView::GetStateValue3() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nStruckStamp; }); }
uint32_t CMerCharacterView::GetGold() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_nGold; }); }
uint32_t CMerCharacterView::GetHitSpeed() {
  // Only the low 16 bits reach the host, so a negative speed arrives as a large positive number:
  // -1 becomes 0xFFFF, or 65535. The host has to reinterpret the value as a signed 16-bit number
  // to get the sign back.
  return Field<uint32_t>(0, [](W&, C& c) { return static_cast<uint32_t>(c.m_nHitSpeed) & 0xFFFFu; });
}
uint32_t CMerCharacterView::GetStateBits() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btStateBits; }); }
uint32_t CMerCharacterView::IsDead() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btDead; }); }
uint32_t CMerCharacterView::GetCamp() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btCamp; }); }
uint32_t CMerCharacterView::GetAbilityExtra0() {
  return Field<uint32_t>(0, [](W&, C& c) { return c.m_btAbilityExtra[0]; });
}
uint32_t CMerCharacterView::GetAbilityExtra1() {
  return Field<uint32_t>(0, [](W&, C& c) { return c.m_btAbilityExtra[1]; });
}
uint32_t CMerCharacterView::GetAbilityExtra2() {
  return Field<uint32_t>(0, [](W&, C& c) { return c.m_btAbilityExtra[2]; });
}
// The numbering crosses over: this slot reads m_nUnsetValue2, while GetStateValue5 reads
// m_nUnsetValue1.
int32_t CMerCharacterView::GetStateValue4() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nUnsetValue2; }); }
int32_t CMerCharacterView::GetFeatureExtra() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nFeatureByte; }); }
uint32_t CMerCharacterView::GetStateByte0() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btStateBytes[0]; }); }
uint32_t CMerCharacterView::GetStateByte1() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btStateBytes[1]; }); }
uint32_t CMerCharacterView::GetStateByte2() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btStateBytes[2]; }); }
uint32_t CMerCharacterView::GetStateByte3() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btStateBytes[3]; }); }
uint32_t CMerCharacterView::GetStateByte4() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btStateBytes[4]; }); }
int32_t CMerCharacterView::GetTagValue() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nTagValue; }); }
const char* CMerCharacterView::GetTagText() {
  return Text([](W&, C& c) -> const std::string& { return c.m_strTagText; });
}
int32_t CMerCharacterView::GetAppearanceExtra() {
  return Field<int32_t>(0, [](W&, C& c) { return c.m_nAppearanceExtra; });
}
// Comes from the world model's m_nTagValue2, whereas GetTagValue and GetTagText read the
// companion.
int32_t CMerCharacterView::GetTagByte() { return Field<int32_t>(0, [](W& w, C&) { return w.m_nTagValue2; }); }
int32_t CMerCharacterView::GetAbilityWord() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nAbilityWord; }); }
// The number in the name is the index into the block, even where the slots are out of sequence.
// The order of definitions here has no effect on the host's table; the order of the virtual
// declarations decides that.
uint32_t CMerCharacterView::GetWorldByte1() { return StateBlock(1); }
uint32_t CMerCharacterView::GetWorldByte0() { return StateBlock(0); }
int32_t CMerCharacterView::GetStateValue5() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nUnsetValue1; }); }
int32_t CMerCharacterView::GetEquipSum() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nEquipSum; }); }
// As with the world bytes, the number in the name is the index, so the sequence 3, 4, 0, 2, 1 is
// no reason to renumber the arguments.
int32_t CMerCharacterView::GetAttrColor3() { return AttrColor(3); }
int32_t CMerCharacterView::GetAttrColor4() { return AttrColor(4); }
int32_t CMerCharacterView::GetAttrColor0() { return AttrColor(0); }
int32_t CMerCharacterView::GetAttrColor2() { return AttrColor(2); }
int32_t CMerCharacterView::GetAttrColor1() { return AttrColor(1); }
int32_t CMerCharacterView::GetWorldCounter() { return Field<int32_t>(0, [](W& w, C&) { return w.m_nStateCounter; }); }
// Stores any value unchecked. Without a world model the value is lost, and GetWorldCounter goes on
// returning 0.
void CMerCharacterView::SetWorldCounter(int32_t value) {
  Change([value](W& w, C&) { w.m_nStateCounter = value; });
}
uint32_t CMerCharacterView::GetHPFamilyLock() { return Field<uint32_t>(0, [](W& w, C&) { return w.m_btHPFamilyLock; }); }
uint32_t CMerCharacterView::GetMPFamilyLock() { return Field<uint32_t>(0, [](W& w, C&) { return w.m_btMPFamilyLock; }); }
// Turns the answer into exactly 1 or 0. A 0 can also mean that no world model exists.
uint32_t CMerCharacterView::HasMagic(int32_t magic_id) {
  return Field<uint32_t>(0, [magic_id](W&, C& c) { return c.HasMagic(magic_id) ? 1u : 0u; });
}
int32_t CMerCharacterView::GetMode() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nMode; }); }
int32_t CMerCharacterView::IsStatusLocked() {
  // Reduces the masked bit to 1 or 0: a status of 0x401 masks to 0x400 and gives 1, while 0x3FF
  // masks to 0 and gives 0.
  return Field<int32_t>(0, [](W&, C& c) { return (c.m_wStatus & kStatusCannotAct) ? 1 : 0; });
}
int32_t CMerCharacterView::IsStateLocked() {
  // Asks the companion's own method, not the status bit that IsStatusLocked tests, so the two
  // slots can differ.
  return Field<int32_t>(0, [](W&, C& c) { return c.IsStateLocked() ? 1 : 0; });
}
// The flag belongs to the movement manager, so this bypasses Field and does not depend on a world
// model. The null test comes first, and a missing manager counts as not guarding.
uint32_t CMerCharacterView::IsGuarding() {
  const CMerSysMgr* mgr = Mer().mgr;
  return mgr && mgr->IsGuarding() ? 1u : 0u;
}
void CMerCharacterView::SetMode(int32_t mode) {
  // The mode is stored as given, with no range check, and GetMode returns it unchanged.
  Change([mode](W&, C& c) { c.m_nMode = mode; });
}
int32_t CMerCharacterView::GetHoldValue() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nHoldValue; }); }
// Hands out the address of the live bag inside the companion, not a copy: what the host changes
// through it changes the companion. It is valid only while the world model exists, so it should be
// fetched again and not kept. The explicit template type is needed because a bare nullptr would
// make T a null pointer type that cannot hold the address.
GoodArray* CMerCharacterView::GetBag() { return Field<GoodArray*>(nullptr, [](W&, C& c) { return &c.m_Bag; }); }
GoodArray* CMerCharacterView::GetEquipment() {
  return Field<GoodArray*>(nullptr, [](W&, C& c) { return &c.m_Equip; });
}
MagicDataArray* CMerCharacterView::GetMagicList() {
  return Field<MagicDataArray*>(nullptr, [](W&, C& c) { return &c.m_Magics; });
}
// The slot is a member of the companion, so the pointer is non-null whenever a world model exists.
// Whether it holds an item has to be read from the item itself.
CMerItem* CMerCharacterView::GetItemSlotA() {
  return Field<CMerItem*>(nullptr, [](W&, C& c) { return &c.m_ItemSlotA; });
}
CMerItem* CMerCharacterView::GetItemSlotB() {
  // Slot B is the companion's m_WearSlot, again the live object and not a copy.
  return Field<CMerItem*>(nullptr, [](W&, C& c) { return &c.m_WearSlot; });
}
int32_t CMerCharacterView::GetUsingItem() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nUsingItem; }); }
// The slot number is neither checked nor compared with the bag. Without a world model the call
// does nothing, and GetUsingItem then returns 0, the same as for a stored 0.
void CMerCharacterView::SetUsingItem(int32_t slot) {
  Change([slot](W&, C& c) { c.m_nUsingItem = slot; });
}
uint32_t CMerCharacterView::GetLastItemUseTime() {
  return Field<uint32_t>(0, [](W&, C& c) { return c.m_dwLastItemUse; });
}
uint32_t CMerCharacterView::GetRideActFlag() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btRideAct; }); }
int32_t CMerCharacterView::GetRideRunCells() { return Field<int32_t>(0, [](W&, C& c) { return c.m_nRideRunCells; }); }
// Takes one byte, while GetRideActFlag returns the field widened to 32 bits.
void CMerCharacterView::SetRideActFlag(uint8_t flag) {
  Change([flag](W&, C& c) { c.m_btRideAct = flag; });
}
void CMerCharacterView::SetRideRunCells(int32_t cells) {
  Change([cells](W&, C& c) { c.m_nRideRunCells = cells; });
}
// Continues the first block with entries 2 and 3; GetWorldByte0 and GetWorldByte1 stand further
// up.
uint32_t CMerCharacterView::GetWorldByte2() { return StateBlock(2); }
uint32_t CMerCharacterView::GetWorldByte3() { return StateBlock(3); }
uint32_t CMerCharacterView::GetExtraLevel() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btExtraLevel; }); }
uint32_t CMerCharacterView::GetExtraLevel2() { return Field<uint32_t>(0, [](W&, C& c) { return c.m_btExtraLevel2; }); }
// From here the world bytes come from the second block, and the index is the number in the name
// minus 4: GetWorldByte4 reads entry 0 and GetWorldByte8 reads entry 4.
uint32_t CMerCharacterView::GetWorldByte4() { return StateBlock2(0); }
uint32_t CMerCharacterView::GetWorldByte5() { return StateBlock2(1); }
uint32_t CMerCharacterView::GetWorldByte6() { return StateBlock2(2); }
uint32_t CMerCharacterView::GetWorldByte7() { return StateBlock2(3); }
uint32_t CMerCharacterView::GetWorldByte8() { return StateBlock2(4); }
// The "Again" slots repeat bytes 8 and 4 to 7 as separate entries of the host's table, so each
// needs its own override even though the value is the same. They forward to the first getter,
// which keeps each index in one place.
uint32_t CMerCharacterView::GetWorldByte8Again() { return GetWorldByte8(); }
uint32_t CMerCharacterView::GetWorldByte4Again() { return GetWorldByte4(); }
uint32_t CMerCharacterView::GetWorldByte5Again() { return GetWorldByte5(); }
uint32_t CMerCharacterView::GetWorldByte6Again() { return GetWorldByte6(); }
uint32_t CMerCharacterView::GetWorldByte7Again() { return GetWorldByte7(); }
