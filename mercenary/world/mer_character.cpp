// Building and resetting the companion's record.
#include "mercenary/world/mer_character.h"

#include <cstring>

CMerCharacter::CMerCharacter() : m_Bag(kBagSize), m_Equip(kEquipSize), m_Magics(kMagicCount) { Reset(); }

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
  for (int32_t i = 0; i < m_Magics.GetCount(); ++i) m_Magics.GetAt(i).Clear();
  m_nBuffBits = m_nGold = 0;
  m_nUnsetValue2 = 0;
  m_wWalkX = m_wWalkY = 0;
  m_btBuffByte1 = m_btBuffByte2 = 0;
  m_nCureCount = 0;
  m_nUsingItem = -1;
  m_ItemSlotA.Clear();
  m_WearSlot.Clear();
  m_DropSlot.Clear();
  m_dwLastItemUse = 0;
  m_btPickupSpellFlag = 0;
  m_nMode = kMerModeFight;
  m_nRideState = 0;
  m_Pets.clear();
}
