// Retreat, escape and mining in a scripted game: the recall far from the player and the movement spell
// nearer, with their waits and the cells they choose; the retreat to a cell without enemies around; the
// pickaxe at rock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/path/direction.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::ServerCommand;
using mer_testing::TestMessage;

// This signed copy of the scenario's companion id leads the scripted server messages that move the
// companion in the recall test.
constexpr int32_t kCompanion = static_cast<int32_t>(MerScenario::kCompanionId);
constexpr uint32_t kMonster = 1001;

// The default version 1978 lies on the newer side of the 1970 boundary that the talisman caster
// rows probe, so a test that names no version gets the newer behaviour.
MerScenario::Options At(uint32_t tick, int32_t version = 1978) {
  MerScenario::Options o;
  o.start_tick = tick;
  o.server_version = version;
  return o;
}

// The companion hurt (40 of 100) with the host's escape on below 50 HP, in stop mode: only the escape
// check moves it.
void Hurt(MerScenario& game) {
  game.sys().SetMode(2);
  game.host().options[64] = true;
  // The threshold is an absolute HP, not a percentage, and the comparison is strict: 40 is below
  // 50 and escapes, while exactly 50 does not, as a row of the second test checks.
  game.host().escape_hp = 50;
  game.companion().m_nHP = 40;
}

// Slot 0 is overwritten, so the companion knows one magic at a time through this helper, and a
// second call would replace the first. The cost is left as the scenario set it.
void Learn(MerScenario& game, int32_t magic) {
  CMerMagic& entry = game.companion().m_Magics.GetAt(0);
  entry.m_wMagicId = static_cast<uint16_t>(magic);
  entry.m_wDelay = 1000;
}

std::vector<ServerCommand> Spells(const MerScenario& game, int32_t magic) {
  std::vector<ServerCommand> found;
  for (const ServerCommand& c : game.CommandsWithId(3017)) {
    // The magic id of a 3017 command is the 16-bit value at offset 8 of its message.
    if (mer_testing::TestMsgU16(c.message, 8) == magic) found.push_back(c);
  }
  return found;
}

// The recall is sent from (10, 10), and the test then moves the companion in two steps to show
// what allows a second one: (11, 10) changes x only and must not, (12, 11) changes both and must.
// The player stays more than 20 cells away throughout, so distance never ends the escape.
TEST(Escape, FarFromThePlayerOneRecallUntilBothCoordinatesChange) {
  MerScenario game;
  game.SetPlayer(11, 10);
  game.LogIn(10, 10);
  Hurt(game);
  game.PlaceActor(kMonster, 30, 30);
  // The target is a witness: it has to be set beforehand for the check below to show that the
  // recall clears it.
  game.sys().SetAssignedTarget(static_cast<int32_t>(kMonster));
  game.SetPlayer(35, 35);  // 25 cells away on both axes
  game.RunFor(2000);
  // Two seconds of frames with the companion still hurt and still far away must give exactly one
  // recall, so a repeat on every frame would fail here.
  EXPECT_EQ(1u, game.CommandsWithId(3079).size());
  EXPECT_EQ(0u, game.world().m_dwAssignedTarget) << "the targets are cleared";
  // The server moves the companion along one axis only: still no second recall.
  game.ServerSends(TestMessage(kCompanion, 9, 11, 10, 0, mer_testing::TestU32(0)));
  game.RunFor(1000);
  EXPECT_EQ(1u, game.CommandsWithId(3079).size());
  // Now both differ from where the recall was sent.
  game.ServerSends(TestMessage(kCompanion, 9, 12, 11, 0, mer_testing::TestU32(0)));
  game.RunFor(1000);
  EXPECT_EQ(2u, game.CommandsWithId(3079).size());
}

// Each row breaks one condition of the escape and leaves the others met, so a failure points at
// the condition that stopped being checked. The HP rows sit on the edges: 50 is not below 50, and
// a maximum of 40 can never reach the threshold.
TEST(Escape, NothingUnlessHurtAndAwayFromThePlayer) {
  struct Case {
    const char* name;
    bool on;
    int32_t hp, max_hp;
    int32_t player_x, player_y;
    bool stand_path, knows_magic;
  } const cases[] = {
      {"escape off", false, 40, 100, 35, 35, false, true},
      {"HP at the threshold", true, 50, 100, 35, 35, false, true},
      {"a maximum below the threshold", true, 30, 40, 35, 35, false, true},
      {"two cells from the player", true, 40, 100, 12, 12, false, true},
      {"on a retreat", true, 40, 100, 35, 35, true, true},
      {"near, without the movement spell", true, 40, 100, 10, 20, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerScenario game(At(100000));
    game.SetPlayer(11, 10);
    game.LogIn(10, 10);
    Hurt(game);
    // Hurt has already switched the option on and set 40 HP, so the row's own values must be
    // written after it or they would be lost.
    game.host().options[64] = c.on;
    game.companion().m_nHP = c.hp;
    game.companion().m_nMaxHP = c.max_hp;
    if (c.knows_magic) Learn(game, 77);
    game.PlaceActor(kMonster, 30, 30);
    game.sys().SetAssignedTarget(static_cast<int32_t>(kMonster));
    game.SetPlayer(c.player_x, c.player_y);
    if (c.stand_path) {
      game.PlaceActor(kMonster + 1, 11, 10);  // an enemy beside: a stand cell away from it
      // Without a stand path this row would test nothing about a retreat, so the row stops here if
      // none is found.
      ASSERT_TRUE(game.mgr().FindStandPath());
      game.companion().m_btPaused = 1;  // and the companion stays on it
    }
    // The commands of the login and the setup are dropped, so the empty checks below speak only of
    // the second that follows.
    game.ClearCommands();
    game.RunFor(1000);
    EXPECT_TRUE(game.CommandsWithId(3079).empty());
    EXPECT_TRUE(game.CommandsWithId(3017).empty());
    // A recall clears the targets, so a target still in place shows that the escape did not begin
    // and then fail to send.
    EXPECT_EQ(kMonster, game.world().m_dwAssignedTarget) << "the targets stay";
  }
}

// The job picks the magic (77, 35 or 75), the player's place picks the cell, and for the talisman
// caster the server version decides about the wait. With the player at (10, 20) the expected cell
// is (10, 19), beside him; in the far-cell row it is (4, 10), six cells from the companion on the
// side away from him.
TEST(Escape, NearerTheMovementSpellOfTheJobAndItsWait) {
  struct Case {
    const char* name;
    int32_t job, version, magic;
    int32_t player_x, player_y;
    int32_t cell_x, cell_y;
    bool waits;  // 30,000 ms between casts
  } const cases[] = {
      {"warrior", 0, 1978, 77, 10, 20, 10, 19, true},
      {"warrior, the cell beside the player out of reach: a far cell", 0, 1978, 77, 20, 10, 4, 10, true},
      {"spell caster", 1, 1978, 35, 10, 20, 10, 19, false},
      {"talisman caster below version 1970", 2, 1969, 75, 10, 20, 10, 19, true},
      {"talisman caster from version 1970", 2, 1970, 75, 10, 20, 10, 19, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerScenario game(At(100000, c.version));
    game.SetPlayer(11, 10);
    game.LogIn(10, 10);
    Hurt(game);
    game.companion().m_nJob = c.job;
    Learn(game, c.magic);
    game.SetPlayer(c.player_x, c.player_y);
    game.ClearCommands();
    // This stops one second short of the 30,000 ms wait: a job that waits can have cast only once
    // by now, while one that does not must have cast at least twice.
    game.RunFor(29000);
    std::vector<ServerCommand> spells = Spells(game, c.magic);
    ASSERT_FALSE(spells.empty());
    EXPECT_EQ(c.cell_x, spells[0].x());
    EXPECT_EQ(c.cell_y, spells[0].y());
    // Capping the count at 2 makes one line serve both kinds: exactly one cast for a job that
    // waits, two or more for the others.
    EXPECT_EQ(c.waits ? 1u : 2u, std::min<size_t>(spells.size(), 2));
    if (c.waits) {
      // Two more seconds bring the run to 31,000 ms, enough for the second cast if the first came
      // within the first second.
      game.RunFor(2000);
      spells = Spells(game, c.magic);
      ASSERT_EQ(2u, spells.size());
      EXPECT_GE(spells[1].tick - spells[0].tick, 30000u);
    }
  }
}

TEST(Retreat, AwayFromTheEnemiesAround) {
  MerScenario game;
  game.SetPlayer(11, 10);
  game.LogIn(10, 10, 25, 100);
  // Stop mode holds the companion still until both monsters stand around it; mode 0 below then
  // lets it react to the two together.
  game.sys().SetMode(2);
  game.PlaceActor(kMonster, 11, 11);
  game.PlaceActor(kMonster + 1, 9, 9);
  game.sys().SetMode(0);
  // The flag latches, because the stand path may already be used up in the frame where the last
  // enemy drops out of range.
  bool stood_off = false;
  ASSERT_TRUE(game.RunUntil(
      [&] {
        stood_off = stood_off || game.mgr().HasStandPath();
        return Mer().ai->CountEnemies(2) == 0;
      },
      10000));
  EXPECT_TRUE(stood_off) << "by a stand path";
}

TEST(Retreat, WithNoEnemyNearTheCompanionFollows) {
  // A warrior sent back by the host's option.
  MerScenario alone;
  alone.SetPlayer(11, 10);
  alone.LogIn(10, 10, 80, 100);
  alone.host().options[62] = true;
  // 80 HP is below 90, so the retreat applies although nothing threatens the companion. It then
  // has to end beside the player, at x 14 for a player at 15, rather than stand still.
  alone.host().retreat_hp = 90;
  alone.SetPlayer(15, 10);
  alone.RunFor(3000);
  EXPECT_EQ(14, alone.companion().m_nX);
}

TEST(Mining, ThePickaxeAtTheRock) {
  struct Case {
    const char* name;
    int32_t rock_x;
    bool riding;
    bool digs;
  } const cases[] = {
      {"rock beside", 11, false, true},
      {"rock further on: the companion walks there", 14, false, true},
      {"riding", 11, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerScenario::Options rock;
    rock.cells.assign(40 * 40, 0);
    // Cells are stored row by row, so (x, y) is at y * 40 + x: the rock beside the companion at
    // (11, 10) is index 411, the further one 414.
    rock.cells[10 * 40 + static_cast<size_t>(c.rock_x)] = 0x01;
    MerScenario game(rock);
    game.SetPlayer(10, 11);
    game.LogIn(10, 10);
    game.host().options[31] = true;
    game.host().mine_direction = 2;  // east first
    CMerItem& tool = game.companion().m_Equip.GetAt(1);
    // Slot 1 is the equipment slot that the fight code also reads for the tool in hand.
    tool.m_nMakeIndex = 99;
    tool.m_strName = "鹤嘴锄";
    if (c.riding) game.companion().m_dwAppearance = 230;
    game.ClearCommands();
    const bool dug = game.RunUntil([&] { return !game.CommandsWithId(3015).empty(); }, 5000);
    EXPECT_EQ(c.digs, dug);
    // The riding row ends here; taking the first hit from an empty list below would be undefined.
    if (!dug) continue;
    const ServerCommand hit = game.CommandsWithId(3015).front();
    // The offset is taken from where the companion stands now, since in the second row it has
    // walked. From (10, 10) to a rock at (11, 10) it is (1, 0), which must give the direction
    // east.
    const int32_t dx = c.rock_x - game.companion().m_nX, dy = 10 - game.companion().m_nY;
    EXPECT_LE(std::abs(dx), 1);
    EXPECT_LE(std::abs(dy), 1);
    EXPECT_EQ(DirOfDelta(dx, dy), mer_testing::TestMsgU16(hit.message, 8)) << "toward the rock";
  }
}

}  // namespace
