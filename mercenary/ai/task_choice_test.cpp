// The task choice in a scripted game: the retreat thresholds by health and the enemies around, pick-up
// before some retreats and after others, the host's targets, the modes, the retreat option, mining, and
// which actors count as enemies.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::TestMessage;

constexpr int32_t kX = 10, kY = 10;  // the companion
constexpr uint32_t kFirstMonster = 1001;
constexpr uint32_t kTargetMonster = 1100;
constexpr int32_t kItem = 7001;

// The cells beside the companion, and two cells away, in the order monsters are put there.
const int32_t kBeside[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
const int32_t kTwoAway[8][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {2, 2}, {-2, -2}, {2, -2}, {-2, 2}};

// A logged-in companion at (10, 10) with the player on its cell, so that nothing but the test moves it.
class Choice {
 public:
  explicit Choice(int32_t hp, const MerScenario::Options& options = MerScenario::Options()) : game(options) {
    game.SetPlayer(kX, kY);
    game.LogIn(kX, kY, hp, 100);
    game.host().options[41] = true;  // pick by the host's flags
  }
  void Monsters(int32_t beside, int32_t two_away, const char* name = "wolf") {
    for (int32_t i = 0; i < beside; ++i) game.PlaceActor(next_++, kX + kBeside[i][0], kY + kBeside[i][1], 20, name);
    for (int32_t i = 0; i < two_away; ++i) {
      game.PlaceActor(next_++, kX + kTwoAway[i][0], kY + kTwoAway[i][1], 20, name);
    }
  }
  // A wanted item three cells away (and the host's flag 4 for it).
  void ItemWaiting() {
    game.host().item_pick_flags = 4;
    game.ServerSends(TestMessage(kItem, 610, kX + 3, kY + 3, 0, "剑"));
    game.sys().SetMode(2);  // the frame that brings it in must not walk there
    game.Frame();
    game.sys().SetMode(0);
  }
  // A monster four cells away that the host assigns.
  void Target() {
    game.PlaceActor(kTargetMonster, kX + 4, kY, 20, "boar");
    game.sys().SetAssignedTarget(static_cast<int32_t>(kTargetMonster));
  }
  EMerTask Task() { return Mer().ai->ChooseTask(); }

  MerScenario game;

 private:
  uint32_t next_ = kFirstMonster;
};

TEST(TaskChoice, HealthAgainstTheEnemiesAround) {
  struct Case {
    const char* name;
    int32_t hp;
    int32_t beside, two_away;
    bool item, target;
    EMerTask want;
  } const cases[] = {
      {"25 % with two beside", 25, 2, 0, false, false, kMerTaskRetreat},
      {"25 % with one beside and three more within two (4)", 25, 1, 3, false, false, kMerTaskRetreat},
      {"25 % with one beside and two more within two (3)", 25, 1, 2, false, false, kMerTaskFollow},
      {"29 % with one beside and three more", 29, 1, 3, false, false, kMerTaskRetreat},
      {"30 % with one beside and three more", 30, 1, 3, false, false, kMerTaskFollow},
      {"45 % with six beside: retreat before the pick-up", 45, 6, 0, true, false, kMerTaskRetreat},
      {"50 % with six beside: the pick-up first", 50, 6, 0, true, false, kMerTaskPickUp},
      {"45 % with five beside", 45, 5, 0, false, false, kMerTaskRetreat},
      {"70 % with two beside", 70, 2, 0, false, false, kMerTaskRetreat},
      {"70 % with two beside and an item: the pick-up first", 70, 2, 0, true, false, kMerTaskPickUp},
      {"70 % with two beside and a target: the fight first", 70, 2, 0, false, true, kMerTaskFight},
      {"70 % with an item and a target: only first items count in a fight", 70, 0, 0, true, true, kMerTaskFight},
      {"70 % with one beside", 70, 1, 0, false, false, kMerTaskFollow},
      {"80 % with two beside", 80, 2, 0, false, false, kMerTaskFollow},
      {"full health, nothing around", 100, 0, 0, false, false, kMerTaskFollow},
      {"full health, an item", 100, 0, 0, true, false, kMerTaskPickUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choice choice(c.hp);
    choice.Monsters(c.beside, c.two_away);
    if (c.item) choice.ItemWaiting();
    if (c.target) choice.Target();
    EXPECT_EQ(c.want, choice.Task());
  }
}

TEST(TaskChoice, TheModesComeFirst) {
  struct Case {
    const char* name;
    int32_t mode;
    EMerTask want;
  } const cases[] = {
      {"fight", 0, kMerTaskRetreat},
      {"follow", 1, kMerTaskFollow},
      {"stop", 2, kMerTaskStop},
      {"follow only", 3, kMerTaskFollow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choice choice(25);  // hurt and beset, with something to fight: each mode still decides alone
    choice.Monsters(2, 0);
    choice.Target();
    choice.game.sys().SetMode(c.mode);
    EXPECT_EQ(c.want, choice.Task());
  }
}

TEST(TaskChoice, TheHostsRetreatOptionSendsOnlyAWarriorBack) {
  struct Case {
    const char* name;
    int32_t job;
    bool option;
    int32_t retreat_hp;
    EMerTask want;
  } const cases[] = {
      {"warrior below the host's HP", 0, true, 91, kMerTaskRetreat},
      {"warrior at the host's HP", 0, true, 90, kMerTaskFight},
      {"warrior, option off", 0, false, 91, kMerTaskFight},
      {"caster below the host's HP", 1, true, 91, kMerTaskFight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choice choice(90);
    choice.Target();
    choice.game.companion().m_nJob = c.job;
    choice.game.host().options[62] = c.option;
    choice.game.host().retreat_hp = c.retreat_hp;
    EXPECT_EQ(c.want, choice.Task());
  }
}

TEST(TaskChoice, WhoCountsAsAnEnemy) {
  struct Case {
    const char* name;
    const char* monster;
    uint32_t looks;
    int32_t level;  // the monsters' level; the companion is at 50
    bool dead;
    EMerTask want;  // at 70 % with two of them beside
  } const cases[] = {
      {"monsters", "wolf", 20, 0, false, kMerTaskRetreat},
      {"trees, by their name", "树", 20, 0, false, kMerTaskFollow},
      {"a tree's name with an owner is no excluded name", "树(other)", 20, 0, false, kMerTaskRetreat},
      {"the player's own pets", "wolf(me)", 20, 0, false, kMerTaskFollow},
      {"the companion's own pets", "wolf(mate)", 20, 0, false, kMerTaskFollow},
      {"special races", "ghost", 254, 0, false, kMerTaskRetreat},
      {"players", "someone", 0, 0, false, kMerTaskFollow},
      {"NPCs", "trader", 50, 0, false, kMerTaskFollow},
      {"low-level monsters", "rat", 20, 40, false, kMerTaskFollow},
      {"monsters 9 levels below", "rat", 20, 41, false, kMerTaskRetreat},
      {"dead monsters", "wolf", 20, 0, true, kMerTaskFollow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choice choice(70);
    choice.game.companion().m_wLevel = 50;
    choice.game.companion().SetName("mate");
    for (int32_t i = 0; i < 2; ++i) {
      CMerActorNode* actor =
          choice.game.PlaceActor(kFirstMonster + i, kX + kBeside[i][0], kY + kBeside[i][1], c.looks, c.monster);
      actor->m_nMonsterLevel = c.level;
      actor->m_btDead = c.dead ? 1 : 0;
    }
    EXPECT_EQ(c.want, choice.Task());
  }
}

TEST(TaskChoice, OnlyActorsOnTheCellsAroundCount) {
  // (41, 10) and (42, 10) share the cell buckets of (11, 10) and (12, 10), 30 cells away.
  MerScenario::Options wide;
  wide.width = 60;
  Choice choice(70, wide);
  choice.game.PlaceActor(kFirstMonster, 41, 10);
  choice.game.PlaceActor(kFirstMonster + 1, 42, 11);
  EXPECT_EQ(0, Mer().ai->CountEnemies(2));
  EXPECT_EQ(kMerTaskFollow, choice.Task());
  // A square beyond 12 cells counts as 12.
  choice.game.PlaceActor(kFirstMonster + 2, kX + 12, kY + 12);
  EXPECT_EQ(1, Mer().ai->CountEnemies(13));
  EXPECT_EQ(1, Mer().ai->CountEnemies(-1));
  EXPECT_EQ(0, Mer().ai->CountEnemies(11));
}

TEST(TaskChoice, MiningNeedsTheHostsLeaveAndThePickaxe) {
  struct Case {
    const char* name;
    bool allowed;
    const char* tool;
    EMerTask want;
  } const cases[] = {
      {"allowed, with the pickaxe", true, "鹤嘴锄", kMerTaskMine},
      {"not allowed", false, "鹤嘴锄", kMerTaskFollow},
      {"another tool", true, "伐木斧", kMerTaskFollow},
      {"no tool", true, "", kMerTaskFollow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choice choice(100);
    choice.game.host().options[31] = c.allowed;
    CMerItem& tool = choice.game.companion().m_Equip.GetAt(1);
    tool.m_nMakeIndex = *c.tool ? 99 : 0;
    tool.m_strName = c.tool;
    EXPECT_EQ(c.want, choice.Task());
  }
}

}  // namespace
