// CMerWorld: the plug-in's picture of the game around the companion: the companion itself, the actors and
// ground items the server reported (the object pool), the targets chosen by the host, the player and the
// companion's own fights, a few state values of the companion and two item maps keyed by make-index.
// The message handlers fill it; the AI, the movement manager and the path search read it.
// Threads: the host's thread only; one process-wide instance (Mer().world). No operation throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mercenary/records/mer_item.h"
#include "mercenary/records/mer_item_addon.h"
#include "mercenary/world/mer_actor.h"
#include "mercenary/world/mer_character.h"
#include "mercenary/world/object_pool.h"

class CMerWorld {
 public:
  // Replaces the attack-target candidate (0 for none) when the companion is surrounded. The AI installs it
  // when it is created and installs an empty hook before it goes; without one the candidate stays.
  using RetargetHook = std::function<uint32_t(uint32_t candidate_id)>;

  CMerWorld();  // runs ClearAll
  CMerWorld(const CMerWorld&) = delete;
  CMerWorld& operator=(const CMerWorld&) = delete;

  // Active off, the companion and its state block reset (and the movement manager's pacing clocks started
  // at the current tick), the pool cleared, the own target, the last-spell tick, the pressure counter, the
  // same-target count and id, the toggle and hit-10 times 0. The other three targets, the item in use, the
  // long names and the add-ons stay.
  void Reset();
  // Reset, then every add-on record deleted and all four targets 0 (construction, IMSys::ClearWorld).
  void ClearAll();
  void ClearTargets();

  // The pool's actor (the companion is not in the pool) and ground item; none for 0 and unknown ids.
  CMerActor* FindActor(uint32_t id) const;
  CMerGroundItem* FindGroundItem(int32_t make_index) const;

  void SetAssignedTarget(uint32_t id) { m_dwAssignedTarget = id; }
  uint32_t GetAssignedTargetId() const { return m_dwAssignedTarget; }
  CMerActor* GetAssignedTarget() const { return FindActor(m_dwAssignedTarget); }
  void SetPlayerTarget(uint32_t id) { m_dwPlayerTarget = id; }
  uint32_t GetPlayerTargetId() const { return m_dwPlayerTarget; }
  // When an actor with that id exists and the own target is missing or dead, it becomes the own target.
  void SetAttackTarget(uint32_t id);
  // The own target and the assist target, or 0 while the host forbids targets (IMerHost::AreTargetsAllowed;
  // with no host set they are returned).
  uint32_t GetOwnTarget() const;
  uint32_t GetAssistTarget() const;
  // Replaces the assist target when the current one is missing, dead or a player.
  void SetAssistTarget(uint32_t id);
  // The actor the companion should attack, or none: the host-assigned target when it exists and is not the
  // player himself; else the player's target, or the assist target when that actor is missing, unless it
  // is dead or an own pet; the retarget hook may replace the choice; failing all that, the own target or
  // else the player's target when alive and no own pet.
  CMerActor* GetAttackTarget() const;
  void SetRetargetHook(RetargetHook hook) { retarget_ = std::move(hook); }

  // Byte 2 of the appearance when its race code is 1-49 or 51-231, else -1.
  static int32_t RaceOfFeature(uint32_t appearance);
  // The same id as last time counts up, another id starts the count at 1.
  void CountSameTarget(uint32_t id);
  // The count, and the id counted when `id` is given.
  int32_t GetSameTargetCount(uint32_t* id) const;
  // The live monster or special-race actor nearest the companion (the larger of |dx| and |dy|), ascending by
  // id; distance 0 wins at once, ties keep the first; none when none is nearer than 20 cells.
  CMerActor* FindNearestMonster() const;

  // The companion's item with that make-index: equipment, bag, pending-use slot, drop slot, then the host's
  // item record when its kind is 10 or 11. None for make-index 0.
  CMerItem* FindItemByMakeIndex(int32_t make_index);
  // Empties the item FindItemByMakeIndex finds and drops the make-index from both maps; false (and
  // nothing changed) when no item has it.
  bool DeleteItem(int32_t make_index);

  // The long-name map (names of message 206).
  void SetItemName(int32_t make_index, const std::string& name) { m_LongNames[make_index] = name; }
  // An empty text when the make-index has no name.
  const std::string& GetItemName(int32_t make_index) const;
  void EraseItemLink(int32_t make_index) { m_LongNames.erase(make_index); }

  // The add-on map (blocks of message 207). AddAddon reads a block (one shorter than 40 bytes gives an
  // empty add-on) and maps it under the make-index, replacing an earlier record.
  CMerItemAddon* AddAddon(int32_t make_index, const uint8_t* block, size_t length);
  CMerItemAddon* GetAddon(int32_t make_index) const;
  void EraseAddon(int32_t make_index) { m_Addons.erase(make_index); }
  // Stores the enchant value of a mapped record; an unmapped make-index does nothing.
  void SetAddonValue(int32_t make_index, uint16_t value);
  void ClearAddons() { m_Addons.clear(); }

  // Actor classes of the AI's scans. An own pet: a monster or special race whose name contains "(" and
  // "(<player name>)" or, while the companion has an id, "(<companion name>)". An excluded name: a monster
  // without "(" named like a tree, a guard or a summoned mount. A low-level monster: not of a special race,
  // level 1-40 and more than 9 below the companion's level.
  bool IsOwnPet(const CMerActor& actor) const;
  bool IsExcludedName(const CMerActor& actor) const;
  bool IsLowLevelMonster(const CMerActor& actor) const;
  // CMerObjectPool::MarkActors with these classes: own pets, excluded names and low-level monsters are
  // marked as not hostile. `written`, when given, receives the index of every byte written.
  void MarkActors(uint8_t* grid, int32_t width, int32_t height, std::vector<uint32_t>* written = nullptr) const;
  // The companion is less than 20 cells from the player (IMerHost::GetPlayerPos) on both axes; without a
  // host it counts as near.
  bool IsNearPlayer() const;
  // No usable target: none of the player's target, the host-assigned target and the assist target (in this
  // order) is in the pool, or the first one found is a monster or special race that is an own pet or of an
  // excluded name.
  bool IsTargetLost() const;
  // The companion's CMerCharacter::CalcEquipStats into the world's attribute colours.
  void CalcEquipStats() { m_Companion.CalcEquipStats(m_nAttrColor); }

  // The companion's state block (the members from the HP family-3 lock to the last state-block byte) back
  // to its start: attribute colours -1, everything else 0. Part of every reset of the companion.
  void ResetCompanionState();

  uint8_t m_btActive = 0;  // 1 while the companion is in the game; the AI runs only then
  uint32_t m_dwOwnTarget = 0;
  uint32_t m_dwAssignedTarget = 0;  // IMSys::SetAssignedTarget
  uint32_t m_dwPlayerTarget = 0;    // IMSys::SetPlayerTarget
  uint32_t m_dwAssistTarget = 0;    // IMSys::SetAssistTarget
  int32_t m_nUseItemParam = 0;
  uint32_t m_dwLastSpellTick = 0;
  int32_t m_nItemInUse = 0;  // make-index of the item the AI is using
  int32_t m_nPressure = 0;
  int32_t m_nSameTargetCount = 0;
  uint32_t m_dwSameTargetId = 0;
  std::string m_strLoginName;  // second field of the login line
  CMerCharacter m_Companion;
  uint8_t m_btHPFamilyLock = 0;
  uint8_t m_btMPFamilyLock = 0;
  int32_t m_nStateCounter = 0;
  int32_t m_nAttrColor[5] = {-1, -1, -1, -1, -1};
  uint32_t m_dwDeathTick = 0;
  int32_t m_nTagValue1 = 0;
  int32_t m_nTagValue2 = 0;
  uint8_t m_btStateBlock[4] = {};   // state-block bytes 0-3
  int32_t m_nRunLimit = 0;          // bit 0x08 makes every run one cell shorter
  uint8_t m_btStateBlock2[5] = {};  // state-block bytes 4-8
  CMerObjectPool m_Pool;
  std::map<int32_t, std::string> m_LongNames;
  std::map<int32_t, std::unique_ptr<CMerItemAddon>> m_Addons;
  uint32_t m_dwToggleTime = 0;  // last toggle of magic 26 or 44
  uint32_t m_dwHit10Time = 0;   // last hit of sub-kind 10

 private:
  // A live actor of the pool that is not an own pet; none otherwise.
  CMerActor* LiveNonPet(uint32_t id) const;
  bool TargetsAllowed() const;

  RetargetHook retarget_;
};
