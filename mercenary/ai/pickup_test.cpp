// Picking up in a scripted game: the host's flags and priorities, bag room, the range, the failure waits,
// an item the companion cannot reach, the choice of the next item, the pick-up commands on the way and the
// server's answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::TestMessage;

constexpr int32_t kX = 10, kY = 10;  // the companion
const char kGold[] = "金币";

CMerAI& Ai() { return *Mer().ai; }

// A logged-in companion at (10, 10) beside the player, picking by the host's flags, in stop mode until
// the test lets it act (the frames that bring items in must not walk yet).
class Pickups {
 public:
  explicit Pickups(const MerScenario::Options& options = MerScenario::Options()) : game(options) {
    game.SetPlayer(kX + 1, kY);
    game.LogIn(kX, kY);
    game.sys().SetMode(2);
    game.host().options[41] = true;
  }
  // Message 610: an item at (x, y) with the host's flags for its name.
  void Item(int32_t id, int32_t x, int32_t y, const char* name, char flags) {
    game.host().pick_flags[name] = flags;
    game.ServerSends(TestMessage(id, 610, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, name));
    game.Frame();
  }
  void Act() { game.sys().SetMode(0); }
  int32_t Count() { return Ai().CountPickups(); }
  // A live monster four cells away that the host assigns: a target to fight.
  void Target() {
    game.PlaceActor(1100, kX - 4, kY, 20, "boar");
    game.sys().SetAssignedTarget(1100);
  }

  MerScenario game;
};

TEST(Pickup, PriorityByTheHostsFlags) {
  struct Case {
    const char* name;
    bool by_flags;
    const char* item;
    char flags;
    int32_t priority;
  } const cases[] = {
      {"picking by flags off", false, "剑", 8, 0},
      {"no flag", true, "剑", 0, 0},
      {"other flags only", true, "剑", 0x73, 0},
      {"flag 8: first", true, "剑", 8, 2},
      {"flag 4: wanted", true, "剑", 4, 3},
      {"both: first", true, "剑", 12, 2},
      {"gold with flag 4", true, kGold, 4, 1},
      {"gold with flag 8", true, kGold, 8, 1},
      {"gold without a flag", true, kGold, 0, 0},
  };
  Pickups p;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.game.host().options[41] = c.by_flags;
    p.game.host().pick_flags[c.item] = c.flags;
    EXPECT_EQ(c.priority, Ai().PickupPriority(c.item));
  }
  // Without a host nothing is wanted.
  p.game.sys().SetHost(nullptr);
  EXPECT_EQ(0, Ai().PickupPriority("剑"));
  p.game.sys().SetHost(&p.game.host());
}

TEST(Pickup, BagRoom) {
  struct Case {
    const char* name;
    uint16_t weight, max_weight;
    int32_t filled;
    bool use, wear, drop;
    bool room;
  } const cases[] = {
      {"empty", 0, 0, 0, false, false, false, true},
      {"90 % of the weight", 90, 100, 0, false, false, false, true},
      {"91 % of the weight", 91, 100, 0, false, false, false, false},
      {"0.9 x 15 truncates to 13", 14, 15, 0, false, false, false, false},
      {"39 slots", 0, 0, 39, false, false, false, true},
      {"40 slots", 0, 0, 40, false, false, false, false},
      {"38 slots and a pending use", 0, 0, 38, true, false, false, true},
      {"38 slots, a pending use and a pending wear", 0, 0, 38, true, true, false, false},
      {"37 slots and all three pending", 0, 0, 37, true, true, true, false},
      {"36 slots and all three pending", 0, 0, 36, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pickups p;
    CMerCharacter& me = p.game.companion();
    me.m_wWeight = c.weight;
    me.m_wMaxWeight = c.max_weight;
    for (int32_t i = 0; i < c.filled; ++i) me.m_Bag.GetAt(i).m_nMakeIndex = 100 + i;
    if (c.use) me.m_ItemSlotA.m_nMakeIndex = 200;
    if (c.wear) me.m_WearSlot.m_nMakeIndex = 201;
    if (c.drop) me.m_DropSlot.m_nMakeIndex = 202;
    EXPECT_EQ(c.room, Ai().HasBagRoom());
  }
}

TEST(Pickup, WhatCountsByPriorityTargetBagAndGold) {
  struct Case {
    const char* name;
    char flags;
    const char* item;
    bool target, full_bag;
    uint32_t gold;
    int32_t count;
  } const cases[] = {
      {"first", 8, "剑", false, false, 0, 1},
      {"first during a fight", 8, "剑", true, false, 0, 1},
      {"first with a full bag", 8, "剑", false, true, 0, 0},
      {"wanted", 4, "剑", false, false, 0, 1},
      {"wanted during a fight", 4, "剑", true, false, 0, 0},
      {"wanted with a full bag", 4, "剑", false, true, 0, 0},
      {"gold", 4, kGold, false, false, 0, 1},
      {"gold with a full bag", 4, kGold, false, true, 0, 1},
      {"gold during a fight", 4, kGold, true, false, 0, 0},
      {"gold just below the cap", 4, kGold, false, false, 4997999, 1},
      {"gold at the cap", 4, kGold, false, false, 4998000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pickups p;
    p.game.companion().m_nGold = c.gold;
    if (c.full_bag) {
      for (int32_t i = 0; i < 40; ++i) p.game.companion().m_Bag.GetAt(i).m_nMakeIndex = 100 + i;
    }
    if (c.target) p.Target();
    p.Item(7001, kX + 2, kY + 2, c.item, c.flags);
    EXPECT_EQ(c.count, p.Count());
  }
  // With pick-up off (host slot 59) nothing counts.
  Pickups p;
  p.Item(7001, kX + 2, kY + 2, "剑", 8);
  p.game.host().options[59] = false;
  EXPECT_EQ(0, p.Count());
}

TEST(Pickup, TheRangeIsFiveCells) {
  for (int32_t away : {5, 6}) {
    SCOPED_TRACE(away);
    Pickups p;
    p.Item(7001, kX + away, kY - 1, "剑", 8);
    EXPECT_EQ(away == 5 ? 1 : 0, p.Count());
    p.Act();
    p.game.RunFor(100);
    EXPECT_EQ(away == 5 ? 7001 : 0, Ai().m_nPickupId) << "chosen";
    EXPECT_EQ(away == 5, p.game.mgr().HasPath() || !p.game.Moves().empty());
  }
}

TEST(Pickup, TwoFailuresAtOneCellWaitSixSeconds) {
  Pickups p;
  p.Item(7001, kX + 2, kY, "剑", 8);
  ASSERT_EQ(1, p.Count());
  for (int failure = 1; failure <= 2; ++failure) {
    Ai().m_nPickupId = 7001;
    p.game.ServerSends(TestMessage(7001, 38406, 0, 0, 0));  // refused
    p.game.Frame();
    EXPECT_EQ(0, Ai().m_nPickupId);
    EXPECT_EQ(failure, Ai().m_nFailCount);
  }
  const uint32_t failed = p.game.Now();
  EXPECT_EQ(0, p.Count());
  p.game.Advance(5999);
  EXPECT_EQ(0, p.Count()) << "5,999 ms after the second failure";
  p.game.Advance(1);
  EXPECT_EQ(1, p.Count()) << "6,000 ms after it";
  EXPECT_EQ(failed + 6000, p.game.Now());
  // An answer for the current item clears the record.
  Ai().m_nPickupId = 7001;
  p.game.ServerSends(TestMessage(7001, 38406, 0, 0, 4));
  p.game.Frame();
  EXPECT_EQ(0, Ai().m_nFailCount);
  EXPECT_EQ(1, p.Count()) << "an answer of 4 keeps the item listed";
}

TEST(Pickup, AnItemBehindAWallIsSearchedForOncePerFailureWait) {
  // The item lies at (13, 10) inside a ring of walls; the player waits three cells below the companion.
  MerScenario::Options walled;
  walled.cells.assign(40 * 40, 0);
  for (int32_t y = 9; y <= 11; ++y) {
    for (int32_t x = 12; x <= 14; ++x) {
      if (x != 13 || y != 10) walled.cells[static_cast<size_t>(y) * 40 + x] = 0x01;
    }
  }
  Pickups p(walled);
  p.Act();
  p.game.SetPlayer(kX, kY + 3);
  p.game.ClearCommands();
  p.Item(7001, 13, 10, "剑", 8);  // the frame that brings it also searches, in vain
  EXPECT_EQ(1, Ai().m_nFailCount);
  EXPECT_EQ(0, Ai().m_nPickupId);
  p.game.Frame();
  int32_t gx = -1, gy = -1;
  ASSERT_TRUE(p.game.mgr().GetPathGoal(&gx, &gy)) << "the next tick follows the player";
  EXPECT_EQ(kY + 2, gy);
  p.game.Frame();
  EXPECT_FALSE(p.game.Moves().empty()) << "and its first step goes out";
  p.game.RunFor(10000);
  // Searches at 0, 3,000 and 9,000 ms; each failure waits 3,000 ms longer.
  EXPECT_EQ(3, Ai().m_nFailCount);
  EXPECT_LE(std::abs(p.game.companion().m_nY - (kY + 3)), 1) << "beside the player";
}

TEST(Pickup, TheNextItemByPriorityAndDistance) {
  struct Case {
    const char* name;
    bool target, full_bag;
    int32_t chosen;
  } const cases[] = {
      {"bag room: the first item before nearer ones", false, false, 7002},
      {"a fight: only a first item within the range", true, false, 7002},
      {"a full bag: gold only", false, true, 7001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pickups p;
    if (c.target) p.Target();
    if (c.full_bag) {
      for (int32_t i = 0; i < 40; ++i) p.game.companion().m_Bag.GetAt(i).m_nMakeIndex = 100 + i;
    }
    p.Item(7001, kX + 1, kY + 1, kGold, 4);  // nearest
    p.Item(7003, kX + 2, kY + 2, "盾", 4);
    p.Item(7002, kX + 4, kY + 4, "剑", 8);  // farthest, flag 8
    p.Act();
    p.game.Frame();
    EXPECT_EQ(c.chosen, Ai().m_nPickupId);
  }
  // Without a first item, gold wins only when nearer than the nearest wanted item.
  struct Nearer {
    const char* name;
    int32_t gold_away, wanted_away;
    int32_t chosen;
  } const nearer[] = {
      {"gold nearer", 2, 3, 7001},
      {"as near: the wanted item", 3, 3, 7003},
      {"gold farther", 4, 2, 7003},
  };
  for (const Nearer& c : nearer) {
    SCOPED_TRACE(c.name);
    Pickups p;
    p.Item(7001, kX + c.gold_away, kY - 1, kGold, 4);
    p.Item(7003, kX - c.wanted_away, kY - 1, "盾", 4);
    p.Act();
    p.game.Frame();
    EXPECT_EQ(c.chosen, Ai().m_nPickupId);
  }
}

TEST(Pickup, AnItemUnderAnActorIsPassedOver) {
  Pickups p;
  p.Item(7001, kX + 2, kY, "剑", 8);
  p.Item(7002, kX + 3, kY + 3, "盾", 8);
  p.game.PlaceActor(1001, kX + 2, kY, 50, "trader");
  p.Act();
  p.game.Frame();
  EXPECT_EQ(7002, Ai().m_nPickupId);
}

TEST(Pickup, TheCompanionWalksThereAndPicksUpEveryItemOfTheCell) {
  MerScenario::Options wide;
  wide.width = 60;
  Pickups p(wide);
  p.Item(7001, kX + 3, kY, "剑", 8);
  p.Item(7002, kX + 3, kY, "石", 0);   // unwanted, on the same cell
  p.Item(7003, kX + 33, kY, "盾", 8);  // 30 cells away: the same cell bucket
  p.Act();
  ASSERT_TRUE(p.game.RunUntil([&] { return !p.game.CommandsWithId(1001).empty(); }, 5000));
  const auto picks = p.game.CommandsWithId(1001);
  ASSERT_EQ(2u, picks.size()) << "one for each item on the cell, none for the other cell of the bucket";
  for (const auto& pick : picks) {
    EXPECT_EQ(kX + 3, mer_testing::TestMsgU16(pick.message, 6));
    EXPECT_EQ(kY, mer_testing::TestMsgU16(pick.message, 8));
  }
  // The server hands the item over and takes it off the ground.
  p.game.RunFor(100);
  p.game.ServerSends(TestMessage(7001, 38406, 0, 0, 1));
  p.game.ServerSends(TestMessage(7001, 611));
  p.game.Frame();
  EXPECT_EQ(kX + 3, p.game.companion().m_nX);
  EXPECT_EQ(0, Ai().m_nPickupId);
  EXPECT_EQ(std::vector<int32_t>{7003}, std::vector<int32_t>(Ai().m_PickupList.begin(), Ai().m_PickupList.end()));
  // Back to the player; the item of the other cell is out of range.
  EXPECT_TRUE(p.game.RunUntil([&] { return std::abs(p.game.companion().m_nX - (kX + 1)) <= 1; }, 5000));
}

TEST(Pickup, TheServersAnswers) {
  struct Case {
    const char* name;
    int32_t result;
    bool for_current;
    bool listed;       // 7001 still listed afterwards
    bool cell_listed;  // 7002 on the companion's cell still listed
    int32_t failures;
  } const cases[] = {
      {"1", 1, true, false, true, 0},
      {"2", 2, true, false, true, 0},
      {"3", 3, true, false, true, 0},
      {"6", 6, true, false, true, 0},
      {"5: the companion's cell goes too", 5, true, false, false, 0},
      {"4", 4, true, true, true, 0},
      {"0: refused", 0, true, true, true, 1},
      {"1 for another item: its cell waits", 1, false, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pickups p;
    p.Item(7001, kX + 2, kY, "剑", 8);
    p.Item(7002, kX, kY, "盾", 8);
    Ai().m_nPickupId = c.for_current ? 7001 : 7002;
    p.game.ServerSends(TestMessage(7001, 38406, 0, 0, static_cast<uint16_t>(c.result)));
    p.game.Frame();
    const auto listed = [](int32_t id) {
      for (int32_t entry : Ai().m_PickupList) {
        if (entry == id) return true;
      }
      return false;
    };
    EXPECT_EQ(0, Ai().m_nPickupId);
    EXPECT_EQ(c.listed, listed(7001));
    EXPECT_EQ(c.cell_listed, listed(7002));
    EXPECT_EQ(c.failures, Ai().m_nFailCount);
    if (c.failures) {
      EXPECT_EQ(kX + 2, Ai().m_nFailX);
    }
  }
}

TEST(Pickup, ListAndSlotsOfTheHost) {
  Pickups p;
  p.Item(7001, kX + 2, kY, "剑", 0);  // not wanted when it arrives
  EXPECT_TRUE(Ai().m_PickupList.empty());
  p.game.host().pick_flags["剑"] = 8;
  p.game.sys().RebuildPickupList();  // slot 26: the host's flags changed
  EXPECT_EQ(std::vector<int32_t>{7001}, std::vector<int32_t>(Ai().m_PickupList.begin(), Ai().m_PickupList.end()));
  // 611 of the current item drops it and its path.
  Ai().m_nPickupId = 7001;
  ASSERT_TRUE(p.game.mgr().FindPathTo(kX + 2, kY));
  p.game.ServerSends(TestMessage(7001, 611));
  p.game.Frame();
  EXPECT_TRUE(Ai().m_PickupList.empty());
  EXPECT_EQ(0, Ai().m_nPickupId);
  EXPECT_FALSE(p.game.mgr().HasPath());
  // Slot 22 clears the current item only while the pending flag is set.
  Ai().m_nPickupId = 5;
  p.game.sys().ClearPending(0);
  EXPECT_EQ(5, Ai().m_nPickupId);
  Ai().m_btPending = 1;
  p.game.sys().ClearPending(0);
  EXPECT_EQ(0, Ai().m_nPickupId);
  EXPECT_EQ(0, Ai().m_btPending);
  // A login starts the pick-up state afresh.
  Ai().m_nPickupId = 9;
  Ai().m_nFailCount = 2;
  Ai().m_nPickupRange = 1;
  p.game.sys().Login();
  EXPECT_EQ(0, Ai().m_nPickupId);
  EXPECT_EQ(0, Ai().m_nFailCount);
  EXPECT_EQ(CMerAI::kPickupRange, Ai().m_nPickupRange);
}

TEST(Pickup, NothingWhileRidingWithoutTheRideActFlag) {
  Pickups p;
  p.game.companion().m_dwAppearance = 230;  // form 6: riding
  p.Item(7001, kX + 2, kY, "剑", 8);
  p.Act();
  p.game.Frame();
  EXPECT_EQ(0, Ai().m_nPickupId);
  p.game.companion().m_btRideAct = 1;
  p.game.Frame();
  EXPECT_EQ(7001, Ai().m_nPickupId);
}

TEST(Pickup, StepEstimates) {
  struct Case {
    int32_t dx, dy, steps;
  } const cases[] = {{0, 0, 0}, {1, 1, 1}, {-1, 0, 1}, {2, 0, 2}, {0, 3, 3}, {0, -4, 3},
                     {5, 0, 4}, {2, 2, 2}, {3, 1, 3}, {4, 1, 3}, {6, 2, 4}, {-6, -2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    EXPECT_EQ(c.steps, CMerAI::StepEstimate(c.dx, c.dy));
  }
}

}  // namespace
