// IMerHost: the callback interface the game client implements and hands to the plug-in with IMSys::SetHost,
// and the records that cross between the two.
// Binary contract with hosts already compiled: 72 ordinary (thiscall) virtual slots in this order; never
// reorder, insert, or add a destructor (g++ would add two slots). The plug-in calls these on the host's
// user-interface thread only. Slots 13, 16, 17, 21 and 23 are never called; their meaning is the host's.
//
// Records that cross (IMerHost slots 0, 9 and 29, IMSys::DropItem) have one fixed layout for every compiler:
// little-endian fixed-width fields at the offsets below, natural alignment with every padding byte spelled
// out as a field (so #pragma pack does not change it), no virtual table, no library types. Texts are
// MerText<N> (mercenary/records/mer_text.h): N bytes read as char[N], a GBK text of at most N - 1 bytes, its
// NUL, zeros after it; no pointer, nothing allocated. Whoever owns a record's memory allocates and frees it;
// the plug-in reads a host's record and writes it only with plain stores (it empties the item it drops or
// deletes), never with an allocator or destructor of its own.
//
//   CMerItem, 360 bytes; int32 fields unless noted:
//     0 make-index (0: empty)   4 name, MerText<16>   20 kind   24 uint8 shape, 25-27 padding
//    28 value at 17   32 looks   36 durability   40 maximum durability   44 value at 24
//    48 uint8 x 10 values at 26, 58-59 padding   60 value at 36   64 value at 37   68 value at 40
//    72 flag word   76 value at 38   80 value at 42   84 uint8 flag byte   85 long name, MerText<128>
//   213-215 padding   216 low bits   220 add-on, CMerItemAddon   284 value at 52   288 value at 54
//   292 value at 56   296 uint8 x 10 values at 58, 306-307 padding   308 0   312 bag index (-1: none)
//   316 0   320 int32 x 9 and 356 uint8 x 2 set by the constructor   358-359 padding
//   CMerItemAddon, 64 bytes:
//     0 int32 x 5 values (make-index first)   20 uint16 value at 20   22 uint8 x 4 values at 22-25
//    26 uint8 x 4 layout-2 values   30 uint8 x 6 layout-1 values   36 int32 layout-2 value A   40 B
//    44 int32 layout-1 value A'   48 B'   52 C'   56 int32 enchant value   60 uint8 layout
//    61 uint8 value at 39   62-63 padding
//   The host's item record (IMerHost slot 29), 364 bytes: 0 int32 kind (10 and 11 hold an item), 4 CMerItem.
//   CMerMagic, 108 bytes:
//     0 uint8 key, 1-3 padding   4 int32 level   8 uint16 value at 4   10 uint16 magic id (0: empty)
//    12 name, MerText<16>   28 uint8 value at 23   29 uint8 value at 24   30 uint16 cost base (levels 0-3)
//    32 uint16 value at 28   34 uint8 x 4 values at 30   38 uint8 value at 66   39 uint8 value at 67
//    40 uint8 x 3 values at 76, 43 padding   44-79 int32 x 9: values at 36, 40, 44, 48, 68, 72, 79, 83, 87
//    80 uint8 value at 53   81 int8 cost addend (levels 0-3)   82 uint8 values at 61, 62, 64, 85 padding
//    86 uint16 delay   88 int32 x 3 (-1, 0, 0)   100 uint8 gear flag, 101 padding
//   102 uint16 cost base (levels 4 on)   104 uint8 cost addend (levels 4 on), 105-107 padding
//   GoodArray and MagicDataArray (ICharacter slots 79-81), 8 bytes: 0 pointer to the first record (CMerItem
//   or CMerMagic, one after the other), 4 int32 count (bag 40, equipment 14, magic list 60).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "mercenary/records/good_array.h"
#include "mercenary/records/magic_data_array.h"
#include "mercenary/records/mer_item.h"
#include "mercenary/records/mer_magic.h"

// The host's item record behind IMerHost::GetHostItem: a kind number followed by an item.
struct MerHostItem {
  int32_t kind;
  CMerItem item;
};

struct IMerHost {
  virtual void OnItemUpdated(CMerItem* item, int32_t old_value) = 0;                       // 0
  virtual void ShowNotice(const char* text, int32_t length, int32_t flags, int32_t colour) = 0;  // 1
  virtual void OnLevelChanged(int32_t old_level, int32_t new_level) = 0;                   // 2
  virtual void OnExpProgress() = 0;                                                         // 3
  virtual void ShowFoundText(const char* text) = 0;                                         // 4
  virtual void OnLogon(int32_t companion_id) = 0;                                           // 5
  virtual void OnLogout(int32_t a, int32_t b) = 0;                                          // 6
  virtual void ShowChat(const char* text, int32_t colour) = 0;                              // 7
  virtual void ShowStatus(const char* text) = 0;                                            // 8
  virtual void OnMagicChanged(CMerMagic* entry, int32_t removed) = 0;                       // 9
  virtual void OnRawMessage(const char* message, int32_t length) = 0;                       // 10
  virtual void Refresh(int32_t always_one) = 0;                                             // 11
  virtual const char* GetAccountName() = 0;                                                 // 12
  virtual void Unused13() = 0;                                                              // 13
  virtual int32_t GetLoginValue() = 0;                                                      // 14
  virtual int32_t GetPlayerId() = 0;                                                        // 15
  virtual void Unused16() = 0;                                                              // 16
  virtual void Unused17() = 0;                                                              // 17
  virtual void GetPlayerPos(int32_t* x, int32_t* y) = 0;                                    // 18
  virtual const char* GetPlayerName() = 0;                                                  // 19
  virtual int32_t GetPlayerHP() = 0;                                                        // 20
  virtual void Unused21() = 0;                                                              // 21
  virtual int32_t GetPlayerMaxHP() = 0;                                                     // 22
  virtual void Unused23() = 0;                                                              // 23
  virtual const char* GetVersionText() = 0;                                                 // 24, may return null
  virtual bool HasPlayerEffect15() = 0;                                                     // 25
  virtual bool HasPlayerEffect14() = 0;                                                     // 26
  virtual const char* GetCodecBlob(int32_t* length) = 0;                                    // 27
  virtual const char* GetMapFileName(const char* map_name) = 0;                             // 28
  // An int32 kind followed by the host's item record; looked at only for kinds 10 and 11.
  virtual void* GetHostItem() = 0;                                                          // 29
  virtual bool IsDismissLocked() = 0;                                                       // 30
  virtual bool IsMiningEnabled() = 0;                                                       // 31
  virtual char GetMineDirection() = 0;                                                      // 32
  virtual bool IsMPRuleOn(int32_t rule) = 0;                                                // 33
  virtual bool IsHPRuleOn(int32_t rule) = 0;                                                // 34
  virtual void GetHPRule(int32_t rule, int32_t* threshold, int32_t* interval) = 0;          // 35
  virtual void GetMPRule(int32_t rule, int32_t* threshold, int32_t* interval) = 0;          // 36
  virtual bool IsHPFamily3On() = 0;                                                         // 37
  virtual bool IsMPFamily3On() = 0;                                                         // 38
  virtual bool IsAutoEnchantOn() = 0;                                                       // 39
  virtual char GetItemPickFlags(const char* item_name) = 0;                                 // 40
  virtual bool IsPickByHostFlags() = 0;                                                     // 41
  virtual bool GetOption42() = 0;                                                           // 42
  virtual bool GetOption43() = 0;                                                           // 43
  virtual bool GetOption44() = 0;                                                           // 44
  virtual bool GetOption45() = 0;                                                           // 45
  virtual bool GetOption46() = 0;                                                           // 46
  virtual bool GetOption47() = 0;                                                           // 47
  virtual bool GetOption48() = 0;                                                           // 48
  virtual bool GetOption49() = 0;                                                           // 49
  virtual bool GetOption50() = 0;                                                           // 50
  virtual bool GetOption51() = 0;                                                           // 51
  virtual bool GetOption52() = 0;                                                           // 52
  virtual bool GetOption53() = 0;                                                           // 53
  virtual bool GetOption54() = 0;                                                           // 54
  virtual bool GetOption55() = 0;                                                           // 55
  virtual bool GetOption56() = 0;                                                           // 56
  virtual bool GetOption57() = 0;                                                           // 57
  virtual bool GetOption58() = 0;                                                           // 58, the host-chosen skill is on
  virtual bool GetOption59() = 0;                                                           // 59, pick-up is on
  virtual const char* GetOption60() = 0;                                                    // 60, the chosen magic's name
  virtual int32_t GetOption61() = 0;                                                        // 61, its interval in ms (0: never)
  virtual bool IsRetreatOn() = 0;                                                           // 62
  virtual int32_t GetRetreatHP() = 0;                                                       // 63
  virtual bool IsEscapeOn() = 0;                                                            // 64
  virtual int32_t GetEscapeHP() = 0;                                                        // 65
  virtual bool GetOption66() = 0;                                                           // 66
  virtual bool AreTargetsAllowed() = 0;                                                     // 67
  virtual bool GetOption68() = 0;                                                           // 68
  virtual bool GetOption69() = 0;                                                           // 69
  virtual bool IsMagicWatched(int32_t magic_id) = 0;                                        // 70
  virtual bool IsWardPillOn() = 0;                                                          // 71
};

// The layouts above, pinned.
static_assert(std::is_standard_layout<CMerItem>::value && std::is_trivially_copyable<CMerItem>::value, "");
static_assert(std::is_standard_layout<CMerMagic>::value && std::is_trivially_copyable<CMerMagic>::value, "");
static_assert(std::is_standard_layout<MerHostItem>::value && std::is_trivially_copyable<MerHostItem>::value, "");
static_assert(sizeof(MerText<16>) == 16 && sizeof(MerText<128>) == 128 && alignof(MerText<16>) == 1, "");
static_assert(std::is_standard_layout<GoodArray>::value && sizeof(GoodArray) == 2 * sizeof(void*), "");
static_assert(std::is_standard_layout<MagicDataArray>::value && sizeof(MagicDataArray) == 2 * sizeof(void*), "");

static_assert(sizeof(CMerItemAddon) == 64, "");
static_assert(offsetof(CMerItemAddon, m_nValues) == 0 && offsetof(CMerItemAddon, m_wValue20) == 20, "");
static_assert(offsetof(CMerItemAddon, m_btValues22) == 22 && offsetof(CMerItemAddon, m_btLayout2) == 26, "");
static_assert(offsetof(CMerItemAddon, m_btLayout1) == 30 && offsetof(CMerItemAddon, m_nLayout2A) == 36, "");
static_assert(offsetof(CMerItemAddon, m_nLayout2B) == 40 && offsetof(CMerItemAddon, m_nLayout1A) == 44, "");
static_assert(offsetof(CMerItemAddon, m_nLayout1B) == 48 && offsetof(CMerItemAddon, m_nLayout1C) == 52, "");
static_assert(offsetof(CMerItemAddon, m_nEnchant) == 56 && offsetof(CMerItemAddon, m_btLayout) == 60, "");
static_assert(offsetof(CMerItemAddon, m_btValue39) == 61 && offsetof(CMerItemAddon, m_btPad62) == 62, "");

static_assert(sizeof(CMerItem) == 360, "");
static_assert(offsetof(CMerItem, m_nMakeIndex) == 0 && offsetof(CMerItem, m_strName) == 4, "");
static_assert(offsetof(CMerItem, m_nKind) == 20 && offsetof(CMerItem, m_btShape) == 24, "");
static_assert(offsetof(CMerItem, m_btPad25) == 25 && offsetof(CMerItem, m_nValue17) == 28, "");
static_assert(offsetof(CMerItem, m_nLooks) == 32 && offsetof(CMerItem, m_nDura) == 36, "");
static_assert(offsetof(CMerItem, m_nMaxDura) == 40 && offsetof(CMerItem, m_nValue24) == 44, "");
static_assert(offsetof(CMerItem, m_btValues26) == 48 && offsetof(CMerItem, m_btPad58) == 58, "");
static_assert(offsetof(CMerItem, m_nValue36) == 60 && offsetof(CMerItem, m_nValue37) == 64, "");
static_assert(offsetof(CMerItem, m_nValue40) == 68 && offsetof(CMerItem, m_nFlagWord) == 72, "");
static_assert(offsetof(CMerItem, m_nValue38) == 76 && offsetof(CMerItem, m_nValue42) == 80, "");
static_assert(offsetof(CMerItem, m_btFlag) == 84 && offsetof(CMerItem, m_strLongName) == 85, "");
static_assert(offsetof(CMerItem, m_btPad213) == 213 && offsetof(CMerItem, m_nLowBits) == 216, "");
static_assert(offsetof(CMerItem, m_Addon) == 220 && offsetof(CMerItem, m_nValue52) == 284, "");
static_assert(offsetof(CMerItem, m_nValue54) == 288 && offsetof(CMerItem, m_nValue56) == 292, "");
static_assert(offsetof(CMerItem, m_btValues58) == 296 && offsetof(CMerItem, m_btPad306) == 306, "");
static_assert(offsetof(CMerItem, m_nReserved0) == 308 && offsetof(CMerItem, m_nBagIndex) == 312, "");
static_assert(offsetof(CMerItem, m_nReserved1) == 316 && offsetof(CMerItem, m_nCtorValues) == 320, "");
static_assert(offsetof(CMerItem, m_btCtorBytes) == 356 && offsetof(CMerItem, m_btPad358) == 358, "");

static_assert(sizeof(MerHostItem) == 364 && offsetof(MerHostItem, item) == 4, "");

static_assert(sizeof(CMerMagic) == 108, "");
static_assert(offsetof(CMerMagic, m_btKey) == 0 && offsetof(CMerMagic, m_btPad1) == 1, "");
static_assert(offsetof(CMerMagic, m_nLevel) == 4 && offsetof(CMerMagic, m_wValue4) == 8, "");
static_assert(offsetof(CMerMagic, m_wMagicId) == 10 && offsetof(CMerMagic, m_strName) == 12, "");
static_assert(offsetof(CMerMagic, m_btValue23) == 28 && offsetof(CMerMagic, m_btValue24) == 29, "");
static_assert(offsetof(CMerMagic, m_wCostBase) == 30 && offsetof(CMerMagic, m_wValue28) == 32, "");
static_assert(offsetof(CMerMagic, m_btValues30) == 34 && offsetof(CMerMagic, m_btValue66) == 38, "");
static_assert(offsetof(CMerMagic, m_btValue67) == 39 && offsetof(CMerMagic, m_btValues76) == 40, "");
static_assert(offsetof(CMerMagic, m_btPad43) == 43 && offsetof(CMerMagic, m_nValue36) == 44, "");
static_assert(offsetof(CMerMagic, m_nValue40) == 48 && offsetof(CMerMagic, m_nValue44) == 52, "");
static_assert(offsetof(CMerMagic, m_nValue48) == 56 && offsetof(CMerMagic, m_nValue68) == 60, "");
static_assert(offsetof(CMerMagic, m_nValue72) == 64 && offsetof(CMerMagic, m_nValue79) == 68, "");
static_assert(offsetof(CMerMagic, m_nValue83) == 72 && offsetof(CMerMagic, m_nValue87) == 76, "");
static_assert(offsetof(CMerMagic, m_btValue53) == 80 && offsetof(CMerMagic, m_chCostAdd) == 81, "");
static_assert(offsetof(CMerMagic, m_btValue61) == 82 && offsetof(CMerMagic, m_btValue62) == 83, "");
static_assert(offsetof(CMerMagic, m_btValue64) == 84 && offsetof(CMerMagic, m_btPad85) == 85, "");
static_assert(offsetof(CMerMagic, m_wDelay) == 86 && offsetof(CMerMagic, m_nAfterDelay) == 88, "");
static_assert(offsetof(CMerMagic, m_btGearFlag) == 100 && offsetof(CMerMagic, m_btPad101) == 101, "");
static_assert(offsetof(CMerMagic, m_wCostBase4) == 102 && offsetof(CMerMagic, m_btCostAdd4) == 104, "");
static_assert(offsetof(CMerMagic, m_btPad105) == 105, "");
