// The follow task in a scripted game: the companion stays beside the player, walks and runs after him when
// he moves, and guards and patrols a square in guard mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::ServerAnswer;
using Cell = std::pair<int32_t, int32_t>;

constexpr uint32_t kMonster = 1001;

bool Beside(int32_t x, int32_t y, int32_t px, int32_t py) { return std::abs(x - px) <= 1 && std::abs(y - py) <= 1; }

Cell Where(MerScenario& game) { return {game.companion().m_nX, game.companion().m_nY}; }

TEST(Follow, TheCompanionFollowsAMovingPlayer) {
  MerScenario game;
  game.SetPlayer(12, 10);
  game.LogIn(10, 10);
  // The player walks east one cell every 700 ms, turns south, then stops.
  for (int32_t x = 13; x <= 24; ++x) {
    game.RunFor(700);
    game.SetPlayer(x, 10);
  }
  for (int32_t y = 11; y <= 18; ++y) {
    game.RunFor(300);
    game.SetPlayer(24, y);
  }
  game.RunFor(5000);
  const Cell at = Where(game);
  EXPECT_TRUE(Beside(at.first, at.second, 24, 18)) << at.first << "," << at.second;
  const auto moves = game.Moves();
  ASSERT_GE(moves.size(), 15u);
  for (size_t i = 1; i < moves.size(); ++i) EXPECT_GE(moves[i].tick - moves[i - 1].tick, 620u) << "move " << i;
  // The companion never stepped onto the player.
  for (const auto& move : moves) EXPECT_FALSE(move.x() == 24 && move.y() == 18);
  EXPECT_EQ("", game.ExceptionLog());
}

TEST(Follow, BesideThePlayerTheCompanionStays) {
  struct Case {
    const char* name;
    Cell player;
    bool enemy_beside;
    bool moves;
  } const cases[] = {
      {"one cell away", {11, 10}, false, false},
      {"one cell away diagonally", {11, 11}, false, false},
      {"two cells away", {12, 10}, false, true},
      {"two rows below", {10, 12}, false, true},
      {"beside, but a monster beside the companion", {11, 11}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerScenario game;
    game.SetPlayer(c.player.first, c.player.second);
    game.LogIn(10, 10);
    if (c.enemy_beside) game.PlaceActor(kMonster, 9, 10);
    game.RunFor(2000);
    EXPECT_EQ(c.moves, !game.Moves().empty());
    const Cell at = Where(game);
    EXPECT_TRUE(Beside(at.first, at.second, c.player.first, c.player.second)) << at.first << "," << at.second;
    if (c.enemy_beside) {
      EXPECT_FALSE(Beside(at.first, at.second, 9, 10)) << "away from the monster";
    }
  }
}

TEST(Follow, AGoalBesideThePlayerIsKeptAndOneTwoRowsOffIsNot) {
  MerScenario game;
  game.SetPlayer(20, 10);
  game.LogIn(10, 10);  // its frame searched the path toward the player
  int32_t gx = 0, gy = 0;
  ASSERT_TRUE(game.mgr().GetPathGoal(&gx, &gy));
  EXPECT_EQ(Cell(19, 10), Cell(gx, gy));
  // The follow task itself, with nothing waiting and the move gate open.
  const auto follow = [&] {
    game.companion().m_Actions.clear();
    game.mgr().m_dwNextMove = game.Now() - 1;
    game.mgr().Follow();
  };
  // The player steps one cell: the goal is still beside him, the path stays.
  const uint32_t serial = game.mgr().PathSerial();
  game.SetPlayer(20, 11);
  follow();
  EXPECT_EQ(serial, game.mgr().PathSerial());
  // Two rows below the goal: a new path.
  game.SetPlayer(20, 12);
  follow();
  EXPECT_NE(serial, game.mgr().PathSerial());
  ASSERT_TRUE(game.mgr().GetPathGoal(&gx, &gy));
  EXPECT_TRUE(Beside(gx, gy, 20, 12));
}

TEST(Follow, StopModeAndPauseKeepTheCompanionWhereItIs) {
  MerScenario game;
  game.SetPlayer(11, 10);
  game.LogIn(10, 10);
  game.sys().SetMode(2);
  game.SetPlayer(20, 10);
  game.RunFor(2000);
  EXPECT_TRUE(game.Moves().empty()) << "stop mode";
  game.sys().SetHoldValue(1);
  game.RunFor(2000);
  EXPECT_FALSE(game.Moves().empty()) << "a hold value follows whatever the mode";
  game.sys().SetHoldValue(0);
  game.sys().SetMode(1);
  game.sys().SetPaused(1);
  game.ClearCommands();
  game.SetPlayer(10, 30);
  game.RunFor(2000);
  EXPECT_TRUE(game.Moves().empty()) << "paused";
  game.sys().SetPaused(0);
  game.RunFor(2000);
  EXPECT_FALSE(game.Moves().empty());
}

TEST(Follow, GuardModeTurnsOnAndOffWithItsTwoTexts) {
  MerScenario game;
  game.LogIn(10, 10);
  CMerSysMgr& mgr = game.mgr();
  EXPECT_FALSE(mgr.IsGuarding());
  EXPECT_EQ(5, mgr.ScanHalfSize());
  EXPECT_EQ(10, mgr.LeashHalfSize());
  game.sys().SetGuardMode(0, 3, 4);
  EXPECT_TRUE(game.host().notices.empty()) << "off while off: nothing";
  game.sys().SetGuardMode(1, 15, 16);
  EXPECT_TRUE(mgr.IsGuarding());
  EXPECT_EQ(15, mgr.GuardX());
  EXPECT_EQ(16, mgr.GuardY());
  EXPECT_EQ(7, mgr.ScanHalfSize());
  EXPECT_EQ(17, mgr.LeashHalfSize());
  EXPECT_TRUE(mgr.InGuardSquare(32, -1));
  EXPECT_FALSE(mgr.InGuardSquare(33, 16));
  game.sys().SetGuardMode(1, 20, 20);  // on while on: off
  EXPECT_FALSE(mgr.IsGuarding());
  EXPECT_EQ(7, mgr.ScanHalfSize()) << "the half-sizes stay";
  EXPECT_EQ(17, mgr.LeashHalfSize());
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"进入守护模式，守护中心点为（15，16），巡逻范围为7×7！", 128}, {"退出守护模式", 128}};
  EXPECT_EQ(expected, game.host().notices);
  EXPECT_EQ((std::vector<int32_t>{1535, 1535}), game.host().notice_colours);
  // The texts are GBK: "守" is 0xCA 0xD8.
  EXPECT_EQ("\xCA\xD8", game.host().notices[1].first.substr(4, 2));
}

TEST(Follow, GuardModePatrolsToARandomSafeCellOfItsSquareAtEveryAct) {
  MerScenario game;
  game.SetPlayer(21, 21);
  game.LogIn(20, 20);
  game.sys().SetGuardMode(1, 20, 20);
  // x = 20 + (14 x die) / 32767 - 7: the dice 0 and 32767 reach both edges of the scan square.
  game.dice().Push({0, 32767});
  game.RunFrames(1);
  int32_t gx = 0, gy = 0;
  ASSERT_TRUE(game.mgr().GetPathGoal(&gx, &gy));
  EXPECT_TRUE(Beside(gx, gy, 13, 27)) << gx << "," << gy;
  EXPECT_EQ(2, game.dice().rolled());
  // Every act rolls again.
  game.dice().Push({32767, 0});
  game.companion().m_Actions.clear();
  game.mgr().m_dwNextMove = game.Now() - 1;
  game.mgr().Follow();
  ASSERT_TRUE(game.mgr().GetPathGoal(&gx, &gy));
  EXPECT_TRUE(Beside(gx, gy, 27, 13)) << gx << "," << gy;
  EXPECT_EQ(4, game.dice().rolled());
}

TEST(Follow, GuardModeTakesAnEnemyInTheScannedSquareAsTarget) {
  struct Case {
    const char* name;
    uint8_t companion_camp;
    uint32_t appearance;
    uint8_t camp;
    const char* actor_name;
    bool target;
  } const cases[] = {
      {"a monster", 0, MerScenario::kMonsterLooks, 0, "wolf", true},
      {"a tree is passed over", 0, MerScenario::kMonsterLooks, 0, "树", false},
      {"a player is no enemy", 0, MerScenario::kPlayerLooks, 0x45, "p", false},
      {"a guardian takes camp 0x45", 0xFC, MerScenario::kPlayerLooks, 0x45, "p", true},
      {"a guardian leaves monsters", 0xFC, MerScenario::kMonsterLooks, 0, "wolf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerScenario game;
    game.SetPlayer(21, 21);
    game.LogIn(20, 20);
    game.companion().m_btCamp = c.companion_camp;
    game.sys().SetGuardMode(1, 20, 20);
    game.PlaceActor(kMonster, 26, 14, c.appearance, c.actor_name)->m_btCamp = c.camp;
    game.PlaceActor(kMonster + 1, 28, 20);  // outside the scan square of 7
    game.RunFrames(1);
    EXPECT_EQ(c.target ? kMonster : 0u, game.world().m_dwOwnTarget);
  }
}

TEST(Follow, AMoveAcceptedOutsideTheGuardSquareHeadsBackToItsCentre) {
  MerScenario game;
  game.SetPlayer(-1, -1);
  game.LogIn(20, 20);
  game.sys().SetMode(2);  // no patrol: only the host's order moves the companion
  game.sys().SetGuardMode(1, 20, 20);
  game.world().m_dwOwnTarget = 7;
  // A walk the host ordered out of the square (the leash is 17).
  game.mgr().m_dwNextMove = game.Now() - 1;
  game.companion().m_nX = 37;
  game.sys().MoveTo(38, 20);
  game.RunFor(200);
  int32_t gx = 0, gy = 0;
  ASSERT_TRUE(game.mgr().GetPathGoal(&gx, &gy));
  EXPECT_EQ(Cell(20, 20), Cell(gx, gy));
  EXPECT_EQ(0u, game.world().m_dwOwnTarget);
}

}  // namespace
