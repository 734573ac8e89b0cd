// CMerAI: what the companion does next, decided once per host frame. Each tick keeps the map's pass mask
// current, runs one decision pass (supplies, the job's preparations, one task: follow, fight, pick up,
// retreat, mine), lets the action queue and the path take their steps, and sends a companion that has been
// dead for a minute home. It also hears when the companion is struck, keeps the list of ground items worth
// picking up, and answers the world model's retarget question when the companion is surrounded.
// Threads: the host's thread only; one process-wide instance (Mer().ai), created by IMSys::Init after the
// world model. It reads the world model, the map, the movement manager and the host through Mer(); without
// the world model or the movement manager nothing is decided.
// Ownership: owns its pick-up list (make-indexes, in arrival order) and nothing else; it installs the world
// model's retarget hook while it lives.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

class CMerActor;
class CMerCharacter;
class CMerGroundItem;
class CMerItem;

// What ChooseTask decides.
enum EMerTask : int32_t {
  kMerTaskFollow = 0,
  kMerTaskFight = 1,
  kMerTaskPickUp = 2,
  kMerTaskRetreat = 3,
  kMerTaskMine = 4,
  kMerTaskHostSkill = 5,  // a host-chosen skill was queued while choosing
  kMerTaskStop = 6,
};

class CMerAI {
 public:
  static constexpr int32_t kPickupRange = 5;
  static constexpr uint32_t kDismissAfterDeathMs = 60000;
  static constexpr uint32_t kFailWaitMs = 3000;      // per failure at one cell
  static constexpr uint32_t kGoldCap = 4998000;      // gold is picked up only below this
  static constexpr uint32_t kMoveSpellWaitMs = 30000;

  // Resets the pick-up and decision state and installs the world model's retarget hook (when the world
  // model exists).
  CMerAI();
  // Takes the retarget hook back from a world model that is still there.
  virtual ~CMerAI();
  CMerAI(const CMerAI&) = delete;
  CMerAI& operator=(const CMerAI&) = delete;

  // --- the frame ---
  // The per-frame step (IMSys::Tick, after the messages): nothing unless the companion has an id, the world
  // is active and the companion's maximum HP is above 0. Then the pass mask, DoRun, the action queue's step,
  // the path's step, and the dismissal 60,000 ms after the companion's death.
  void OnTick();
  // One decision pass. What it lets out goes to the exception log ("MerAI", "CMerAI::DoRun", 162) and the
  // pass ends there; the next tick starts afresh.
  virtual void DoRun();
  // The task by the mode, the health ratio, the enemies around, the pick-ups, the host's skill and the
  // targets (follow when nothing else applies).
  EMerTask ChooseTask();
  // The companion was struck (messages 31 and 47): the attacker becomes the own target unless the
  // companion guards a square it stands outside of; at low health the companion is dismissed. Nothing
  // for a companion without an id, out of the game or without a maximum HP.
  void OnAttacked(uint32_t attacker_id);
  // The enemies standing on the cells of the square companion +- r (r outside 0..12 counts as 12), one per
  // cell: the actor standing on exactly that cell, when it is an enemy.
  int32_t CountEnemies(int32_t r) const;
  // The companion goes home ("元神分身受到猛烈攻击，回到你的身体开始沉睡！" in the chat), unless it is dead
  // or the host forbids it.
  void Dismiss();
  // The job skills' flags and times and the supply state back to their start (construction, 38409).
  void ResetState();

  // --- actor classes of every scan ---
  bool IsOwnPet(const CMerActor& actor) const;
  bool IsExcludedName(const CMerActor& actor) const;
  bool IsLowLevelMonster(const CMerActor& actor) const;
  // A live monster or special-race actor that is none of the three above.
  bool IsEnemy(const CMerActor& actor) const;
  // Less than 20 cells from the player on both axes (near without a host).
  bool IsNearPlayer() const;
  // None of the player's, the host's and the assist target is there, or the first found is an own pet or
  // of an excluded name.
  bool IsTargetLost() const;

  // --- walking ---
  void Follow();                     // the follow task of the movement manager
  void MoveTo(int32_t x, int32_t y);  // IMSys::MoveTo and the AI's own moves

  // --- pick-up (messages 610, 611, 38406, the walk and run commands, IMSys slots 9, 22, 26) ---
  // 0 not wanted, 1 gold, 2 wanted first, 3 wanted, by the host's flags for the name; 0 unless the host
  // picks by its flags.
  int32_t PickupPriority(const char* name) const;
  void AddPickupItem(CMerGroundItem* item);
  // The list afresh from every ground item of the world model (nothing while the companion has no id).
  void RebuildPickupList();
  // Every entry of the make-index; when it was the current item, the current item, the failure record and
  // the path go too.
  void RemovePickupItem(int32_t make_index);
  // The server's answer to a pick-up. An answer for the current item clears it and the failure record
  // (results 1, 2, 3, 5 and 6 also take it off the list); a refusal (0) or an answer for another item
  // records the failure at that item's cell.
  void OnPickupResult(int32_t make_index, int32_t result);
  // Listed items the task choice would go for now (0 with pick-up off); items gone from the ground leave
  // the list.
  int32_t CountPickups();
  // Task 2: walks to the current item, or chooses the next one and walks to it.
  void GoPickUp();
  // After a walk or run step: one pick-up command for every ground item on exactly (x, y), when one of them
  // is wanted.
  void PickUpAt(int32_t x, int32_t y);
  // No current item, range 5, the pending flag and the failure record cleared, the host's skill time 0.
  void ResetPickup();
  void ClearPending();
  // The companion can take one more item: weight within 90 % of the maximum, and fewer than 40 bag slots
  // filled or waiting (pending use, wear and drop).
  bool HasBagRoom() const;
  // The steps the game counts between two cells that far apart (runs of two cells on the straight part).
  static int32_t StepEstimate(int32_t dx, int32_t dy);

  // --- retreat, escape and mining ---
  void Retreat();         // task 3
  void EscapeToPlayer();  // the escape check of modes 0 and 2
  void Mine();            // task 4

  // --- fighting ---
  // The own attack target when alive and not the player, else the player's target when alive and no own
  // pet; the surrounded retarget may replace it. None otherwise.
  CMerActor* ChooseMeleeTarget() const;
  // The host-assigned target, and outside guard mode the assist target, when alive and no own pet.
  CMerActor* GetAssignedEnemy() const;
  CMerActor* GetAssistEnemy() const;
  // The world model's retarget hook: `id` stays when its actor stands beside the companion or when a free
  // neighbour cell lets the companion out; a companion whose every open neighbour cell is taken turns on the
  // last enemy standing on one of them.
  uint32_t RetargetWhenSurrounded(uint32_t id) const;
  // A hit of `hit_kind` at an actor; false when the queue refused it.
  bool QueueHit(int32_t hit_kind, uint32_t target_id);
  // A hit at a cell (sub-kind 9), only when the companion may hit.
  bool QueueHitAtCell(int32_t x, int32_t y);
  // The fight step of each job.
  void FightMelee();
  void FightSpell();
  void FightTalisman();
  // The tree step of the fight task and the host-chosen skill of the task choice; true when they acted.
  bool ChopTree();
  bool UseHostSkill();
  // The job's preparatory skills.
  void PrepareMelee();
  void PrepareSpell();
  void PrepareTalisman();

  // --- auto-supply ---
  // One potion group (HP, MP, healing): after a use it waits until its ready time.
  struct SupplyGroup {
    uint8_t wait = 0;
    uint32_t ready = 0;
  };
  static constexpr uint32_t kItemUseWaitMs = 3000;  // an unanswered item use blocks the next one this long
  static constexpr uint32_t kUnpackWaitMs = 3001;   // an opened pack is awaited at most this long
  static constexpr uint32_t kBagHoldMs = 500;       // items that just came into an empty bag are not seen
  static constexpr int32_t kWardIntervalMs = 1200000;
  // The decision pass's potion steps: the host's HP rules 0-3 and the lasting HP items; the MP rules and
  // the lasting MP items; the healing items of the rules 4-7. Nothing without a maximum (or without a host);
  // while a pack is being opened each step only watches it.
  void UseHPPotion();
  void UseMPPotion();
  void UseHealPotion();
  // One rule's use: busy while the group waits (handled); else the item, or its pack when the item is gone.
  // False when neither the item could be used nor a pack is there (the next rule is tried).
  bool UseItemByName(SupplyGroup* group, uint32_t interval_ms, const char* item, const char* pack);
  // One use command for the last bag slot holding that name. Refused while an earlier use waits for its
  // answer (under 3,000 ms), without such an item, and for a pack with fewer than 5 empty bag slots.
  bool UseItem(const char* name);
  // The last bag index holding that name, or -1; also -1 for 500 ms after items came into an empty bag.
  int32_t FindBagItem(const char* name);
  // Opens the pack and awaits the item, or, while a pack is being opened, ends the wait when the item is in
  // the bag or 3,001 ms have passed.
  void UnpackPack(const char* item, const char* pack);
  bool UnpackPending() const { return m_btUnpackPending != 0; }
  // A talisman is worn or is being put on (a talisman from the bag is sent to the amulet slot: 5, from
  // level 22 on 12). Without one the talisman pack is opened; false.
  bool EquipTalisman();
  // A poison (shape 1 first, 2 second) of the powder or the doll looks is worn or is being put on. No pack.
  bool EquipPoison(bool first, bool powder);
  // Puts the last bag item of that name on in `slot` (0-14): false without one, or when the hand weight
  // would exceed its maximum; else the take-on command goes out and the wear waits for its answer.
  bool WearItem(const char* name, int32_t slot);
  // The ward pill on its two maps, at the end of the decision pass: once per interval while armed.
  void UseWard();
  // A disarmed ward is armed when the bag holds the ward pill ("辟邪丹"): IMSys slots 30 and 40 and the
  // bag messages.
  void ArmWardPill();
  // The ward's state as a message sets it (a failed use of the pill tries again after that many ms).
  void SetWardState(int32_t state) { m_nWardState = state; }
  // The durability message's check of a worn item, before the new value is stored: at most one chat line
  // when its durability crosses a warning mark. Nothing for a null item.
  void CheckItemWear(CMerItem* item, int32_t slot, int32_t durability);
  // Bag slots holding an item of that name, ignoring the case of single-byte letters; 0 for an empty name.
  int32_t CountBagItems(std::string_view name) const;

  // --- spells ---
  // A spell without target; for the toggles 26 and 44 the world's toggle time is stamped. False when the
  // queue refused it.
  bool CastSpell(int32_t magic);
  // A spell at an actor: at the companion's own cell when it is the companion (65 counts a cure), else
  // only at a live actor within 8 (x) and 10 (y) cells (6 and 89 keep the poison record, 65 on the player
  // counts a cure).
  bool CastSpellAt(int32_t magic, uint32_t target_id);

  // --- state, in the order of the record ---
  std::list<int32_t> m_PickupList;  // make-indexes of ground items worth picking up, in arrival order
  int32_t m_nPickupId = 0;          // the item being walked to; 0 none
  int32_t m_nFailX = 0;             // the last cell where a pick-up failed
  int32_t m_nFailY = 0;
  int32_t m_nFailCount = 0;         // failures in a row at that cell
  uint32_t m_dwFailTime = 0;
  int32_t m_nPickupRange = kPickupRange;
  uint8_t m_btPending = 0;          // the pending-wait flag
  uint32_t m_dwLastHostSkill = 0;   // when the host-chosen skill was last queued
  uint8_t m_btTogglesSettled = 0;   // the warrior's toggles need no cast; a change of the magic list clears it
  int32_t m_nWardState = 0;         // 0 disarmed, 1 armed, otherwise the interval after a use
  uint32_t m_dwLastWardUse = 0;
  int32_t m_nRecallX = 0;           // the companion's cell when the last recall was sent
  int32_t m_nRecallY = 0;
  SupplyGroup m_HPGroup;
  SupplyGroup m_MPGroup;
  SupplyGroup m_HealGroup;
  uint8_t m_btUnpackPending = 0;    // a pack was opened and its item is awaited
  std::string m_strUnpackItem;
  std::string m_strUnpackPack;
  uint32_t m_dwLastPlayerHeal = 0;
  uint32_t m_dwLastSelfHeal = 0;
  uint32_t m_dwLastMagic8 = 0;

 private:
  void DoRunPass();
  // The warrior's three preparations.
  void PrepareToggle();
  void PrepareGuardSpell();
  void PrepareLastingToggles();
  // The talisman caster's pets and buffs (its last preparation); the magic and its target, 0 for none.
  int32_t ChoosePetOrBuff(uint32_t* target_id) const;
  // The warrior's hit beside the target: the first special hit its buffs and the host's options allow, a
  // plain one otherwise; nothing for other kinds than monsters and players.
  void MeleeHit(CMerActor& target);
  // A live monster on the companion's neighbour cell in that direction; on any of the eight.
  bool MonsterToward(int32_t direction) const;
  bool MonsterAround() const;
  // The spell caster's attack magic by the host's options, 0 for none.
  int32_t CasterAttackMagic() const;
  // The casters' attack: the status text, the cast when allowed, the walk to a cast cell.
  void CastAttack(int32_t magic, const CMerActor& target);
  // The HP (or MP) step: the host's rules 0-3 by the default ratio or their thresholds, then the lasting
  // items.
  void UsePlainPotions(bool hp);
  // A spell at a cell, without target actor.
  bool CastSpellAtCell(int32_t magic, int32_t x, int32_t y);
  // The amulet slot a talisman or poison goes to; true when one of `wanted` is worn or being put on there.
  bool AmuletWorn(bool (*wanted)(const CMerItem&, bool, bool), bool a, bool b, int32_t* slot) const;
  // Puts on the last bag item that `wanted` accepts, into `slot`; false when none or the wear failed.
  bool WearFromBag(bool (*wanted)(const CMerItem&, bool, bool), bool a, bool b, int32_t slot);
  void Fight();
  // The target of every job's fight step, or none (the companion then follows).
  CMerActor* FightTarget();
  // Beside the target: a plain hit when the companion may hit; farther: a free cell beside it, or follow.
  void MeleeApproach(const CMerActor& target);
  void RecordFailure(int32_t x, int32_t y);
  bool SkippedByRange(const CMerGroundItem& item) const;
  bool SkippedByFailure(const CMerGroundItem& item) const;
  // Takes the list entries whose ground item is gone off the list.
  void DropVanished();
  // The next item by priority and distance; none when nothing fits.
  CMerGroundItem* ChooseNextItem();
  void WalkToItem(const CMerGroundItem& item);
};
