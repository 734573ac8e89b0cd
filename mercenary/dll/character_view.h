// CMerCharacterView: the plug-in's ICharacter, the host's read view of the companion. It has no data of its
// own: every slot reads or writes the companion of the world model (Mer().world) or, for the guard flag,
// the movement manager, and finds nothing while they do not exist.
// Threads: the host's user-interface thread only. Lifetime: one process-wide object, made on the first
// IMSys::GetCharacter and destroyed when the library unloads (MerDestroyCharacterView).
// Not final, and never derived from but in the tests: a class that adds one virtual operation shows where
// the host's table ends.
#pragma once

#include <cstdint>

#include "mercenary/host/mer_character_view.h"

class CMerCharacterView : public ICharacter {
 public:
  uint32_t GetId() override;
  const char* GetName() override;
  void SetName(const char* text) override;
  const char* GetAltName() override;
  const char* GetExtraText() override;
  uint32_t GetLevel() override;
  uint32_t GetAbility0() override;
  uint32_t GetAbility1() override;
  uint32_t GetAbility2() override;
  uint32_t GetAbility3() override;
  uint32_t GetAbility4() override;
  uint32_t GetAbility5() override;
  uint32_t GetAbility6() override;
  uint32_t GetAbility7() override;
  uint32_t GetAbility8() override;
  uint32_t GetAbility9() override;
  int32_t GetHP() override;
  int32_t GetMP() override;
  int32_t GetMaxHP() override;
  int32_t GetMaxMP() override;
  uint32_t GetExp() override;
  uint32_t GetBuffBits() override;
  uint32_t GetStatus() override;
  uint32_t GetMaxExp() override;
  uint32_t GetWeight() override;
  uint32_t GetMaxWeight() override;
  uint32_t GetWeight2() override;
  uint32_t GetMaxWeight2() override;
  uint32_t GetWeight3() override;
  uint32_t GetMaxWeight3() override;
  const char* GetMapName() override;
  const char* GetCharName() override;
  int32_t GetJob() override;
  int32_t GetStateValue1() override;
  int32_t GetStateValue2() override;
  void GetPos(int32_t* x, int32_t* y) override;
  uint32_t GetFeature() override;
  uint32_t GetDir() override;
  int32_t GetStateValue3() override;
  uint32_t GetGold() override;
  uint32_t GetHitSpeed() override;
  uint32_t GetStateBits() override;
  uint32_t IsDead() override;
  uint32_t GetCamp() override;
  uint32_t GetAbilityExtra0() override;
  uint32_t GetAbilityExtra1() override;
  uint32_t GetAbilityExtra2() override;
  int32_t GetStateValue4() override;
  int32_t GetFeatureExtra() override;
  uint32_t GetStateByte0() override;
  uint32_t GetStateByte1() override;
  uint32_t GetStateByte2() override;
  uint32_t GetStateByte3() override;
  uint32_t GetStateByte4() override;
  int32_t GetTagValue() override;
  const char* GetTagText() override;
  int32_t GetAppearanceExtra() override;
  int32_t GetTagByte() override;
  int32_t GetAbilityWord() override;
  uint32_t GetWorldByte1() override;
  uint32_t GetWorldByte0() override;
  int32_t GetStateValue5() override;
  int32_t GetEquipSum() override;
  int32_t GetAttrColor3() override;
  int32_t GetAttrColor4() override;
  int32_t GetAttrColor0() override;
  int32_t GetAttrColor2() override;
  int32_t GetAttrColor1() override;
  int32_t GetWorldCounter() override;
  void SetWorldCounter(int32_t value) override;
  uint32_t GetHPFamilyLock() override;
  uint32_t GetMPFamilyLock() override;
  uint32_t HasMagic(int32_t magic_id) override;
  int32_t GetMode() override;
  int32_t IsStatusLocked() override;
  int32_t IsStateLocked() override;
  uint32_t IsGuarding() override;
  void SetMode(int32_t mode) override;
  int32_t GetHoldValue() override;
  GoodArray* GetBag() override;
  GoodArray* GetEquipment() override;
  MagicDataArray* GetMagicList() override;
  CMerItem* GetItemSlotA() override;
  CMerItem* GetItemSlotB() override;
  int32_t GetUsingItem() override;
  void SetUsingItem(int32_t slot) override;
  uint32_t GetLastItemUseTime() override;
  uint32_t GetRideActFlag() override;
  int32_t GetRideRunCells() override;
  void SetRideActFlag(uint8_t flag) override;
  void SetRideRunCells(int32_t cells) override;
  uint32_t GetWorldByte2() override;
  uint32_t GetWorldByte3() override;
  uint32_t GetExtraLevel() override;
  uint32_t GetExtraLevel2() override;
  uint32_t GetWorldByte4() override;
  uint32_t GetWorldByte5() override;
  uint32_t GetWorldByte6() override;
  uint32_t GetWorldByte7() override;
  uint32_t GetWorldByte8() override;
  uint32_t GetWorldByte8Again() override;
  uint32_t GetWorldByte4Again() override;
  uint32_t GetWorldByte5Again() override;
  uint32_t GetWorldByte6Again() override;
  uint32_t GetWorldByte7Again() override;
};

// The process-wide view, made on the first call; null only when it cannot be allocated.
ICharacter* MerCharacterView();
// Unload: destroys the view (a later MerCharacterView makes a new one).
void MerDestroyCharacterView();
