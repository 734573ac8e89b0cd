// The attribute view as a host sees it: every one of the 105 slots called through its raw table index from
// the slot list written here (not from the header), each against the field the list sets in the world
// model; narrow fields come back zero-extended; the repeated slots give what their originals give; the
// setters change their fields; with no world model (before Init, after Release) every slot answers 0, ""
// or null; and the table ends after slot 104.
#include "mercenary/dll/character_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mercenary/dll/mer_sys.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/world/mer_world.h"

namespace {

// Ordinary member functions of the host's compiler: `this` in ECX on the 32-bit target.
#if defined(__i386__)
#define HOST_THISCALL __attribute__((thiscall))
#else
#define HOST_THISCALL
#endif
using Word = uint32_t(HOST_THISCALL*)(void*);
using Pointer = const void*(HOST_THISCALL*)(void*);
using WordOf = uint32_t(HOST_THISCALL*)(void*, int32_t);
using SetWord = void(HOST_THISCALL*)(void*, int32_t);
using SetByte = void(HOST_THISCALL*)(void*, uint8_t);
using SetText = void(HOST_THISCALL*)(void*, const char*);
using Position = void(HOST_THISCALL*)(void*, int32_t*, int32_t*);

// Fn must match the slot's real signature, since the cast checks nothing: a wrong argument list or
// calling convention shows up only as a bad call. The caller picks Fn by the slot's Kind.
template <typename Fn>
Fn At(void* object, int slot) {
  // The first word of the object is read as the address of its function table, and the table is
  // then indexed as plain pointers. This holds only while the table pointer sits at the start of
  // the object that is passed in.
  return reinterpret_cast<Fn>((*static_cast<void***>(object))[slot]);
}
// Reads the whole 32-bit return register even when the getter's field is narrower, so stray upper
// bits make the comparison fail.
uint32_t CallWord(void* object, int slot) { return At<Word>(object, slot)(object); }
const void* CallPointer(void* object, int slot) { return At<Pointer>(object, slot)(object); }
// A null pointer turns into the visible text "(null)", because building a std::string from null is
// undefined. A slot that gives null where "" is expected therefore fails with a readable message.
std::string CallText(void* object, int slot) {
  const char* text = static_cast<const char*>(CallPointer(object, slot));
  return text ? text : "(null)";
}

// The kind selects both the function type used for the call and the check that follows. A new kind
// needs a case in both switches that walk the list, with the world model and without it.
enum class Kind { kWord, kText, kArray, kItem, kPosition, kWordOf, kSetWord, kSetByte, kSetText };

// One slot: what it is, and for a getter what the world holds for it (set by `set`) and what it gives.
struct Slot {
  // Must equal the entry's position in the list; TheTableEndsAfterSlot104 compares the two.
  int slot;
  // Labels failures through SCOPED_TRACE; no lookup is done by name.
  const char* name;
  Kind kind;
  // For kArray this is the expected record count, and for kItem the m_nMakeIndex that marks the
  // item.
  uint32_t want;         // kWord, kWordOf (called with `want` as the magic id); a setter's test value
  const char* text;      // kText
};

// Distinct values: a byte field holds 0x80 + its slot, a 16-bit field 0x8000 + its slot, a 32-bit field
// 0x7000000 + its slot, so each slot's answer names the field it read and a sign-extended byte shows.
constexpr uint32_t B(int slot) { return 0x80u + static_cast<uint32_t>(slot); }
// Slot 5 gives 0x8005. Bit 15 is set, so a sign-extended return would read 0xFFFF8005 and fail.
constexpr uint32_t H(int slot) { return 0x8000u + static_cast<uint32_t>(slot); }
// Bit 31 stays clear, so the casts to int32_t in SetEveryField keep the value: slot 16 gives
// 0x7000010 either way.
constexpr uint32_t L(int slot) { return 0x7000000u + static_cast<uint32_t>(slot); }

// The list is built once, and its order matters because the main test walks it on a single world.
// SetWorldCounter (69), SetMode (77), SetUsingItem (85) and the two ride setters (89, 90) come
// after the getters of the fields they overwrite. SetName (2) comes before GetCharName (31), so
// that test has to put the name back.
const std::vector<Slot>& Slots() {
  static const std::vector<Slot> slots = {
      {0, "GetId", Kind::kWord, L(0), nullptr},
      {1, "GetName", Kind::kText, 0, "名一"},
      {2, "SetName", Kind::kSetText, 0, nullptr},
      {3, "GetAltName", Kind::kText, 0, "alt"},
      {4, "GetExtraText", Kind::kText, 0, "extra"},
      {5, "GetLevel", Kind::kWord, H(5), nullptr},
      {6, "GetAbility0", Kind::kWord, B(6), nullptr},
      {7, "GetAbility1", Kind::kWord, B(7), nullptr},
      {8, "GetAbility2", Kind::kWord, B(8), nullptr},
      {9, "GetAbility3", Kind::kWord, B(9), nullptr},
      {10, "GetAbility4", Kind::kWord, B(10), nullptr},
      {11, "GetAbility5", Kind::kWord, B(11), nullptr},
      {12, "GetAbility6", Kind::kWord, B(12), nullptr},
      {13, "GetAbility7", Kind::kWord, B(13), nullptr},
      {14, "GetAbility8", Kind::kWord, B(14), nullptr},
      {15, "GetAbility9", Kind::kWord, B(15), nullptr},
      {16, "GetHP", Kind::kWord, L(16), nullptr},
      {17, "GetMP", Kind::kWord, L(17), nullptr},
      {18, "GetMaxHP", Kind::kWord, L(18), nullptr},
      {19, "GetMaxMP", Kind::kWord, L(19), nullptr},
      {20, "GetExp", Kind::kWord, L(20), nullptr},
      {21, "GetBuffBits", Kind::kWord, L(21), nullptr},
      {22, "GetStatus", Kind::kWord, H(22) | 0x400, nullptr},
      {23, "GetMaxExp", Kind::kWord, L(23), nullptr},
      {24, "GetWeight", Kind::kWord, H(24), nullptr},
      {25, "GetMaxWeight", Kind::kWord, H(25), nullptr},
      {26, "GetWeight2", Kind::kWord, B(26), nullptr},
      {27, "GetMaxWeight2", Kind::kWord, B(27), nullptr},
      {28, "GetWeight3", Kind::kWord, B(28), nullptr},
      {29, "GetMaxWeight3", Kind::kWord, B(29), nullptr},
      {30, "GetMapName", Kind::kText, 0, "map30"},
      {31, "GetCharName", Kind::kText, 0, "名一"},
      {32, "GetJob", Kind::kWord, L(32), nullptr},
      {33, "GetStateValue1", Kind::kWord, L(33), nullptr},
      {34, "GetStateValue2", Kind::kWord, L(34), nullptr},
      {35, "GetPos", Kind::kPosition, 0, nullptr},
      {36, "GetFeature", Kind::kWord, L(36), nullptr},
      {37, "GetDir", Kind::kWord, B(37), nullptr},
      {38, "GetStateValue3", Kind::kWord, L(38), nullptr},
      {39, "GetGold", Kind::kWord, L(39), nullptr},
      {40, "GetHitSpeed", Kind::kWord, H(40), nullptr},
      {41, "GetStateBits", Kind::kWord, B(41), nullptr},
      {42, "IsDead", Kind::kWord, B(42), nullptr},
      {43, "GetCamp", Kind::kWord, B(43), nullptr},
      {44, "GetAbilityExtra0", Kind::kWord, B(44), nullptr},
      {45, "GetAbilityExtra1", Kind::kWord, B(45), nullptr},
      {46, "GetAbilityExtra2", Kind::kWord, B(46), nullptr},
      {47, "GetStateValue4", Kind::kWord, L(47), nullptr},
      {48, "GetFeatureExtra", Kind::kWord, L(48), nullptr},
      {49, "GetStateByte0", Kind::kWord, B(49), nullptr},
      {50, "GetStateByte1", Kind::kWord, B(50), nullptr},
      {51, "GetStateByte2", Kind::kWord, B(51), nullptr},
      {52, "GetStateByte3", Kind::kWord, B(52), nullptr},
      {53, "GetStateByte4", Kind::kWord, B(53), nullptr},
      {54, "GetTagValue", Kind::kWord, L(54), nullptr},
      {55, "GetTagText", Kind::kText, 0, "tag55"},
      {56, "GetAppearanceExtra", Kind::kWord, L(56), nullptr},
      {57, "GetTagByte", Kind::kWord, L(57), nullptr},
      {58, "GetAbilityWord", Kind::kWord, L(58), nullptr},
      {59, "GetWorldByte1", Kind::kWord, B(59), nullptr},
      {60, "GetWorldByte0", Kind::kWord, B(60), nullptr},
      {61, "GetStateValue5", Kind::kWord, L(61), nullptr},
      {62, "GetEquipSum", Kind::kWord, L(62), nullptr},
      {63, "GetAttrColor3", Kind::kWord, L(63), nullptr},
      {64, "GetAttrColor4", Kind::kWord, L(64), nullptr},
      {65, "GetAttrColor0", Kind::kWord, L(65), nullptr},
      {66, "GetAttrColor2", Kind::kWord, L(66), nullptr},
      {67, "GetAttrColor1", Kind::kWord, L(67), nullptr},
      {68, "GetWorldCounter", Kind::kWord, L(68), nullptr},
      {69, "SetWorldCounter", Kind::kSetWord, 0x6969, nullptr},
      {70, "GetHPFamilyLock", Kind::kWord, B(70), nullptr},
      {71, "GetMPFamilyLock", Kind::kWord, B(71), nullptr},
      {72, "HasMagic", Kind::kWordOf, 72, nullptr},
      {73, "GetMode", Kind::kWord, L(73), nullptr},
      {74, "IsStatusLocked", Kind::kWord, 1, nullptr},
      {75, "IsStateLocked", Kind::kWord, 1, nullptr},
      {76, "IsGuarding", Kind::kWord, 1, nullptr},
      {77, "SetMode", Kind::kSetWord, 0x7777, nullptr},
      {78, "GetHoldValue", Kind::kWord, L(78), nullptr},
      {79, "GetBag", Kind::kArray, 40, nullptr},
      {80, "GetEquipment", Kind::kArray, 14, nullptr},
      {81, "GetMagicList", Kind::kArray, 60, nullptr},
      {82, "GetItemSlotA", Kind::kItem, 82, nullptr},
      {83, "GetItemSlotB", Kind::kItem, 83, nullptr},
      {84, "GetUsingItem", Kind::kWord, L(84), nullptr},
      {85, "SetUsingItem", Kind::kSetWord, 0x8585, nullptr},
      {86, "GetLastItemUseTime", Kind::kWord, L(86), nullptr},
      {87, "GetRideActFlag", Kind::kWord, B(87), nullptr},
      {88, "GetRideRunCells", Kind::kWord, L(88), nullptr},
      {89, "SetRideActFlag", Kind::kSetByte, 0x89, nullptr},
      {90, "SetRideRunCells", Kind::kSetWord, 0x9090, nullptr},
      {91, "GetWorldByte2", Kind::kWord, B(91), nullptr},
      {92, "GetWorldByte3", Kind::kWord, B(92), nullptr},
      {93, "GetExtraLevel", Kind::kWord, B(93), nullptr},
      {94, "GetExtraLevel2", Kind::kWord, B(94), nullptr},
      {95, "GetWorldByte4", Kind::kWord, B(95), nullptr},
      {96, "GetWorldByte5", Kind::kWord, B(96), nullptr},
      {97, "GetWorldByte6", Kind::kWord, B(97), nullptr},
      {98, "GetWorldByte7", Kind::kWord, B(98), nullptr},
      {99, "GetWorldByte8", Kind::kWord, B(99), nullptr},
      {100, "GetWorldByte8 again", Kind::kWord, B(99), nullptr},
      {101, "GetWorldByte4 again", Kind::kWord, B(95), nullptr},
      {102, "GetWorldByte5 again", Kind::kWord, B(96), nullptr},
      {103, "GetWorldByte6 again", Kind::kWord, B(97), nullptr},
      {104, "GetWorldByte7 again", Kind::kWord, B(98), nullptr},
  };
  return slots;
}

// Every field the getters above read, at its slot's value.
void SetEveryField(CMerWorld& w, CMerSysMgr& mgr) {
  CMerCharacter& c = w.m_Companion;
  c.m_dwId = L(0);
  // The backslash separates name lines. Slots 1 and 31 are expected to give just the part before
  // it, "名一".
  c.SetName("名一\\名二");
  c.m_strAltName = "alt";
  c.m_strExtraText = "extra";
  c.m_wLevel = static_cast<uint16_t>(H(5));
  // Entries 0 to 9 answer slots 6 to 15, holding 0x86 to 0x8F.
  for (int i = 0; i < 10; ++i) c.m_btAbility[i] = static_cast<uint8_t>(B(6 + i));
  c.m_nHP = static_cast<int32_t>(L(16));
  c.m_nMP = static_cast<int32_t>(L(17));
  c.m_nMaxHP = static_cast<int32_t>(L(18));
  c.m_nMaxMP = static_cast<int32_t>(L(19));
  c.m_nExp = L(20);
  c.m_nBuffBits = L(21);
  c.m_wStatus = static_cast<uint16_t>(H(22) | 0x400);  // also "cannot act" for slot 74
  c.m_nMaxExp = L(23);
  c.m_wWeight = static_cast<uint16_t>(H(24));
  c.m_wMaxWeight = static_cast<uint16_t>(H(25));
  // The array alternates current and maximum: entries 0 and 1 answer slots 26 and 27, entries 2
  // and 3 answer slots 28 and 29.
  for (int i = 0; i < 4; ++i) c.m_btWeight2[i] = static_cast<uint8_t>(B(26 + i));
  c.m_strMapName = "map30";
  c.m_nJob = static_cast<int32_t>(L(32));
  c.m_nStateValue1 = static_cast<int32_t>(L(33));
  c.m_nStateValue2 = static_cast<int32_t>(L(34));
  // A negative coordinate shows that GetPos hands back a signed 32-bit value.
  c.m_nX = -35;
  c.m_nY = 3535;
  c.m_dwAppearance = L(36);
  c.m_btDir = static_cast<uint8_t>(B(37));
  // The field's name differs from the slot's: this one answers slot 38, GetStateValue3. The number
  // passed to L, H or B is what ties a field to its slot.
  c.m_nStruckStamp = static_cast<int32_t>(L(38));
  c.m_nGold = L(39);
  // The field is 32 bits wide but slot 40 gives its low 16 bits. It holds 0x12348028 and the list
  // expects 0x8028, so an answer that still carries 0x1234 fails.
  c.m_nHitSpeed = static_cast<int32_t>(0x12340000u | H(40));
  c.m_btStateBits = static_cast<uint8_t>(B(41));  // 0xA9: bit 0x80, so "cannot act" for slot 75
  c.m_btDead = static_cast<uint8_t>(B(42));
  c.m_btCamp = static_cast<uint8_t>(B(43));
  for (int i = 0; i < 3; ++i) c.m_btAbilityExtra[i] = static_cast<uint8_t>(B(44 + i));
  c.m_nUnsetValue2 = static_cast<int32_t>(L(47));
  c.m_nFeatureByte = static_cast<int32_t>(L(48));
  for (int i = 0; i < 5; ++i) c.m_btStateBytes[i] = static_cast<uint8_t>(B(49 + i));
  c.m_nTagValue = static_cast<int32_t>(L(54));
  c.m_strTagText = "tag55";
  c.m_nAppearanceExtra = static_cast<int32_t>(L(56));
  // Slot 57 is named GetTagByte, yet the full 32-bit value 0x7000039 is expected back, and it
  // comes from the world rather than the companion.
  w.m_nTagValue2 = static_cast<int32_t>(L(57));
  c.m_nAbilityWord = static_cast<int32_t>(L(58));
  // The first two entries are crossed: slot 59 reads entry 1 and slot 60 reads entry 0.
  w.m_btStateBlock[1] = static_cast<uint8_t>(B(59));
  w.m_btStateBlock[0] = static_cast<uint8_t>(B(60));
  c.m_nUnsetValue1 = static_cast<int32_t>(L(61));
  c.m_nEquipSum = static_cast<int32_t>(L(62));
  // The colour slots do not follow the array's order: slots 63 to 67 read entries 3, 4, 0, 2 and
  // 1.
  w.m_nAttrColor[3] = static_cast<int32_t>(L(63));
  w.m_nAttrColor[4] = static_cast<int32_t>(L(64));
  w.m_nAttrColor[0] = static_cast<int32_t>(L(65));
  w.m_nAttrColor[2] = static_cast<int32_t>(L(66));
  w.m_nAttrColor[1] = static_cast<int32_t>(L(67));
  w.m_nStateCounter = static_cast<int32_t>(L(68));
  w.m_btHPFamilyLock = static_cast<uint8_t>(B(70));
  w.m_btMPFamilyLock = static_cast<uint8_t>(B(71));
  // The id sits in entry 3 and not in the first, so HasMagic has to search beyond the start of the
  // list to find it.
  c.m_Magics.GetAt(3).m_wMagicId = 72;
  c.m_nMode = static_cast<int32_t>(L(73));
  // The guard flag read by slot 76 belongs to the movement manager, which is why this function
  // takes mgr as well as the world.
  mgr.SetGuardMode(true, 5, 5);
  c.m_nHoldValue = static_cast<int32_t>(L(78));
  // Slots 82 and 83 return item pointers, so a distinct make index tells which of the two items
  // was reached.
  c.m_ItemSlotA.m_nMakeIndex = 82;
  c.m_WearSlot.m_nMakeIndex = 83;
  c.m_nUsingItem = static_cast<int32_t>(L(84));
  c.m_dwLastItemUse = L(86);
  c.m_btRideAct = static_cast<uint8_t>(B(87));
  c.m_nRideRunCells = static_cast<int32_t>(L(88));
  w.m_btStateBlock[2] = static_cast<uint8_t>(B(91));
  w.m_btStateBlock[3] = static_cast<uint8_t>(B(92));
  c.m_btExtraLevel = static_cast<uint8_t>(B(93));
  c.m_btExtraLevel2 = static_cast<uint8_t>(B(94));
  // Entries 0 to 4 get B(95) to B(99) and are read twice: by slots 95 to 99, then by 101 to 104
  // for entries 0 to 3 and by slot 100 for entry 4.
  for (int i = 0; i < 5; ++i) w.m_btStateBlock2[i] = static_cast<uint8_t>(B(95 + i));
}

// What the slot's field holds after its setter ran with the test value.
uint32_t SetterResult(const CMerWorld& w, int slot) {
  const CMerCharacter& c = w.m_Companion;
  // Reads the field directly instead of through its getter slot, so a setter and getter that share
  // the same wrong field cannot agree with each other.
  switch (slot) {
    case 69: return static_cast<uint32_t>(w.m_nStateCounter);
    case 77: return static_cast<uint32_t>(c.m_nMode);
    case 85: return static_cast<uint32_t>(c.m_nUsingItem);
    case 89: return c.m_btRideAct;
    case 90: return static_cast<uint32_t>(c.m_nRideRunCells);
    // Differs from the setters' test values in the list, so a setter listed without a case here
    // fails its comparison.
    default: return 0xDEADu;
  }
}

// A class that adds one operation after the view's: it lands in the slot after the host's last.
class ViewWithOneMore : public CMerCharacterView {
 public:
  // It overrides nothing, so it takes a new table entry behind the inherited ones. If the view
  // gained a virtual function, index 105 would reach that one and the expected number would not
  // come back.
  virtual uint32_t OneMore() { return 0x0DDBA11u; }
};

// The plug-in object is shared by the whole process, so what one test leaves behind would reach
// the next. Tests call Init themselves when they need the managers.
class CharacterViewTest : public ::testing::Test {
 protected:
  // Release deletes the managers but leaves the host pointer in place, so that is cleared
  // separately. The plug-in object itself survives for the next test.
  ~CharacterViewTest() override {
    sys_->Release();
    sys_->SetHost(nullptr);
  }
  IMSys* sys_ = MerGetSys();
};

// Init is deliberately not called: the view has to be available without a world model. Its size,
// one table pointer, means it cannot cache companion data, so a host may keep the pointer across
// Init and Release.
TEST_F(CharacterViewTest, OneProcessWideViewWithItsTypeBeforeInit) {
  ICharacter* view = sys_->GetCharacter();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(view, sys_->GetCharacter());
  EXPECT_NE(nullptr, dynamic_cast<CMerCharacterView*>(view)) << "the view carries its type";
  EXPECT_EQ(sizeof(void*), sizeof(CMerCharacterView)) << "no data of its own";
}

// Checks the table's length from the outside by calling one index beyond the host's last. The
// probe needs no Init because OneMore does not touch the world.
TEST_F(CharacterViewTest, TheTableEndsAfterSlot104) {
  ViewWithOneMore probe;
  EXPECT_EQ(0x0DDBA11u, CallWord(&probe, 105));
  // The list covers every slot once.
  std::vector<int> seen;
  for (const Slot& s : Slots()) seen.push_back(s.slot);
  // The size is asserted first because the loop below indexes seen up to 104.
  ASSERT_EQ(105u, seen.size());
  // Stricter than covering the slots: entry i must also stand at position i.
  for (int i = 0; i < 105; ++i) EXPECT_EQ(i, seen[static_cast<size_t>(i)]);
}

// One Init serves the whole walk, so changes made by a setter slot stay in place for the slots
// after it.
TEST_F(CharacterViewTest, EverySlotReadsItsFieldByRawIndex) {
  // SetEveryField dereferences both the world and the movement manager, and these exist only after
  // Init.
  sys_->Init();
  CMerWorld& world = *Mer().world;
  SetEveryField(world, *Mer().mgr);
  // The interface pointer goes straight to void*, as a host would hold it, so the table is found
  // at the address GetCharacter returned.
  void* view = sys_->GetCharacter();
  for (const Slot& s : Slots()) {
    SCOPED_TRACE(s.name);
    switch (s.kind) {
      case Kind::kWord:
        // The whole 32-bit answer is compared: slot 6 must give 0x00000086, not 0xFFFFFF86.
        EXPECT_EQ(s.want, CallWord(view, s.slot)) << std::hex << "slot " << s.slot;
        break;
      case Kind::kText:
        // One side is a std::string, so the contents are compared and not the addresses.
        EXPECT_EQ(s.text, CallText(view, s.slot)) << "slot " << s.slot;
        break;
      case Kind::kWordOf:
        // Id 72 was stored and must be found, and 73 was not. Id 0 matches the value in unused
        // entries and still has to answer 0.
        EXPECT_EQ(1u, At<WordOf>(view, s.slot)(view, static_cast<int32_t>(s.want)));
        EXPECT_EQ(0u, At<WordOf>(view, s.slot)(view, static_cast<int32_t>(s.want) + 1));
        EXPECT_EQ(0u, At<WordOf>(view, s.slot)(view, 0)) << "empty entries are no magic";
        break;
      case Kind::kPosition: {
        int32_t x = 0, y = 0;
        At<Position>(view, s.slot)(view, &x, &y);
        EXPECT_EQ(-35, x);
        EXPECT_EQ(3535, y);
        // A null x must be skipped without a write. There is no value to check here; the call just
        // has to return.
        At<Position>(view, s.slot)(view, nullptr, &y);
        break;
      }
      case Kind::kArray: {
        // The array as the host reads it: the records' address, then the int32 count.
        const uint8_t* array = static_cast<const uint8_t*>(CallPointer(view, s.slot));
        ASSERT_NE(nullptr, array);
        int32_t count = 0;
        // The count follows the pointer directly, at offset 4 on a 32-bit target and 8 on a 64-bit
        // one. Copying the bytes avoids reading them through a type the array was not declared
        // with.
        std::memcpy(&count, array + sizeof(void*), sizeof count);
        EXPECT_EQ(static_cast<int32_t>(s.want), count);
        const void* records = nullptr;
        std::memcpy(&records, array, sizeof records);
        const CMerCharacter& c = world.m_Companion;
        // Slot numbers choose the expected container, and whatever is not 79 or 80 falls to the
        // magic list. Another array slot needs its own branch.
        const void* first = s.slot == 79 ? static_cast<const void*>(&c.m_Bag.GetAt(0))
                            : s.slot == 80 ? static_cast<const void*>(&c.m_Equip.GetAt(0))
                                           : static_cast<const void*>(&c.m_Magics.GetAt(0));
        // Equal addresses prove that the host sees the live records and not a copy.
        EXPECT_EQ(first, records);
        break;
      }
      case Kind::kItem: {
        const CMerItem* item = static_cast<const CMerItem*>(CallPointer(view, s.slot));
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(static_cast<int32_t>(s.want), item->m_nMakeIndex);
        break;
      }
      // Setters return nothing, so the field is read back from the world through SetterResult.
      case Kind::kSetWord:
        At<SetWord>(view, s.slot)(view, static_cast<int32_t>(s.want));
        EXPECT_EQ(s.want, SetterResult(world, s.slot));
        break;
      case Kind::kSetByte:
        At<SetByte>(view, s.slot)(view, static_cast<uint8_t>(s.want));
        EXPECT_EQ(s.want, SetterResult(world, s.slot));
        break;
      case Kind::kSetText:
        At<SetText>(view, s.slot)(view, "甲\\乙");
        // SetName splits at the backslash: the first part becomes m_strName and both parts land in
        // m_NameLines.
        EXPECT_EQ("甲", world.m_Companion.m_strName);
        ASSERT_EQ(2u, world.m_Companion.m_NameLines.size());
        // Puts back the name that slot 31, GetCharName, expects later in the walk.
        At<SetText>(view, s.slot)(view, "名一\\名二");
        break;
    }
  }
}

// Covers the single bits that the main walk cannot separate, as it sets several at once.
TEST_F(CharacterViewTest, LockedStatesAndTheGuardFlag) {
  sys_->Init();
  CMerCharacter& c = Mer().world->m_Companion;
  ICharacter* view = sys_->GetCharacter();
  struct Case {
    uint8_t state_bits;
    int32_t locked;
  } const cases[] = {{0x80, 1}, {0x20, 1}, {0xA0, 1}, {0x03, 0}, {0x40, 0}, {0x00, 0}};
  // Either 0x80 or 0x20 locks the state, alone or together. The values 0x03, 0x40 and 0x00 carry
  // neither bit and must give 0.
  for (const Case& k : cases) {
    c.m_btStateBits = k.state_bits;
    EXPECT_EQ(k.locked, view->IsStateLocked()) << int{k.state_bits};
  }
  c.m_wStatus = 0x0400;
  EXPECT_EQ(1, view->IsStatusLocked());
  // 0xFBFF is every bit except 0x0400, so no other status bit may count as a lock.
  c.m_wStatus = 0xFBFF;
  EXPECT_EQ(0, view->IsStatusLocked());
  EXPECT_EQ(0u, view->IsGuarding());
  Mer().mgr->SetGuardMode(true, 1, 1);
  EXPECT_EQ(1u, view->IsGuarding());
  // The defaults of a fresh companion.
  sys_->ClearWorld();
  // The same view pointer is used after ClearWorld and must show the new values. The camp byte 255
  // comes back zero-extended, while the using item and the colour are signed and give -1.
  EXPECT_EQ(255u, view->GetCamp());
  EXPECT_EQ(3, view->GetRideRunCells());
  EXPECT_EQ(-1, view->GetUsingItem());
  EXPECT_EQ(-1, view->GetAttrColor0());
}

// Before Init and after Release there is no world model: 0, "" or null from every slot, setters change
// nothing, GetPos writes zeros.
TEST_F(CharacterViewTest, EverySlotAnswersNothingWithoutTheWorldModel) {
  // Round 0 relies on the fixture's Release having removed the managers of earlier tests. Round 1
  // goes through Init and Release itself.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "before Init" : "after Release");
    if (round == 1) {
      sys_->Init();
      // Fills the fields before Release, so an answer kept from the old world would show up as a
      // non-zero value or a text.
      SetEveryField(*Mer().world, *Mer().mgr);
      sys_->Release();
    }
    ASSERT_EQ(nullptr, Mer().world);
    void* view = sys_->GetCharacter();
    for (const Slot& s : Slots()) {
      SCOPED_TRACE(s.name);
      switch (s.kind) {
        case Kind::kWord:
          EXPECT_EQ(0u, CallWord(view, s.slot));
          break;
        case Kind::kText:
          // A null text would arrive here as "(null)" and fail: text slots owe the host an empty
          // string, unlike the array and item slots below.
          EXPECT_EQ("", CallText(view, s.slot));
          break;
        case Kind::kArray:
        case Kind::kItem:
          EXPECT_EQ(nullptr, CallPointer(view, s.slot));
          break;
        case Kind::kWordOf:
          // 72 is the id that round 1 had stored before Release, so a stale list would answer 1.
          EXPECT_EQ(0u, At<WordOf>(view, s.slot)(view, 72));
          break;
        case Kind::kPosition: {
          // Starting from -1 tells a written zero from an output left untouched.
          int32_t x = -1, y = -1;
          At<Position>(view, s.slot)(view, &x, &y);
          EXPECT_EQ(0, x);
          EXPECT_EQ(0, y);
          At<Position>(view, s.slot)(view, nullptr, nullptr);
          break;
        }
        case Kind::kSetWord:
          // With no world there is no field to read back, so the setter cases check that the call
          // returns.
          At<SetWord>(view, s.slot)(view, 5);
          break;
        case Kind::kSetByte:
          At<SetByte>(view, s.slot)(view, 5);
          break;
        case Kind::kSetText:
          At<SetText>(view, s.slot)(view, "x");
          // Null text and a missing world together: neither may be dereferenced.
          At<SetText>(view, s.slot)(view, nullptr);
          break;
      }
    }
  }
  // A null name through the view clears it once there is a companion.
  sys_->Init();
  sys_->GetCharacter()->SetName("名");
  sys_->GetCharacter()->SetName(nullptr);
  // GetName must give an empty string after the null name, not a null pointer.
  EXPECT_STREQ("", sys_->GetCharacter()->GetName());
}

}  // namespace
