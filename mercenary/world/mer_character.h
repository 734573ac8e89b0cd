// CMerCharacter: the companion, the one actor the plug-in controls. Beyond the fields of every actor it holds
// the companion's abilities, bag, equipment, magic list, item slots that wait for a server answer, mode,
// pets and its action queue. It lives inside the world model (CMerWorld::m_Companion). No virtual operations.
// Threads: the host's thread only (the tick and the message handlers).
// The action queue holds at most one action once the first tick has run: PushAction replaces a current
// action that is idle or done and refuses a new one otherwise; do_action retires a done action, performs
// the one in place and keeps an idle action there when nothing else is queued.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mercenary/records/good_array.h"
#include "mercenary/records/magic_data_array.h"
#include "mercenary/records/mer_item.h"
#include "mercenary/world/mer_action.h"
#include "mercenary/world/mer_actor.h"

// The companion's mode: 0 fight, 1 follow, 2 stop, 3 follow only (set by the host; the AI never fights).
enum EMerMode : int32_t { kMerModeFight = 0, kMerModeFollow = 1, kMerModeStop = 2, kMerModeFollowOnly = 3 };
// The companion's job: 0 warrior (melee), 1 spell caster (mana spells), 2 talisman caster.
enum EMerJob : int32_t { kMerJobWarrior = 0, kMerJobCaster = 1, kMerJobTalisman = 2 };

class CMerCharacter : public CMerActor {
 public:
  static constexpr int32_t kBagSize = 40;
  static constexpr int32_t kEquipSize = 14;
  static constexpr int32_t kMagicCount = 60;

  // Bag 40, equipment 14, magic list 60, everything else at its reset value.
  CMerCharacter();
  CMerCharacter(const CMerCharacter&) = delete;
  CMerCharacter& operator=(const CMerCharacter&) = delete;

  // Every member back to its start value (numbers 0, texts empty, the using item -1), the bag, equipment,
  // magic list and item slots emptied, every queued action destroyed, the pet list emptied and the actor
  // part cleared. The companion's state block that lives in the world model is reset by CMerWorld, which
  // owns it.
  void Reset();

  // --- the action queue ---
  // The per-tick step: a done action is destroyed, the remaining one performed (once), and an empty queue
  // receives the idle action. Whatever a step lets out goes to the exception log ("MerCharacter",
  // "CMerCharacter::do_action", 178) and the tick goes on.
  void do_action();
  // The front action; an empty queue first receives a new idle action.
  CMerAction* GetCurAction();
  // The front action, or none while the queue is empty (which reads as idle).
  const CMerAction* FrontAction() const { return m_Actions.empty() ? nullptr : m_Actions.front().get(); }
  CMerAction* FrontAction() { return m_Actions.empty() ? nullptr : m_Actions.front().get(); }
  // Offers a new action: refused, and the action discarded, unless the current action is idle or done;
  // otherwise the current action is destroyed and `action` becomes the only entry. True when it was taken.
  bool PushAction(std::unique_ptr<CMerAction> action);

  // --- the magic list and the equipment ---
  // The entry of a magic id 1-65535; none for other ids and magics the companion does not know.
  CMerMagic* FindMagic(int32_t magic_id);
  const CMerMagic* FindMagic(int32_t magic_id) const;
  bool HasMagic(int32_t magic_id) const { return FindMagic(magic_id) != nullptr; }
  void DelMagic(int32_t magic_id) { m_Magics.Remove(magic_id); }
  // The id of the first entry with a non-zero id whose name equals `name`; 0 for a null or empty name or
  // when none has it.
  int32_t MagicIdByName(const char* name) const;
  // The entry's MP cost (its 16 low bits), or 0 for an unknown magic.
  uint16_t GetMagicCost(int32_t magic_id) const;
  // The entry's delay between casts, or 10,000 ms for an unknown magic.
  uint16_t GetMagicDelay(int32_t magic_id) const;
  // The equipment's attribute colours (the world model's five, passed in) and the equipment sum: every
  // colour -1; over the items of equipment slots 0-11, each attribute n sums the items' GetNibble(n) for
  // n = 0-4, and the equipment sum their sixth value, GetNibble(5), which the item record leaves at 0; an
  // item of class 1 (colours 0-2) or class 2 (colours 3 and 4) with an add-on of the same layout marks its
  // colours 0xffd100fe; afterwards every attribute whose sum is not 0 is 0xff00ff00.
  void CalcEquipStats(int32_t (&attribute_colours)[5]);
  // The job's own gear is worn: equipment slot 1 holds an item of kind 5 whose shape is the job + 61, and
  // slot 0 an item whose kind is the feature byte + 10 and whose shape is the job + 25.
  bool IsJobGearSet() const;
  // The gear flag of the job's own magic (id job + 95): 1 while the job's gear is not worn, else 0.
  void UpdateJobGearFlag();
  // The bag slots holding an item whose name equals `name` but for the letter case of single-byte
  // characters; 0 for an empty name.
  int32_t CountBagItems(std::string_view name) const;

  int32_t m_nHoldValue = 0;  // above 0 the AI only follows
  uint8_t m_btPaused = 0;    // while non-zero no move, hit or spell may start
  std::vector<std::string> m_ExtraStrings;
  std::string m_strExtraText;
  uint16_t m_wLevel = 0;
  uint8_t m_btAbility[10] = {};
  uint32_t m_nExp = 0;
  uint32_t m_nMaxExp = 0;
  uint16_t m_wWeight = 0;
  uint16_t m_wMaxWeight = 0;
  uint16_t m_wWeightB = 0;     // the second weight of message 52's long form
  uint16_t m_wMaxWeightB = 0;  // and its maximum
  uint8_t m_btWeight2[4] = {};  // hand weight, its maximum, two further weight values
  int32_t m_nJob = kMerJobWarrior;
  int32_t m_nStateValue1 = 0;  // the two values of message 752
  int32_t m_nStateValue2 = 0;
  uint8_t m_btAbilityExtra[3] = {};
  uint8_t m_btExtraByte = 0;
  uint8_t m_btStateBytes[5] = {};
  int32_t m_nAbilityWord = 0;
  int32_t m_nValue38417A = 0;  // the two values of message 38417
  int32_t m_nValue38417B = 0;
  int32_t m_nUnsetValue1 = 0;  // read by the attribute view; nothing sets it
  int32_t m_nEquipSum = 0;
  std::string m_strMapName;
  std::string m_strSecond;
  GoodArray m_Bag;
  GoodArray m_Equip;  // slot 1 weapon or tool; 5 and 12 amulets
  MagicDataArray m_Magics;
  uint32_t m_nBuffBits = 0;
  uint32_t m_nGold = 0;
  int32_t m_nUnsetValue2 = 0;  // read by the attribute view; nothing sets it
  uint16_t m_wWalkX = 0;  // the cell of the last walk or run sent
  uint16_t m_wWalkY = 0;
  uint8_t m_btBuffByte1 = 0;  // switched by the system texts of message 100
  uint8_t m_btBuffByte2 = 0;
  int32_t m_nCureCount = 0;
  int32_t m_nUsingItem = -1;  // equipment slot of the pending wear, -1 none
  CMerItem m_ItemSlotA;       // the item whose use is pending
  CMerItem m_WearSlot;        // the item being put on or taken off
  CMerItem m_DropSlot;        // the item being dropped
  uint32_t m_dwLastItemUse = 0;
  uint8_t m_btPickupSpellFlag = 0;
  int32_t m_nMode = kMerModeFight;
  int32_t m_nRideState = 0;  // the mode saved while riding
  std::list<std::unique_ptr<CMerAction>> m_Actions;  // the action queue, at most one entry
  std::list<int32_t> m_Pets;  // the companion's pets (message 38416)
};
