// The world model: target choice, the nearest monster, the actor classes, item lookups and maps, resets.
#include "mercenary/world/mer_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mercenary/host/mer_process.h"
#include "mercenary/records/record_bytes_for_test.h"
#include "mercenary/testing/fake_mer_host.h"

namespace {

// Add stores one of these codes as the whole appearance value, so the code fills the low byte and
// byte 2, the one RaceOfFeature returns, stays 0.
constexpr uint32_t kMonster = 10;  // race codes
constexpr uint32_t kPlayer = 0;
constexpr uint32_t kNpc = 50;
constexpr uint32_t kSpecial = 255;

// Each test gets its own host and world, published through the process-wide Mer() so that code
// under test which looks them up there finds these two. The companion has id 500 but is never
// added to the pool, so looking up 500 finds no actor.
class WorldTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the world's constructor does its ClearAll
  // before Mer() points at this host and world. The id and name of the companion must be set here,
  // after that reset, or they would be wiped.
  WorldTest() {
    Mer().host = &host_;
    Mer().world = &world_;
    host_.options[67] = true;  // targets allowed
    host_.player_name = "Ann";
    host_.player_id = 900;
    world_.m_Companion.m_dwId = 500;
    world_.m_Companion.SetName("Buddy");
  }
  // Runs before host_ and world_ are destroyed, so Mer() holds no pointer to a dead object once
  // the test ends.
  ~WorldTest() override {
    Mer().host = nullptr;
    Mer().world = nullptr;
  }

  // Puts an actor into the pool and returns it so that a test can change further fields, such as
  // the dead flag or the level. The pool keeps ownership, so the pointer must not be used after
  // RemoveActor or Clear. The defaults stack actors on cell 0,0, which is fine where position
  // plays no part.
  CMerActor* Add(uint32_t id, uint32_t race, int32_t x = 0, int32_t y = 0, const char* name = "Wolf") {
    CMerActor* actor = world_.m_Pool.MoveActor(x, y, id);
    actor->m_dwAppearance = race;
    actor->m_nX = x;
    actor->m_nY = y;
    actor->SetName(name);
    return actor;
  }
  // Turns the chosen actor into its id, with 0 for no target, so that a table row can state its
  // expected result as a plain number.
  uint32_t AttackTargetId() {
    const CMerActor* target = world_.GetAttackTarget();
    return target ? target->m_dwId : 0;
  }

  // Declared before world_, so the host is built first and destroyed last.
  FakeMerHost host_;
  CMerWorld world_;
};

TEST_F(WorldTest, SetAttackTargetReplacesOnlyAMissingOrDeadTarget) {
  Add(1, kMonster);
  Add(2, kMonster);
  world_.SetAttackTarget(99);  // no such actor
  EXPECT_EQ(0u, world_.m_dwOwnTarget);
  world_.SetAttackTarget(1);
  EXPECT_EQ(1u, world_.m_dwOwnTarget);
  world_.SetAttackTarget(2);  // 1 is alive: kept
  EXPECT_EQ(1u, world_.m_dwOwnTarget);
  world_.FindActor(1)->m_btDead = 1;
  world_.SetAttackTarget(2);
  EXPECT_EQ(2u, world_.m_dwOwnTarget);
  // The own target still holds id 2 after this; it counts as missing because the lookup in the
  // pool fails, not because the id was cleared.
  world_.m_Pool.RemoveActor(2);
  // Actor 1 has been dead since the step above. Only the current target is checked for life, while
  // the new one merely has to exist.
  world_.SetAttackTarget(1);  // missing own target: replaced, even by a dead actor
  EXPECT_EQ(1u, world_.m_dwOwnTarget);
}

TEST_F(WorldTest, OwnAndAssistTargetsReadAsNoneWhileTheHostForbidsTargets) {
  // Neither id is in the pool: these two getters hand back the stored number without looking the
  // actor up, unlike GetAttackTarget.
  world_.m_dwOwnTarget = 3;
  world_.m_dwAssistTarget = 4;
  EXPECT_EQ(3u, world_.GetOwnTarget());
  EXPECT_EQ(4u, world_.GetAssistTarget());
  host_.options[67] = false;
  EXPECT_EQ(0u, world_.GetOwnTarget());
  EXPECT_EQ(0u, world_.GetAssistTarget());
  // The option is still off, yet both ids come back. The stored targets were hidden rather than
  // cleared, and having no host counts as permission.
  Mer().host = nullptr;
  EXPECT_EQ(3u, world_.GetOwnTarget());
  EXPECT_EQ(4u, world_.GetAssistTarget());
}

// Actor 2 is never added, so the rows that expect 2 also show that the new id is stored without a
// check that it exists. The live NPC row shows that the kept target need not be a monster; it must
// just not be a player.
TEST_F(WorldTest, SetAssistTargetKeepsALiveMonsterOnly) {
  struct Case {
    const char* label;
    uint32_t race;
    bool dead;
    bool present;
    uint32_t after;
  };
  const Case cases[] = {
      {"live monster is kept", kMonster, false, true, 1},
      {"dead monster is replaced", kMonster, true, true, 2},
      {"player is replaced", kPlayer, false, true, 2},
      {"live NPC is kept", kNpc, false, true, 1},
      {"missing actor is replaced", kMonster, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The pool outlives a row, so it is emptied first; otherwise actor 1 of an earlier row would
    // still be there in the missing-actor row.
    world_.m_Pool.Clear();
    if (c.present) Add(1, c.race)->m_btDead = c.dead ? 1 : 0;
    world_.m_dwAssistTarget = 1;
    world_.SetAssistTarget(2);
    EXPECT_EQ(c.after, world_.m_dwAssistTarget);
  }
}

TEST_F(WorldTest, AttackTargetChoice) {
  // The ids in a row mostly differ, so the result tells which source was used. With player's
  // target 2 (dead), assist 5 and own 4 the answer is 4: a present but unusable player's target
  // does not open the way to the assist target, which steps in only when that actor is missing.
  struct Case {
    const char* label;
    uint32_t assigned, player_target, assist, own;
    uint32_t want;
  };
  // Actors: 1 live monster, 2 dead monster, 3 own pet, 4 live monster, 5 another live monster, 900 the
  // player himself (as an actor of the pool).
  const Case cases[] = {
      {"assigned target first", 1, 4, 5, 5, 1},
      {"assigned target even when dead", 2, 4, 5, 5, 2},
      {"assigned target even when an own pet", 3, 4, 5, 5, 3},
      {"assigned target missing: the player's target", 77, 4, 5, 0, 4},
      {"assigned target is the player: the player's target", 900, 4, 5, 0, 4},
      {"player's target missing: the assist target", 0, 77, 5, 0, 5},
      {"player's target is the companion: the assist target", 0, 500, 5, 0, 5},
      {"dead player's target: no assist, the own target", 0, 2, 5, 4, 4},
      {"own-pet player's target: the own target", 0, 3, 5, 4, 4},
      {"dead own target and no player's target: none", 0, 0, 0, 2, 0},
      {"own target after a dead assist target", 0, 0, 2, 1, 1},
      {"nothing at all", 0, 0, 0, 0, 0},
  };
  Add(1, kMonster);
  Add(2, kMonster)->m_btDead = 1;
  // The name in brackets equals host_.player_name, which makes this monster an own pet. An
  // assigned target is taken in spite of that, a player's target is not.
  Add(3, kMonster, 0, 0, "Wolf(Ann)");
  Add(4, kMonster);
  Add(5, kMonster);
  // Same id as host_.player_id. The actor exists in the pool, so the row with assigned target 900
  // is turned down by comparing ids, not by a failed lookup.
  Add(900, kPlayer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world_.m_dwAssignedTarget = c.assigned;
    world_.m_dwPlayerTarget = c.player_target;
    world_.m_dwAssistTarget = c.assist;
    world_.m_dwOwnTarget = c.own;
    EXPECT_EQ(c.want, AttackTargetId());
  }
}

TEST_F(WorldTest, RetargetHookMayReplaceTheCandidate) {
  Add(1, kMonster);
  Add(6, kMonster);
  world_.m_dwPlayerTarget = 1;
  std::vector<uint32_t> asked;
  // The hook keeps a reference to the local vector. It is replaced further down, before that
  // vector goes out of scope, so the world is not left with a hook that refers to it.
  world_.SetRetargetHook([&asked](uint32_t id) {
    asked.push_back(id);
    return id == 1 ? 6u : 0u;
  });
  EXPECT_EQ(6u, AttackTargetId());
  world_.m_dwPlayerTarget = 0;
  // The own target is a fallback behind the hook: the hook is asked with 0, not with 1, which the
  // recorded list at the end confirms.
  world_.m_dwOwnTarget = 1;
  EXPECT_EQ(1u, AttackTargetId());  // the hook saw no candidate and gave none: the own target
  world_.SetRetargetHook([](uint32_t) { return 12345u; });
  EXPECT_EQ(1u, AttackTargetId());  // an id not in the pool falls through too
  // Two entries for three choices: the hook is asked once per choice, and the third went to the
  // replacement, which records nothing.
  EXPECT_EQ((std::vector<uint32_t>{1, 0}), asked);
}

// Distance is the larger of the two axis offsets. From 100,100 the cell 97,102 gives max(3, 2) =
// 3, the same as 103,100, although it is farther in a straight line.
TEST_F(WorldTest, NearestMonsterTiesKeepTheLowestId) {
  world_.m_Companion.m_nX = 100;
  world_.m_Companion.m_nY = 100;
  Add(30, kMonster, 103, 100);
  Add(20, kMonster, 97, 102);   // distance 3 too, lower id: wins the tie
  // This actor and the next two stand at distance 1, nearer than both candidates, and have lower
  // ids, so accepting any of them would change the result.
  Add(10, kPlayer, 101, 100);   // players, NPCs and dead monsters are never chosen
  Add(11, kNpc, 101, 100);
  Add(12, kMonster, 101, 101)->m_btDead = 1;
  EXPECT_EQ(20u, world_.FindNearestMonster()->m_dwId);
  // Offsets 2 and 2 give distance 2, which beats the 3 of actor 20 in spite of the higher id.
  Add(40, kSpecial, 98, 98);  // a special race counts
  EXPECT_EQ(40u, world_.FindNearestMonster()->m_dwId);
  Add(50, kMonster, 100, 100);  // distance 0 wins at once
  EXPECT_EQ(50u, world_.FindNearestMonster()->m_dwId);

  world_.m_Pool.Clear();
  Add(1, kMonster, 120, 100);
  Add(2, kMonster, 100, 80);
  EXPECT_EQ(nullptr, world_.FindNearestMonster());  // 20 cells is too far
  // Offsets 19 and 19 give distance 19, the largest that still counts. The two actors before it
  // are at exactly 20, one on each axis.
  Add(3, kMonster, 119, 81);
  EXPECT_EQ(3u, world_.FindNearestMonster()->m_dwId);
}

TEST_F(WorldTest, ActorClasses) {
  world_.m_Companion.m_wLevel = 30;
  struct Case {
    const char* label;
    uint32_t race;
    const char* name;
    int32_t level;
    bool pet, excluded, low;
  };
  // With the companion at level 30 the low-level limit lies between 20 (30 - 20 = 10, more than 9)
  // and 21 (30 - 21 = 9). Level 0 means unknown, so those monsters are not low. A bracket in the
  // name rules out the excluded names, whoever the owner is.
  const Case cases[] = {
      {"player's pet", kMonster, "Wolf(Ann)", 0, true, false, false},
      {"companion's pet", kMonster, "Wolf(Buddy)", 0, true, false, false},
      {"someone else's pet", kMonster, "Wolf(Bob)", 0, false, false, false},
      {"special-race pet", kSpecial, "Ghost(Ann)", 0, true, false, false},
      {"player named like a pet", kPlayer, "Hero(Ann)", 0, false, false, false},
      {"tree", kMonster, "树", 0, false, true, false},
      {"guard", kMonster, "卫士", 0, false, true, false},
      {"mount", kMonster, "常胜玄兵", 0, false, true, false},
      {"tree with an owner is not excluded", kMonster, "树(Bob)", 0, false, false, false},
      {"tree-named NPC", kNpc, "树", 0, false, false, false},
      {"level 20 is 10 below", kMonster, "Rat", 20, false, false, true},
      {"level 21 is 9 below", kMonster, "Rat", 21, false, false, false},
      {"level 0 has no level", kMonster, "Rat", 0, false, false, false},
      {"level 41 is above 40", kMonster, "Rat", 41, false, false, false},
      {"special race is never low", kSpecial, "Rat", 5, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A free-standing actor is enough: the three class checks take what they need from the actor,
    // the companion and the host, not from the pool.
    CMerActor actor;
    actor.m_dwAppearance = c.race;
    actor.SetName(c.name);
    actor.m_nMonsterLevel = c.level;
    EXPECT_EQ(c.pet, world_.IsOwnPet(actor));
    EXPECT_EQ(c.excluded, world_.IsExcludedName(actor));
    EXPECT_EQ(c.low, world_.IsLowLevelMonster(actor));
  }

  CMerActor buddy_pet;
  buddy_pet.m_dwAppearance = kMonster;
  buddy_pet.SetName("Wolf(Buddy)");
  // The player is Ann, so this pet can match through the companion's name alone; with id 0 that
  // name is not considered and nothing is left to match.
  world_.m_Companion.m_dwId = 0;  // the companion's name counts only while it has an id
  EXPECT_FALSE(world_.IsOwnPet(buddy_pet));
  // Without a host there is no player name to compare, but the companion's own name still works
  // once its id is back.
  Mer().host = nullptr;
  world_.m_Companion.m_dwId = 500;
  EXPECT_TRUE(world_.IsOwnPet(buddy_pet));
}

TEST_F(WorldTest, MarkActorsUsesTheActorClasses) {
  world_.m_Companion.m_wLevel = 50;
  Add(1, kMonster, 0, 0, "Wolf");
  Add(2, kMonster, 1, 0, "Wolf(Ann)");
  Add(3, kMonster, 2, 0, "树");
  // 50 - 10 = 40 levels below the companion and within 1-40, so this rat is low-level and gets the
  // same mark as the pet and the tree.
  Add(4, kMonster, 3, 0, "Rat")->m_nMonsterLevel = 10;
  Add(5, kPlayer, 0, 1, "Hero");
  Add(6, kNpc, 1, 1, "Smith");
  // Row 2 of a grid with rows 0 and 1. Its index would be 2 * 4 + 3 = 11, beyond the 8 bytes, so
  // it has to be skipped rather than written.
  Add(7, kMonster, 3, 2, "Wolf");  // below the grid's last row
  std::vector<uint8_t> grid(8, 0);
  world_.MarkActors(grid.data(), 4, 2);
  // A cell's index is y * width + x, so the first four values are row 0. A hostile monster gives
  // 2, a monster marked as not hostile 6, a player 3, an NPC 4, and empty cells keep their 0.
  EXPECT_EQ((std::vector<uint8_t>{2, 6, 6, 6, 3, 4, 0, 0}), grid);
}

TEST_F(WorldTest, NearThePlayerAndTargetLost) {
  world_.m_Companion.m_nX = 100;
  world_.m_Companion.m_nY = 100;
  struct Near {
    int32_t px, py;
    // The companion stands at 100,100. An offset of 19 on both axes is still near, in either
    // direction, while 20 on a single axis is enough to be far.
    bool near;
  } const nears[] = {{119, 81, true}, {120, 100, false}, {100, 80, false}, {81, 119, true}};
  for (const Near& n : nears) {
    SCOPED_TRACE(testing::Message() << n.px << "," << n.py);
    host_.player_x = n.px;
    host_.player_y = n.py;
    EXPECT_EQ(n.near, world_.IsNearPlayer()) << "less than 20 cells on both axes";
  }

  EXPECT_TRUE(world_.IsTargetLost()) << "no target at all";
  Add(1, kMonster, 0, 0, "Wolf");
  Add(2, kMonster, 0, 0, "Wolf(Ann)");
  Add(3, kMonster, 0, 0, "树");
  Add(4, kPlayer, 0, 0, "Hero");
  // The search stops at the first actor it finds, in the order player's, assigned, assist. With
  // player's target 2 (a pet) and assigned target 1 (a good monster) the target is lost, because
  // the pet ends the search. Id 99 is not in the pool and is therefore passed over.
  struct Case {
    const char* label;
    uint32_t player, assigned, assist;
    bool lost;
  } const cases[] = {
      {"the player's monster", 1, 0, 0, false},
      {"the host's monster", 0, 1, 0, false},
      {"the assist monster", 0, 0, 1, false},
      {"a pet is no target", 2, 1, 0, true},
      {"a tree is no target", 0, 3, 1, true},
      {"a player is one", 4, 0, 0, false},
      {"a missing actor is passed over", 99, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world_.m_dwPlayerTarget = c.player;
    world_.m_dwAssignedTarget = c.assigned;
    world_.m_dwAssistTarget = c.assist;
    EXPECT_EQ(c.lost, world_.IsTargetLost());
  }
}

TEST_F(WorldTest, RaceOfFeatureAndSameTargetCount) {
  // The low byte is the race code and the third byte up is the result: 0x00AB0001 has code 1 and
  // yields 0xAB. The lines below step over the edges of the valid ranges: 0x31 is 49, 0x32 is 50,
  // 0xE7 is 231 and 0xE8 is 232.
  EXPECT_EQ(0xAB, CMerWorld::RaceOfFeature(0x00AB0001u));
  EXPECT_EQ(0xAB, CMerWorld::RaceOfFeature(0x00AB0031u));  // 49
  EXPECT_EQ(-1, CMerWorld::RaceOfFeature(0x00AB0032u));    // 50
  EXPECT_EQ(0xAB, CMerWorld::RaceOfFeature(0x00AB00E7u));  // 231
  EXPECT_EQ(-1, CMerWorld::RaceOfFeature(0x00AB00E8u));    // 232
  EXPECT_EQ(-1, CMerWorld::RaceOfFeature(0x00AB0000u));

  uint32_t id = 0;
  // The first call meets a different stored id (0) and starts the count at 1; the second raises it
  // to 2.
  world_.CountSameTarget(8);
  world_.CountSameTarget(8);
  EXPECT_EQ(2, world_.GetSameTargetCount(&id));
  EXPECT_EQ(8u, id);
  world_.CountSameTarget(9);
  EXPECT_EQ(1, world_.GetSameTargetCount(&id));
  EXPECT_EQ(9u, id);
  EXPECT_EQ(1, world_.GetSameTargetCount(nullptr));
}

TEST_F(WorldTest, FindItemSearchesEquipmentBagSlotsThenTheHostItem) {
  CMerCharacter& c = world_.m_Companion;
  c.m_Equip.GetAt(1).m_nMakeIndex = 11;
  c.m_Bag.GetAt(0).m_nMakeIndex = 11;  // the equipment comes first
  // Index 39 is the last of the bag's 40 places, so finding it shows that the whole bag is
  // searched.
  c.m_Bag.GetAt(39).m_nMakeIndex = 12;
  c.m_ItemSlotA.m_nMakeIndex = 13;
  c.m_WearSlot.m_nMakeIndex = 14;  // not searched
  c.m_DropSlot.m_nMakeIndex = 15;
  MerHostItem host_item{10, CMerItem()};
  host_item.item.m_nMakeIndex = 16;
  host_.host_item = &host_item;

  EXPECT_EQ(&c.m_Equip.GetAt(1), world_.FindItemByMakeIndex(11));
  EXPECT_EQ(&c.m_Bag.GetAt(39), world_.FindItemByMakeIndex(12));
  EXPECT_EQ(&c.m_ItemSlotA, world_.FindItemByMakeIndex(13));
  EXPECT_EQ(nullptr, world_.FindItemByMakeIndex(14));
  EXPECT_EQ(&c.m_DropSlot, world_.FindItemByMakeIndex(15));
  EXPECT_EQ(&host_item.item, world_.FindItemByMakeIndex(16));
  host_item.kind = 11;
  EXPECT_EQ(&host_item.item, world_.FindItemByMakeIndex(16));
  host_item.kind = 12;
  EXPECT_EQ(nullptr, world_.FindItemByMakeIndex(16));
  // Empty places carry make-index 0 themselves, so without this rule a search for 0 would return
  // the first empty place as if it held an item.
  EXPECT_EQ(nullptr, world_.FindItemByMakeIndex(0));  // empty slots are never an item
  host_.host_item = nullptr;
  EXPECT_EQ(nullptr, world_.FindItemByMakeIndex(16));
}

TEST_F(WorldTest, DeleteItemEmptiesTheItemAndItsMapEntries) {
  CMerItem& item = world_.m_Companion.m_Bag.GetAt(3);
  item.m_nMakeIndex = 21;
  item.m_strName = "Herb";
  world_.SetItemName(21, "Fine Herb");
  // A name whose make-index belongs to no item of the companion. It must survive the deletion of
  // 21, and DeleteItem(22) must leave it alone, because the maps are touched only after an item
  // was found.
  world_.SetItemName(22, "Other");
  const RecordBytes block = RecordBytes(40).U32(0, 21);
  world_.AddAddon(21, block.data(), block.size());
  EXPECT_TRUE(world_.DeleteItem(21));
  EXPECT_TRUE(item.IsEmpty());
  EXPECT_EQ("", item.m_strName);
  EXPECT_EQ("", world_.GetItemName(21));
  EXPECT_EQ(nullptr, world_.GetAddon(21));
  EXPECT_EQ("Other", world_.GetItemName(22));
  EXPECT_FALSE(world_.DeleteItem(22));
  EXPECT_EQ("Other", world_.GetItemName(22));  // no item: nothing changes
}

TEST_F(WorldTest, AddonMap) {
  // The enchant value is the 16-bit number at offset 32, 100 here and 200 in the second block,
  // which is how the test tells the two records apart.
  const RecordBytes first = RecordBytes(40).U32(0, 31).U16(32, 100).U8(38, 2);
  const RecordBytes second = RecordBytes(40).U32(0, 31).U16(32, 200).U8(38, 1);
  CMerItemAddon* a = world_.AddAddon(31, first.data(), first.size());
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(a, world_.GetAddon(31));
  EXPECT_EQ(100, a->m_nEnchant);
  // The map owns its records, so after this call the pointer a must be treated as gone; the checks
  // below use b or a fresh lookup.
  CMerItemAddon* b = world_.AddAddon(31, second.data(), second.size());  // replaces the earlier record
  EXPECT_EQ(b, world_.GetAddon(31));
  EXPECT_EQ(200, b->m_nEnchant);
  EXPECT_EQ(1u, world_.m_Addons.size());
  world_.SetAddonValue(31, 4000);
  EXPECT_EQ(4000, world_.GetAddon(31)->m_nEnchant);
  world_.SetAddonValue(32, 4000);  // unmapped: nothing
  EXPECT_EQ(nullptr, world_.GetAddon(32));
  // One byte less than a full block. The caller still gets a record, an empty one, so a non-null
  // result alone does not prove that the block was read.
  CMerItemAddon* cut = world_.AddAddon(33, first.data(), 39);
  ASSERT_NE(nullptr, cut);
  EXPECT_TRUE(cut->IsEmpty());
  world_.EraseAddon(31);
  EXPECT_EQ(nullptr, world_.GetAddon(31));
  world_.ClearAddons();
  EXPECT_TRUE(world_.m_Addons.empty());
}

TEST_F(WorldTest, ResetKeepsTheHostTargetsClearAllDropsThemAndTheAddons) {
  // The fields below get values that differ from their reset state, and mostly from each other, so
  // a field that is wrongly cleared, kept or mixed up shows in the checks.
  Add(1, kMonster);
  world_.m_btActive = 1;
  world_.m_dwOwnTarget = 1;
  world_.m_dwAssignedTarget = 2;
  world_.m_dwPlayerTarget = 3;
  world_.m_dwAssistTarget = 4;
  world_.m_nItemInUse = 5;
  world_.m_nPressure = 6;
  world_.m_dwLastSpellTick = 7;
  world_.CountSameTarget(8);
  world_.m_dwToggleTime = 9;
  world_.m_dwHit10Time = 10;
  world_.m_nAttrColor[2] = 0xff00ff00;
  world_.m_nRunLimit = 8;
  world_.m_btStateBlock2[4] = 1;
  world_.m_dwDeathTick = 11;
  world_.m_strLoginName = "nm";
  world_.m_Companion.m_Bag.GetAt(0).m_nMakeIndex = 12;
  world_.m_Companion.m_nUsingItem = 3;
  world_.SetItemName(12, "Long");
  const RecordBytes block = RecordBytes(40).U32(0, 12);
  world_.AddAddon(12, block.data(), block.size());

  world_.Reset();
  EXPECT_EQ(0, world_.m_btActive);
  EXPECT_EQ(nullptr, world_.FindActor(1));
  EXPECT_EQ(0u, world_.m_dwOwnTarget);
  EXPECT_EQ(2u, world_.m_dwAssignedTarget);
  EXPECT_EQ(3u, world_.m_dwPlayerTarget);
  EXPECT_EQ(4u, world_.m_dwAssistTarget);
  EXPECT_EQ(5, world_.m_nItemInUse);
  EXPECT_EQ(0, world_.m_nPressure);
  EXPECT_EQ(0u, world_.m_dwLastSpellTick);
  EXPECT_EQ(0, world_.GetSameTargetCount(nullptr));
  EXPECT_EQ(0u, world_.m_dwToggleTime);
  EXPECT_EQ(0u, world_.m_dwHit10Time);
  // The colours go back to -1 rather than 0, unlike the rest of the companion's state block.
  EXPECT_EQ(-1, world_.m_nAttrColor[2]);
  EXPECT_EQ(0, world_.m_nRunLimit);
  EXPECT_EQ(0, world_.m_btStateBlock2[4]);
  EXPECT_EQ(0u, world_.m_dwDeathTick);
  EXPECT_EQ("nm", world_.m_strLoginName);
  EXPECT_EQ(0u, world_.m_Companion.m_dwId);
  EXPECT_TRUE(world_.m_Companion.m_Bag.GetAt(0).IsEmpty());
  EXPECT_EQ(-1, world_.m_Companion.m_nUsingItem);
  // The item's name and add-on outlive the item: the bag was emptied just above, but both maps are
  // keyed by make-index and Reset leaves them alone.
  EXPECT_EQ("Long", world_.GetItemName(12));
  EXPECT_NE(nullptr, world_.GetAddon(12));

  // Clears what Reset left of the targets and the add-ons; the long names are the one map that
  // outlives both calls.
  world_.ClearAll();
  EXPECT_EQ(0u, world_.m_dwAssignedTarget);
  EXPECT_EQ(0u, world_.m_dwPlayerTarget);
  EXPECT_EQ(0u, world_.m_dwAssistTarget);
  EXPECT_EQ(nullptr, world_.GetAddon(12));
  EXPECT_EQ("Long", world_.GetItemName(12));  // the long names stay
}

// Uses no fixture: the character is built and reset on its own, without a world or host being set
// up for it.
TEST(MerCharacter, StartsWithItsArraysSizedAndResetsEveryMember) {
  CMerCharacter c;
  EXPECT_EQ(40, c.m_Bag.GetCount());
  EXPECT_EQ(14, c.m_Equip.GetCount());
  EXPECT_EQ(60, c.m_Magics.GetCount());
  EXPECT_EQ(-1, c.m_nUsingItem);
  EXPECT_EQ(255, c.m_btCamp);

  c.m_dwId = 5;
  c.m_nHoldValue = 1;
  c.m_wLevel = 30;
  c.m_nMode = kMerModeStop;
  c.m_strMapName = "3";
  // The last place of the magic list, as index 13 is of the equipment below, so a reset that
  // stopped short of the end would be noticed.
  c.m_Magics.GetAt(59).m_wMagicId = 12;
  c.m_Magics.GetAt(59).m_nAfterDelay[0] = 5;
  c.m_Equip.GetAt(13).m_nMakeIndex = 9;
  c.m_DropSlot.m_nMakeIndex = 8;
  c.m_Pets.push_back(77);
  c.m_nBuffBits = 0x1000;
  c.m_dwLastItemUse = 123;
  c.Reset();
  EXPECT_EQ(0u, c.m_dwId);
  EXPECT_EQ(0, c.m_nHoldValue);
  EXPECT_EQ(0, c.m_wLevel);
  EXPECT_EQ(kMerModeFight, c.m_nMode);
  EXPECT_EQ("", c.m_strMapName);
  EXPECT_TRUE(c.m_Magics.GetAt(59).IsEmpty());
  // An empty magic has -1 in this field, so zeroing the record would not be a proper reset.
  EXPECT_EQ(-1, c.m_Magics.GetAt(59).m_nAfterDelay[0]);
  EXPECT_TRUE(c.m_Equip.GetAt(13).IsEmpty());
  EXPECT_TRUE(c.m_DropSlot.IsEmpty());
  EXPECT_TRUE(c.m_Pets.empty());
  EXPECT_EQ(0u, c.m_nBuffBits);
  EXPECT_EQ(0u, c.m_dwLastItemUse);
  // Reset empties the places but keeps their number, so GetAt stays valid for the same indexes
  // afterwards.
  EXPECT_EQ(40, c.m_Bag.GetCount());
}

}  // namespace
