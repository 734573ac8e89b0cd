// ICharacter: the read view of the companion that the game client uses to draw the companion's panels,
// returned by IMSys::GetCharacter (slot 39). One process-wide object without data of its own; almost every
// slot returns one field of the companion or of the world model, a few set one.
// Binary contract with hosts already compiled: 105 ordinary (thiscall) virtual slots in this order; never
// reorder, insert, or add a destructor (g++ would add two slots). Slot 31 repeats slot 1, slot 100 repeats
// slot 99 and slots 101-104 repeat slots 95-98.
// Results: a field narrower than 32 bits (uint8, uint16, bool) comes back zero-extended in the whole
// register, so a host reading the narrow type and one reading 32 bits see the same value. Texts are the
// plug-in's own, valid until the field changes; the arrays and items are the plug-in's records with the
// layouts of mercenary/host/mer_host.h.
// Edge: every slot may be called at any time on the host's thread: with no world model (before IMSys::Init
// or after IMSys::Release) a slot returns 0, the empty text or null and a setter does nothing; no slot lets
// an exception out.
#pragma once

#include <cstdint>

class CMerItem;
class GoodArray;
class MagicDataArray;

struct ICharacter {
  virtual uint32_t GetId() = 0;                         // 0: the companion's actor id
  virtual const char* GetName() = 0;                    // 1: the first line of its name
  virtual void SetName(const char* text) = 0;           // 2
  virtual const char* GetAltName() = 0;                 // 3
  virtual const char* GetExtraText() = 0;               // 4
  virtual uint32_t GetLevel() = 0;                      // 5: uint16
  virtual uint32_t GetAbility0() = 0;                   // 6: uint8 each, ability order 0-9
  virtual uint32_t GetAbility1() = 0;                   // 7
  virtual uint32_t GetAbility2() = 0;                   // 8
  virtual uint32_t GetAbility3() = 0;                   // 9
  virtual uint32_t GetAbility4() = 0;                   // 10
  virtual uint32_t GetAbility5() = 0;                   // 11
  virtual uint32_t GetAbility6() = 0;                   // 12
  virtual uint32_t GetAbility7() = 0;                   // 13
  virtual uint32_t GetAbility8() = 0;                   // 14
  virtual uint32_t GetAbility9() = 0;                   // 15
  virtual int32_t GetHP() = 0;                          // 16
  virtual int32_t GetMP() = 0;                          // 17
  virtual int32_t GetMaxHP() = 0;                       // 18
  virtual int32_t GetMaxMP() = 0;                       // 19
  virtual uint32_t GetExp() = 0;                        // 20
  virtual uint32_t GetBuffBits() = 0;                   // 21
  virtual uint32_t GetStatus() = 0;                     // 22: uint16 status bits (0x400: cannot act)
  virtual uint32_t GetMaxExp() = 0;                     // 23
  virtual uint32_t GetWeight() = 0;                     // 24: uint16
  virtual uint32_t GetMaxWeight() = 0;                  // 25: uint16
  virtual uint32_t GetWeight2() = 0;                    // 26: uint8, the hand weight
  virtual uint32_t GetMaxWeight2() = 0;                 // 27: uint8, its maximum
  virtual uint32_t GetWeight3() = 0;                    // 28: uint8, the third weight byte
  virtual uint32_t GetMaxWeight3() = 0;                 // 29: uint8, the fourth
  virtual const char* GetMapName() = 0;                 // 30
  virtual const char* GetCharName() = 0;                // 31: as slot 1
  virtual int32_t GetJob() = 0;                         // 32
  virtual int32_t GetStateValue1() = 0;                 // 33: the two values of message 752
  virtual int32_t GetStateValue2() = 0;                 // 34
  virtual void GetPos(int32_t* x, int32_t* y) = 0;      // 35: the cell; a null pointer is skipped
  virtual uint32_t GetFeature() = 0;                    // 36: the appearance code
  virtual uint32_t GetDir() = 0;                        // 37: uint8, 0-7
  virtual int32_t GetStateValue3() = 0;                 // 38: the struck stamp
  virtual uint32_t GetGold() = 0;                       // 39
  virtual uint32_t GetHitSpeed() = 0;                   // 40: uint16, the low 16 bits
  virtual uint32_t GetStateBits() = 0;                  // 41: uint8 (0x20, 0x80: cannot act)
  virtual uint32_t IsDead() = 0;                        // 42: uint8
  virtual uint32_t GetCamp() = 0;                       // 43: uint8, 255 when not reported
  virtual uint32_t GetAbilityExtra0() = 0;              // 44: uint8 each
  virtual uint32_t GetAbilityExtra1() = 0;              // 45
  virtual uint32_t GetAbilityExtra2() = 0;              // 46
  virtual int32_t GetStateValue4() = 0;                 // 47: nothing sets it
  virtual int32_t GetFeatureExtra() = 0;                // 48: the feature byte
  virtual uint32_t GetStateByte0() = 0;                 // 49: uint8 each, message 752
  virtual uint32_t GetStateByte1() = 0;                 // 50
  virtual uint32_t GetStateByte2() = 0;                 // 51
  virtual uint32_t GetStateByte3() = 0;                 // 52
  virtual uint32_t GetStateByte4() = 0;                 // 53
  virtual int32_t GetTagValue() = 0;                    // 54
  virtual const char* GetTagText() = 0;                 // 55
  virtual int32_t GetAppearanceExtra() = 0;             // 56
  virtual int32_t GetTagByte() = 0;                     // 57: the world model's second tag value
  virtual int32_t GetAbilityWord() = 0;                 // 58
  virtual uint32_t GetWorldByte1() = 0;                 // 59: uint8, state-block byte 1
  virtual uint32_t GetWorldByte0() = 0;                 // 60: uint8, state-block byte 0
  virtual int32_t GetStateValue5() = 0;                 // 61: nothing sets it
  virtual int32_t GetEquipSum() = 0;                    // 62
  virtual int32_t GetAttrColor3() = 0;                  // 63
  virtual int32_t GetAttrColor4() = 0;                  // 64
  virtual int32_t GetAttrColor0() = 0;                  // 65
  virtual int32_t GetAttrColor2() = 0;                  // 66
  virtual int32_t GetAttrColor1() = 0;                  // 67
  virtual int32_t GetWorldCounter() = 0;                // 68
  virtual void SetWorldCounter(int32_t value) = 0;      // 69
  virtual uint32_t GetHPFamilyLock() = 0;               // 70: uint8
  virtual uint32_t GetMPFamilyLock() = 0;               // 71: uint8
  virtual uint32_t HasMagic(int32_t magic_id) = 0;      // 72: bool
  virtual int32_t GetMode() = 0;                        // 73
  virtual int32_t IsStatusLocked() = 0;                 // 74: 1 when status bit 0x400 is set
  virtual int32_t IsStateLocked() = 0;                  // 75: 1 when state bit 0x20 or 0x80 is set
  virtual uint32_t IsGuarding() = 0;                    // 76: uint8, the movement manager's guard flag
  virtual void SetMode(int32_t mode) = 0;               // 77
  virtual int32_t GetHoldValue() = 0;                   // 78
  virtual GoodArray* GetBag() = 0;                      // 79
  virtual GoodArray* GetEquipment() = 0;                // 80
  virtual MagicDataArray* GetMagicList() = 0;           // 81
  virtual CMerItem* GetItemSlotA() = 0;                 // 82: the item whose use is pending
  virtual CMerItem* GetItemSlotB() = 0;                 // 83: the item being put on or taken off
  virtual int32_t GetUsingItem() = 0;                   // 84: its equipment slot, -1 none
  virtual void SetUsingItem(int32_t slot) = 0;          // 85
  virtual uint32_t GetLastItemUseTime() = 0;            // 86
  virtual uint32_t GetRideActFlag() = 0;                // 87: uint8
  virtual int32_t GetRideRunCells() = 0;                // 88
  virtual void SetRideActFlag(uint8_t flag) = 0;        // 89
  virtual void SetRideRunCells(int32_t cells) = 0;      // 90
  virtual uint32_t GetWorldByte2() = 0;                 // 91: uint8 each, state-block bytes 2 and 3
  virtual uint32_t GetWorldByte3() = 0;                 // 92
  virtual uint32_t GetExtraLevel() = 0;                 // 93: uint8
  virtual uint32_t GetExtraLevel2() = 0;                // 94: uint8
  virtual uint32_t GetWorldByte4() = 0;                 // 95: uint8 each, state-block bytes 4-8
  virtual uint32_t GetWorldByte5() = 0;                 // 96
  virtual uint32_t GetWorldByte6() = 0;                 // 97
  virtual uint32_t GetWorldByte7() = 0;                 // 98
  virtual uint32_t GetWorldByte8() = 0;                 // 99
  virtual uint32_t GetWorldByte8Again() = 0;            // 100: as slot 99
  virtual uint32_t GetWorldByte4Again() = 0;            // 101: as slot 95
  virtual uint32_t GetWorldByte5Again() = 0;            // 102: as slot 96
  virtual uint32_t GetWorldByte6Again() = 0;            // 103: as slot 97
  virtual uint32_t GetWorldByte7Again() = 0;            // 104: as slot 98
};
